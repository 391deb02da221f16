#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class TVLMain;

namespace Ui {
class FormEditPartNumber;
}
namespace kvx {
class StringGrid;
}

// "Angabe von Bestellnummer und -art": the older order data of the order
// header (order number, kind, validity of the file, an extra order of posters
// with all trains of all tracks). Opened from rows 0 to 7 of the order
// sheet; OK writes the order header (making one when the document has none)
// and lets the renderer fill the order sheet again.
class TFormEditPartNumber : public QDialog {
    Q_OBJECT
public:
    TFormEditPartNumber(TVLMain& controller, QWidget* owner);
    ~TFormEditPartNumber() override;

    // The order sheet (not owned) and the edited cell.
    kvx::StringGrid* SheetGrid = nullptr;
    int CellRow = 0;
    int CellCol = 0;
    // Written by the date dialog on its OK; emptied before each date dialog.
    QString PickedDate;

    bool LoadFromShowCase();
    bool SaveToShowCase();
    void EnableExtraOrder(bool enable);

    void FormShow();
    void btOkClick();
    void btCancelClick();
    void FormClose();
    void cbArtOrderChange();
    void cbExtraClick();
    void btDate1Click();
    void btDate2Click();
    void eHeight_2Change();
    void eWidth_2Change();

    static const QString NoDateCaption; // "Datum auswählen"
    // What a date button hands the date dialog as its preset: a date in the
    // form the order header keeps ("13.12.2026") in the dialog's own form
    // ("13.Dez 2026"), which its check takes; any other caption as it is.
    static QString DatePreset(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void PickDate(bool first);

    std::unique_ptr<Ui::FormEditPartNumber> ui_;
    TVLMain& controller_;
};

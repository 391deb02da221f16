#pragma once

#include <QDialog>

#include <memory>

class TVLMain;
class TVLShowCaseRows;

namespace Ui {
class FormShowcaseFormat;
}
namespace kvx {
class PageControl;
class StringGrid;
} // namespace kvx

// "Vitrinenformate": one showcase row of the older order data, opened from
// an order-sheet row below the header block. The row is found by the sheet
// row it was stored from; OK stores it (adding a new one to the order
// header), "Zeile löschen" removes it, and both refill the order sheet.
class TFormShowcaseFormat : public QDialog {
    Q_OBJECT
public:
    TFormShowcaseFormat(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormShowcaseFormat() override;

    kvx::PageControl* TrackPageControl = nullptr; // not owned
    int CellRow = 0;
    int CellCol = 0;
    // The row edited: one of the order header, or a new one (IsNewRow) that
    // belongs to the dialog until OK hands it to the header.
    TVLShowCaseRows* Row = nullptr;
    bool IsNewRow = false;

    TVLShowCaseRows* FindRow();
    bool ShowRow();
    bool ReadRow();

    void FormShow();
    void btOkClick();
    void btCancelClick();
    void btDeleteRowClick();
    void FormClose();
    void rbSingleClick();
    void rbDoubleClick();
    void rbThreeClick();
    void rbFourClick();
    void eHeight_2Change();
    void eWidth_2Change();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SelectKind(int kind);
    kvx::StringGrid* Sheet() const;

    std::unique_ptr<Ui::FormShowcaseFormat> ui_;
    // A row that belongs to no order header yet.
    std::unique_ptr<TVLShowCaseRows> ownRow_;
    TVLMain& controller_;
};

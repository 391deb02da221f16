#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class TVLMain;

namespace Ui {
class FormChangeDate;
}

// "Datum bearbeiten": one date typed as "08.Jan 2005" (day, the date
// separator, a German three-letter month, a blank, the year). On OK the
// checked text goes to the owner when the owner is the order data dialog; a
// refused date hands over the empty text.
class TFormChangeDate : public QDialog {
    Q_OBJECT
public:
    TFormChangeDate(TVLMain& controller, QWidget* owner);
    ~TFormChangeDate() override;

    // Shown in the edit when the dialog opens.
    QString DateText;
    QWidget* ownerForm() const { return OwnerForm; }

    // The text when its month is one of the German abbreviations "Jan" to
    // "Dez" in any letter case (day and year are not examined; a one-digit
    // day gets its leading zero); otherwise an error box and the empty text.
    static QString CheckDate(const QString& text);

    void FormShow();
    void btOkClick();
    void btCancelClick();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::FormChangeDate> ui_;
    QPointer<QWidget> OwnerForm;
    TVLMain& controller_;
};

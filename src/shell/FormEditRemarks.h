#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TRemarkControl;
namespace Ui {
class FormEditRemarks;
}

// Composes one remark entry of a train from weekdays, calendar dates and
// connector words. Made for each use by the train-remarks dialog, which
// receives the text on OK.
class TFormEditRemarks : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditRemarks(QWidget* owner);
    ~TFormEditRemarks() override;

    QList<QPushButton*> ConnectorButtons() const;

    void FormShow();
    void rbClick(QObject* sender);
    void lbDaysDblClick();
    void btConntectorClick(QObject* sender);
    void Button1Click();
    void btClearClick();
    void btOkClick();
    void btAbbrechenClick();
    void eRemarkStringChange();

    QWidget* OwnerForm = nullptr;
    QString EntryText;
    std::unique_ptr<TRemarkControl> RemarkControl;
    QString SelectedText;

    QRadioButton* rbWeekDay = nullptr;
    QRadioButton* rbDate = nullptr;
    QRadioButton* rbFreeText = nullptr;
    QListWidget* lbDays = nullptr;
    QCalendarWidget* mcDate = nullptr;
    QLineEdit* eRemarkString = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btAbbrechen = nullptr;
    QFrame* shCurrent = nullptr;
    QFrame* shMax1 = nullptr;
    QFrame* shMax2 = nullptr;
    QLabel* lCutWarning = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowBuilderText();

    std::unique_ptr<Ui::FormEditRemarks> ui_;
};

// The remark editor while it is shown.
extern TFormEditRemarks* FormEditRemarks;

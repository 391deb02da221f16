#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QAction;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class TFrameDateChange;
class TRemarkControl;
class TVLMain;
namespace Ui {
class FormEditRemarks;
}

// Composes one remark entry of a train from weekdays, calendar dates and
// connector words. Made for each use by the train-remarks dialog, which
// receives the text on OK.
class TFormEditRemarks : public QDialog {
    Q_OBJECT
public:
    TFormEditRemarks(TVLMain& controller, QWidget* owner);
    ~TFormEditRemarks() override;

    QList<QPushButton*> ConnectorButtons() const;

    void FormShow();
    void rbClick(QObject* sender);
    void lbDaysDblClick();
    void btConntectorClick(QObject* sender);
    void Button1Click();
    // "Datum wählen" of the calendar's menu: the calendar's date is added.
    void MenuItem1Click();
    void btClearClick();
    void btOkClick();
    void btAbbrechenClick();
    void eRemarkStringChange();
    // A double-click on the remark edit: the menu of the clicked weekday or
    // date pops up.
    void eRemarkStringDblClick();
    // Replaces the selected weekday by the day of the menu item.
    void WeekDayClick(QAction* item);
    // Replaces the selected date by the one picked in the date window.
    void Datumndern1Click();

    QWidget* OwnerForm = nullptr;
    QString EntryText;
    // The date picker of "Datum ändern" (not owned); null: none is offered
    // and the date stays.
    TFrameDateChange* DatePicker = nullptr;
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
    QMenu* ChooseDate = nullptr;
    QAction* MenuItem1 = nullptr;
    QMenu* PopupDates = nullptr;
    QAction* Datumndern1 = nullptr;
    QMenu* PopupMenuDays = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBuilderText();
    // Replaces the edit's selection; a selection with a comma keeps one.
    void ReplaceSelection(const QString& text, const QString& plainSuffix);

    std::unique_ptr<Ui::FormEditRemarks> ui_;
    TVLMain& controller_;
};

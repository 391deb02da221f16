#pragma once

#include <QDialog>

class QCalendarWidget;
class QPushButton;
class TRemarkControl;

// "Datum wählen...": picks the date that replaces a date in the remark
// editor's text; hands it to the builder of the remark editor that shows it.
class TFrameDateChange : public QDialog {
    Q_OBJECT
public:
    explicit TFrameDateChange(QWidget* owner);
    ~TFrameDateChange() override;

    void Button1Click();

    QCalendarWidget* Calendar = nullptr;
    QPushButton* Button1 = nullptr;
    // The builder the chosen date goes to, set by the remark editor while
    // it shows the picker (not owned).
    TRemarkControl* Target = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

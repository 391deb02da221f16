#pragma once

#include <QDialog>

class QCalendarWidget;
class QPushButton;

// "Datum wählen...": picks the date that replaces a date in the remark
// editor's text; hands it to the builder of the open remark editor.
class TFrameDateChange : public QDialog {
    Q_OBJECT
public:
    explicit TFrameDateChange(QWidget* owner);
    ~TFrameDateChange() override;

    void Button1Click();

    QCalendarWidget* Calendar = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Made once with the cell editors and kept for the run.
extern TFrameDateChange* FrameDateChange;

/*
 * Shows a modal calendar and hands the chosen date to Target. The button, a double click or Enter
 * in the calendar and Enter elsewhere in the dialog all end in Button1Click, which sets the date
 * and accepts.
 */
#include "shell/FrameDateChange.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DialogKeys.h"
#include "shell/RemarkControl.h"

TFrameDateChange::TFrameDateChange(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrameDateChange"));
    setWindowTitle(QStringLiteral("Datum wählen..."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Button1 = new QPushButton(QStringLiteral("&Datum übernehmen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    layout->addWidget(Calendar);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &TFrameDateChange::Button1Click);
    // The calendar keeps Enter to itself and reports it as the choice of the
    // shown date (as it does a double click).
    connect(Calendar, &QCalendarWidget::activated, this, &TFrameDateChange::Button1Click);
    kvx::KeepEnterInFields(this);
}

TFrameDateChange::~TFrameDateChange() = default;

void TFrameDateChange::Button1Click() {
    // Without a Target the dialog still closes as accepted and the date goes nowhere.
    if (Target)
        Target->setDate(Calendar->selectedDate());
    accept();
}

void TFrameDateChange::keyPressEvent(QKeyEvent* event) {
    // Return is the main key, Enter the one on the keypad. The early return keeps QDialog from
    // handling the key a second time.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

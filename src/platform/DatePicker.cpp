#include "platform/DatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/Environment.h"
#include "platform/Format.h"
#include "platform/Ui.h"

namespace kvx {

namespace {

// What a date may be typed with: digits, the dots, the letters of a month
// and the blank before the year.
bool MayBeTyped(QChar c) {
    return c.isDigit() || c.isLetter() || c == u'.' || c == u' ';
}

// A key that types into the field (or takes a character out of it).
bool TypesText(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    const QString text = key.text();
    return text.size() == 1 && MayBeTyped(text.at(0));
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    // The empty field: the earliest date, shown as blanks.
    setMinimumDate(EmptyDate());
    setSpecialValueText(QStringLiteral(" "));
    calendarWidget()->installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    if (!typing_) {
        if (!TypesText(*event)) {
            // A move of the cursor: the user goes to a part of the date.
            const int key = event->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
                wholeMarked_ = false;
            QDateEdit::keyPressEvent(event);
            return;
        }
        // The field becomes a line of text the user types a date into. Its
        // edit stays quiet meanwhile: the date's own parts would put back
        // the date shown at every move of the cursor.
        typing_ = true;
        lineEdit()->blockSignals(true);
        // A new date replaces the one shown, unless the user marked a part
        // of it to type over or takes characters out of it.
        const bool newDate =
            wholeMarked_ || (!lineEdit()->hasSelectedText() && event->key() != Qt::Key_Backspace &&
                             event->key() != Qt::Key_Delete);
        wholeMarked_ = false;
        if (IsEmpty() || newDate)
            lineEdit()->clear();
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        StopTyping();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!Commit()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (Commit())
            QDateEdit::keyPressEvent(event);
        return;
    default:
        // Plain text editing, past the steps of the date's parts.
        static_cast<QObject*>(lineEdit())->event(event);
        return;
    }
}

void DatePicker::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        // Quietly: the date's parts would mark only their first part again.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->selectAll();
        wholeMarked_ = true;
    }
}

bool DatePicker::focusNextPrevChild(bool next) {
    // On to the next field, not through the parts of the date.
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    wholeMarked_ = false;
    if (typing_)
        Commit();
    QDateEdit::focusOutEvent(event);
}

void DatePicker::stepBy(int steps) {
    if (IsEmpty())
        setDate(Environment::Now().date());
    else
        QDateEdit::stepBy(steps);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const {
    if (!typing_)
        return QDateEdit::validate(input, pos);
    for (QChar c : input) {
        if (!MayBeTyped(c))
            return QValidator::Invalid;
    }
    // Taken as a whole when the user is done, never halfway.
    return QValidator::Intermediate;
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
    // A click into the text marks a place or a part of the date.
    if (watched == lineEdit() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        wholeMarked_ = false;
    if (watched == calendarWidget() && event->type() == QEvent::Show) {
        if (typing_)
            Commit();
        if (IsEmpty()) {
            // An empty field offers today, which Enter takes.
            const QDate today = Environment::Now().date();
            const QSignalBlocker quiet(calendarWidget());
            calendarWidget()->setSelectedDate(today);
            calendarWidget()->setCurrentPage(today.year(), today.month());
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

bool DatePicker::Commit() {
    const QString text = lineEdit()->text().trimmed();
    typing_ = false;
    lineEdit()->blockSignals(false);
    QDate typed;
    const bool taken = text.isEmpty() || (Format::TryStrToValidityDate(text, typed) &&
                                          typed > minimumDate() && typed <= maximumDate());
    if (!text.isEmpty() && taken)
        setDate(typed);
    StopTyping();
    if (!taken)
        ui().Error(QStringLiteral("Kein gültiges Datum !\n\nBeispiel: \"13.12.2026\""));
    return taken;
}

void DatePicker::StopTyping() {
    typing_ = false;
    lineEdit()->blockSignals(false);
    // The field shows its date again, as it writes it.
    lineEdit()->setText(IsEmpty() ? specialValueText() : textFromDateTime(dateTime()));
}

} // namespace kvx

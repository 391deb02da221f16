#pragma once

#include <QDate>
#include <QDateEdit>

namespace kvx {

// A date field with a calendar to drop down, as a date picker of the
// platform: the user picks a day in the calendar, steps a part of the date
// with the arrow keys, or types a whole date as it is written, "13.12.2026",
// "3.1.2027" or "08.Jan 2027" (or types over a marked part of the date shown,
// or takes characters out of it). Reached by Tab, the field has its whole
// date marked, as a text field has, and Tab goes on to the next field.
//
// What is typed is taken when the field is left or Enter is pressed; a text
// that is no date brings a German message and the field shows its date
// again, so nothing the user did not enter is ever taken. Escape while
// typing restores the date shown before.
//
// A field may show no date: with EmptyDate() as its date it shows blanks; its
// calendar opens on today, and the first step with the arrow keys shows today.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The date of a field that shows none.
    static QDate EmptyDate() { return {1900, 1, 1}; }
    bool IsEmpty() const { return date() == EmptyDate(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the typed text as the date, or refuses it; true when the field
    // shows a date of its own again.
    bool Commit();
    void StopTyping();

    bool typing_ = false;
    // Reached by the keyboard: the first key typed replaces the whole date.
    bool wholeMarked_ = false;
};

} // namespace kvx

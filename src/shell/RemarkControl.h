#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TFormEditRemarks;

// Composes one remark entry from weekday codes, dates and connector words:
// every step appends a token and moves the state, and the text is rebuilt
// from the tokens after each step. Works without an editor, too.
class TRemarkControl {
public:
    explicit TRemarkControl(TFormEditRemarks* dialog);

    // 1 weekdays, 2 dates, 3 free text.
    void Reset(int mode);
    void AddWeekday(const QString& code);
    void AddConnector(const QString& word, int kind);
    void AddDate(const QDate& date);
    QString GetText();
    void UpdateControls();
    void BuildText();
    void setDate(const QDate& date) { Date = date; }
    // Restores tokens and state from the editor's preset text.
    void LoadRemark();
    void LoadRemark(const QString& preset);

    // "08.Jan" for 8 January.
    static QString FormatDate(const QDate& date);
    // The token as "dd.Mon" (", " after it when it held a comma); empty when
    // it holds no day. month: "01" to "12", "00" for no month name.
    QString NormalizeDate(const QString& token, QString& month, bool quiet);
    bool ConnectorOf(const QString& token);
    static QString JoinWord(const QString& word);
    static QString RemoveChar(QChar c, const QString& text);
    static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool IsWeekdayRemark(const QString& text);
    static bool IsDateRemark(const QString& text);
    static bool IsYearToken(const QString& piece);
    void RestoreWeekdayState();

    static const QStringList& Weekdays();
    static const QStringList& Months();

    int State = 0;
    int PreviousState = 0;
    // Day zero of stored date values (30.12.1899) until a date is taken.
    QDate Date = QDate(1899, 12, 30);
    TFormEditRemarks* Dialog = nullptr;
    QString Text;
    QStringList Tokens;

private:
    bool FreeTextSelected() const;
    // The date-step transition; false for a state the table does not list.
    static bool DateStep(int state, int& next);
};

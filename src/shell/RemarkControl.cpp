/*
 * Builds a German remark such as "Mo bis Fr" or "01., 05.Jan" from a token list and two state
 * numbers. The Add methods save State in PreviousState, choose the next state, append a token and
 * call BuildText, which uses both states to decide whether two dates share one month name and then
 * writes Text. LoadRemark goes the other way: it splits a finished text, replays the state steps
 * word by word and ends in the same BuildText. States 0 to 10 belong to weekdays, 20 to 28 to
 * dates, -1 to free text.
 */
#include "shell/RemarkControl.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "shell/FormEditRemarks.h"

const QStringList& TRemarkControl::Weekdays() {
    static const QStringList codes = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                                      QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                      QStringLiteral("So")};
    return codes;
}

// The position gives the month number minus one, for FormatDate and NormalizeDate alike, so the
// order must stay. The spelling also decides which texts IsDateRemark recognises.
const QStringList& TRemarkControl::Months() {
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"),
                                       QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    return months;
}

TRemarkControl::TRemarkControl(TFormEditRemarks* dialog) : Dialog(dialog) {
    UpdateControls();
}

// Drops the tokens and sets both states to the start of the mode, so the next step is not taken
// for a continuation. Another mode number empties the text but leaves the states alone.
void TRemarkControl::Reset(int mode) {
    Text.clear();
    Tokens.clear();
    if (mode == 1)
        State = PreviousState = 0;
    else if (mode == 2)
        State = PreviousState = 20;
    else if (mode == 3) {
        State = PreviousState = -1;
        if (Dialog)
            Dialog->btOk->setEnabled(true);
    }
    UpdateControls();
}

void TRemarkControl::UpdateControls() {
    if (!Dialog)
        return;
    Dialog->lbDays->setEnabled(true);
    for (QPushButton* button : Dialog->ConnectorButtons())
        button->setEnabled(true);
    Dialog->mcDate->setEnabled(true);
}

// False without a dialog, so BuildText then separates words by commas as in the weekday and date
// modes.
bool TRemarkControl::FreeTextSelected() const {
    return Dialog && Dialog->rbFreeText->isChecked();
}

// A day after another day (1, 2, 9) is a list item and gets a comma; a day after a connector (3,
// 4, 10) follows it directly. "Mo" then "Di" goes 0, 1, 2 and stores "Mo" and ", Di". A state from
// another mode, such as 20, starts again at 1.
void TRemarkControl::AddWeekday(const QString& code) {
    PreviousState = State;
    QString token = code;
    switch (State) {
    case 0:
        State = 1;
        break;
    case 1:
    case 2:
    case 9:
        State = 2;
        token = QStringLiteral(", ") + code;
        break;
    case 3:
        State = 9;
        break;
    case 4:
    case 10:
        State = 2;
        break;
    default:
        State = 1;
        break;
    }
    Tokens << token;
    BuildText();
}

void TRemarkControl::AddConnector(const QString& word, int kind) {
    PreviousState = State;
    const int before = State;
    QString token = u' ' + word + u' ';
    switch (kind) {
    case 1:
        State = 3;
        token = word + u' ';
        break;
    case 2:
        // The same connector continues three kinds of text: a plain date list goes to 23, a date
        // after state 24 or 27 (now 25 or 28) goes to 26, and anything else counts as a weekday
        // range, 4.
        State = (before == 20 || before == 21 || before == 22) ? 23 : (before == 25 || before == 28) ? 26 : 4;
        break;
    case 3:
        State = 10;
        break;
    case 5:
    case 6:
    case 7: {
        State = kind == 5 ? 23 : kind == 6 ? 27 : 24;
        const bool commaBefore = kind == 7 ? before == 22 : (before == 22 || before == 25);
        // At the start of a date remark nothing stands before the word, so the leading space is
        // left out.
        if (before == 20)
            token = word + u' ';
        else if (commaBefore)
            token = u',' + word + u' ';
        break;
    }
    default:
        break;
    }
    Tokens << token;
    BuildText();
}

// The step that one more date causes, shared by AddDate and NormalizeDate so that typing and
// restoring reach the same states. For an unlisted state next stays untouched, and each caller
// decides what happens then.
bool TRemarkControl::DateStep(int state, int& next) {
    switch (state) {
    case 20:
        next = 21;
        return true;
    case 21:
    case 22:
    case 25:
    case 28:
    case 23:
    case 26:
        next = 22;
        return true;
    case 24:
        next = 25;
        return true;
    case 27:
        next = 28;
        return true;
    default:
        return false;
    }
}

// From a state outside the date table, such as a weekday state, the date counts as a first one and
// gives 21. Only a date that directly follows another date is stored with a comma: in state 21, 8
// January becomes ", 08.Jan" and the state 22.
void TRemarkControl::AddDate(const QDate& date) {
    PreviousState = State;
    const QString value = FormatDate(date);
    const int before = State;
    int next = 21;
    if (!DateStep(before, next))
        next = 21;
    State = next;
    const bool listed = before == 21 || before == 22 || before == 25 || before == 28;
    Tokens << (listed ? QStringLiteral(", ") + value : value);
    BuildText();
}

QString TRemarkControl::GetText() {
    UpdateControls();
    return Text;
}

// Takes the month from characters 3 and 4 of "08.01.2024" and puts the name after "08.", so the
// result does not depend on the system language. The year is lost. An invalid date gives an empty
// text.
QString TRemarkControl::FormatDate(const QDate& date) {
    const QString shortDate = date.toString(QStringLiteral("dd.MM.yyyy"));
    bool ok = false;
    const int month = shortDate.mid(3, 2).toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return shortDate.left(3);
    return shortDate.left(3) + Months()[month - 1];
}

// Also trims the ends, so callers get a bare word back: ", Di" becomes "Di".
QString TRemarkControl::RemoveChar(QChar c, const QString& text) {
    QString result = text;
    result.remove(c);
    return result.trimmed();
}

// Collects the digits before the first dot and pads a single one, so "8.Jan," gives "08.Jan, " and
// month "01". A day without a month name, such as "05.", is accepted and keeps its dot.
QString TRemarkControl::NormalizeDate(const QString& token, QString& month, bool quiet) {
    const QString trimmed = token.trimmed();
    const bool comma = trimmed.contains(u',');
    const QString text = RemoveChar(u',', trimmed);
    QString day;
    for (QChar c : text) {
        if (c == u'.')
            break;
        if (IsDigit(c))
            day += c;
    }
    // Returns before month is set: BuildText relies on the month staying empty for a connector, so
    // that it never matches a date.
    if (day.isEmpty())
        return {};
    if (day.size() == 1)
        day.prepend(u'0');
    QString name;
    month = QStringLiteral("00");
    for (int i = 0; i < 12; ++i) {
        if (text.contains(Months()[i])) {
            name = Months()[i];
            month = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            break;
        }
    }
    // LoadRemark passes false to replay the state step for each date. BuildText passes true,
    // because its tokens were already counted when they were added.
    if (!quiet) {
        const int before = State;
        int next = State;
        if (DateStep(before, next)) {
            PreviousState = before;
            State = next;
        }
        UpdateControls();
    }
    return day + u'.' + name + (comma ? QStringLiteral(", ") : QString());
}

// More than a test: it overwrites PreviousState on every call, even for a word that is no
// connector, and may move State. Words are found as case-sensitive parts of the token, and the
// first match in this order wins.
bool TRemarkControl::ConnectorOf(const QString& token) {
    PreviousState = State;
    // Makes at most one move, from the first pair that fits, and leaves State alone when none
    // does. A connector already counted by AddConnector therefore often changes nothing: "ausser"
    // moves only from 0.
    auto move = [this](std::initializer_list<std::pair<int, int>> transitions) {
        for (const auto& [from, to] : transitions) {
            if (State == from) {
                State = to;
                return;
            }
        }
    };
    if (token.contains(QStringLiteral("ausser"))) {
        move({{0, 3}});
        return true;
    }
    if (token.contains(QStringLiteral("bis")) || token.contains(u'-')) {
        move({{1, 4}, {9, 4}, {20, 23}, {21, 23}, {22, 23}, {25, 26}, {28, 26}});
        return true;
    }
    if (token.contains(QStringLiteral("und"))) {
        move({{9, 10}});
        return true;
    }
    if (token.contains(QStringLiteral("ab"))) {
        move({{20, 23}});
        return true;
    }
    if (token.contains(QStringLiteral("auch"))) {
        move({{20, 27}});
        return true;
    }
    if (token.contains(QStringLiteral("nicht"))) {
        move({{20, 24}});
        return true;
    }
    return false;
}

QString TRemarkControl::JoinWord(const QString& word) {
    for (const char* connector : {"ausser", "nicht", "auch", "ab"}) {
        if (word.contains(QString::fromLatin1(connector)))
            return QStringLiteral(", ") + word;
    }
    return u' ' + word;
}

void TRemarkControl::BuildText() {
    Text.clear();
    UpdateControls();
    // Pairs of State and PreviousState in which the last step may have put a date next to another
    // one, so that the earlier month name can be dropped.
    static const std::pair<int, int> kShortening[] = {{22, 22}, {22, 21}, {22, 28},
                                                      {22, 25}, {23, 22}, {22, 23}};
    bool shorten = false;
    // Must be decided before the token loop, since ConnectorOf changes both states there.
    for (const auto& pair : kShortening)
        shorten = shorten || (State == pair.first && PreviousState == pair.second);
    if (shorten && Tokens.size() >= 2) {
        QString lastMonth, previousMonth;
        const QString last = NormalizeDate(Tokens.last(), lastMonth, true);
        const QString previous = NormalizeDate(Tokens[Tokens.size() - 2], previousMonth, true);
        if (!last.isEmpty())
            Tokens.last() = last;
        if (!previous.isEmpty())
            Tokens[Tokens.size() - 2] = previous;
        // "00" means that no month name was found, so two bare days do not count as the same
        // month.
        const bool sameMonth =
            !lastMonth.isEmpty() && lastMonth == previousMonth && lastMonth != QStringLiteral("00");
        // Keeps only the two-digit day and its dot. "01.Jan" followed by "05.Jan" becomes "01."
        // and "05.Jan", which the loop joins to "01., 05.Jan".
        if (sameMonth)
            Tokens[Tokens.size() - 2] = RemoveChar(u',', Tokens[Tokens.size() - 2]).left(3);
    }
    bool afterConnector = false;
    for (int i = 0; i < Tokens.size(); ++i) {
        QString& token = Tokens[i];
        if (ConnectorOf(token.trimmed())) {
            Text = Text.trimmed() + u' ' + token.trimmed();
            token = i == 0 ? RemoveChar(u',', token) : JoinWord(RemoveChar(u',', token));
            afterConnector = true;
        } else if (afterConnector) {
            // The word after a connector follows with a space, and only the one after that gets a
            // comma again: "Mo bis Fr, So". Commas held in day tokens are removed here and below,
            // because the separators are set by position.
            Text += u' ' + RemoveChar(u',', token);
            afterConnector = false;
        } else if (FreeTextSelected() || i == 0) {
            Text += u' ' + RemoveChar(u',', token);
        } else {
            Text += QStringLiteral(", ") + RemoveChar(u',', token);
        }
    }
    Text = Text.trimmed();
    if (Dialog)
        Dialog->btOk->setEnabled(true);
}

namespace {
// Matches case-sensitively anywhere in the text, so "Freitag" counts as a weekday through "Fr".
bool ContainsAny(const QString& text, const QStringList& parts) {
    for (const QString& part : parts) {
        if (text.contains(part))
            return true;
    }
    return false;
}
} // namespace

bool TRemarkControl::IsWeekdayRemark(const QString& text) {
    return ContainsAny(text, Weekdays());
}

bool TRemarkControl::IsDateRemark(const QString& text) {
    return ContainsAny(text, Months());
}

// Tells a year from a day by size: "2024," is a year, "05" is not, and "08.Jan" is no number at
// all.
bool TRemarkControl::IsYearToken(const QString& piece) {
    bool ok = false;
    const int value = RemoveChar(u',', piece).toInt(&ok);
    return ok && value >= 1000;
}

// Replays the weekday steps of AddWeekday without adding a token. Unlike there, a state outside
// the weekday range stays as it is.
void TRemarkControl::RestoreWeekdayState() {
    switch (State) {
    case 0:
        State = 1;
        break;
    case 1:
    case 2:
    case 4:
    case 9:
    case 10:
        State = 2;
        break;
    case 3:
        State = 9;
        break;
    default:
        break;
    }
}

void TRemarkControl::LoadRemark() {
    if (Dialog)
        LoadRemark(Dialog->EntryText);
}

// An empty preset changes nothing, so tokens and state of an earlier remark remain. Otherwise the
// tokens are replaced, and the dialog's text field receives the rebuilt text.
void TRemarkControl::LoadRemark(const QString& preset) {
    if (preset.isEmpty())
        return;
    QStringList pieces;
    QString current;
    // Runs of spaces yield no pieces, while each comma becomes a piece of its own, so the token
    // loop below can tell which word it followed.
    auto finish = [&] {
        if (!current.trimmed().isEmpty())
            pieces << current;
        current.clear();
    };
    for (QChar c : preset) {
        if (c == u',') {
            finish();
            pieces << QStringLiteral(",");
        } else if (c == u' ') {
            finish();
        } else {
            current += c;
        }
    }
    finish();

    // Weekdays are tested first, so a text with both a weekday and a month name is restored as a
    // weekday remark.
    if (IsWeekdayRemark(preset)) {
        State = PreviousState = 0;
        if (Dialog)
            Dialog->rbWeekDay->setChecked(true);
    } else if (IsDateRemark(preset)) {
        State = PreviousState = 20;
        if (Dialog)
            Dialog->rbDate->setChecked(true);
    } else if (Dialog) {
        Dialog->rbFreeText->setChecked(true);
    }
    // Selecting a mode in the editor resets the builder: the state of the
    // restore is set again afterwards.
    if (IsWeekdayRemark(preset))
        State = PreviousState = 0;
    else if (IsDateRemark(preset))
        State = PreviousState = 20;

    // Years are emptied rather than removed, and the token loop skips them. Connectors hold no
    // day, so they pass through unchanged, and their state moves follow in BuildText.
    for (QString& piece : pieces) {
        if (IsYearToken(piece)) {
            piece.clear();
        } else if (IsWeekdayRemark(piece)) {
            RestoreWeekdayState();
            piece = piece.trimmed();
        } else {
            QString month;
            const QString date = NormalizeDate(piece, month, false);
            if (!date.isEmpty())
                piece = date;
        }
    }
    Tokens.clear();
    for (int i = 0; i < pieces.size(); ++i) {
        QString piece = pieces[i].trimmed();
        if (piece.isEmpty() || piece == QStringLiteral(","))
            continue;
        // Puts the comma back on the word before it and steps over its piece: "Mo", ",", "Di"
        // become the tokens "Mo," and "Di".
        if (i + 1 < pieces.size() && pieces[i + 1] == QStringLiteral(",")) {
            piece += u',';
            ++i;
        }
        Tokens << piece;
    }
    BuildText();
    if (Dialog)
        Dialog->eRemarkString->setText(Text);
}

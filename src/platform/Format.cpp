/*
 * Converts numbers, dates and times between values and text without asking the locale. Reading
 * checks the shape of the text character by character, then builds the value and checks its range.
 * The Try methods do that work and report failure by their result; the throwing readers and the
 * one with a default only wrap them. Writing puts the digits together by hand, and one month table
 * serves both directions. Nothing is kept between calls, so the methods can be called in any
 * order.
 */
#include "platform/Format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "platform/Exception.h"

namespace kvx {

namespace {

// Counts every control character up to the space as blank, tabs and line ends included, and the
// no-break space as well.
bool IsBlank(QChar c) {
    return c.unicode() <= u' ' || c.unicode() == 0xA0;
}

// Only narrows the view and copies nothing, so the caller's text must outlive the result.
QStringView TrimBlanks(QStringView text) {
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

// QChar::isDigit would also accept the digits of other scripts, for which the subtraction of '0'
// in the readers gives wrong values.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Checks the shape of a real and turns it into the C form with a point, so
// that the conversion itself never sees a locale.
bool ToCNumber(QStringView text, std::string& out) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    out.clear();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        // A plus is dropped because from_chars accepts only a minus in front of the number.
        if (text[i] == u'-')
            out += '-';
        ++i;
    }
    int digits = 0;
    while (i < n && IsDigit(text[i])) {
        out += char(text[i++].unicode());
        ++digits;
    }
    if (i < n && (text[i] == u',' || text[i] == u'.')) {
        out += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            out += char(text[i++].unicode());
            ++digits;
        }
    }
    // Digits are counted on both sides of the separator, so ",5" and "5," are numbers while ","
    // alone is not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        out += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            out += char(text[i++].unicode());
        int expDigits = 0;
        while (i < n && IsDigit(text[i])) {
            out += char(text[i++].unicode());
            ++expDigits;
        }
        // An exponent letter needs at least one digit after it: "1E" and "1E+" are refused.
        if (expDigits == 0)
            return false;
    }
    // Anything left over makes the text invalid. "1.234,5" is read up to the comma, where the
    // second separator stops it.
    return i == n;
}

const std::array<QString, 12> kMonths = {
    QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"), QStringLiteral("Apr"),
    QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
    QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez"),
};

QString TwoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

bool Format::TryStrToFloat(const QString& text, double& value) {
    std::string c;
    if (!ToCNumber(TrimBlanks(text), c))
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
    // "1E999" has the right shape but fits no double; from_chars reports that as an error. The
    // caller's value is written only after all checks have passed.
    if (ec != std::errc() || end != c.data() + c.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double Format::StrToFloat(const QString& text) {
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw ConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return v;
}

QString Format::FloatToStr(double value, QChar decimalSeparator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Catches negative zero too, which would otherwise be written with a minus.
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits in scientific form give the digits and the
    // exponent; the layout is ours.
    char buf[64];
    // The 14 counts the digits after the point, so there are 15 in all: 26.4 becomes
    // "2.64000000000000e+01". Rounding happens here, before the exponent is read, so a value
    // rounded up to the next power of ten already has the right exponent.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const bool negative = s.front() == '-';
    if (negative)
        s.erase(0, 1);
    const auto ePos = s.find('e');
    const int exponent = std::stoi(s.substr(ePos + 1));
    std::string digits;
    for (char ch : s.substr(0, ePos)) {
        if (ch != '.')
            digits += ch;
    }
    // Cuts "264000000000000" down to "264" but leaves at least one digit.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out;
    if (negative)
        out += u'-';
    const int n = int(digits.size());
    // Chooses the layout by the exponent: 1e14 is written out in full and 1e15 becomes "1E15";
    // 0.00001 becomes "0,00001" and 0.000001 becomes "1E-6".
    if (exponent >= 15 || exponent < -5) {
        out += QLatin1Char(digits[0]);
        if (n > 1) {
            out += decimalSeparator;
            out += QLatin1StringView(digits.data() + 1, n - 1);
        }
        out += u'E';
        out += QString::number(exponent);
    } else if (exponent < 0) {
        out += u'0';
        out += decimalSeparator;
        // The zeros between separator and digits: 0.05 has the exponent -2 and gets one, giving
        // "0,05".
        out += QString(-exponent - 1, u'0');
        out += QLatin1StringView(digits.data(), n);
    } else {
        // With exponent 1, the digits "264" split into "26" and "4". For 1200 the digits are "12"
        // and the exponent is 3, so two zeros fill up the integer part and no separator follows.
        const int intDigits = exponent + 1;
        for (int i = 0; i < intDigits; ++i)
            out += i < n ? QLatin1Char(digits[i]) : QLatin1Char('0');
        if (n > intDigits) {
            out += decimalSeparator;
            out += QLatin1StringView(digits.data() + intDigits, n - intDigits);
        }
    }
    return out;
}

bool Format::TryStrToInt(const QString& text, int& value) {
    const QStringView t = TrimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Refuses an empty text as well as a sign with nothing after it.
    if (i == t.size())
        return false;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i]))
            return false;
        v = v * 10 + (t[i].unicode() - u'0');
        // Stopping inside the loop keeps a long row of digits from overflowing the 64 bits.
        // 2147483648 itself must pass here, because with a minus it is the smallest int; without
        // one the range check below refuses it.
        if (v > qint64(1) << 31)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

int Format::StrToInt(const QString& text) {
    int v = 0;
    if (!TryStrToInt(text, v))
        throw ConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return v;
}

int Format::StrToIntDef(const QString& text, int defaultValue) {
    int v = 0;
    // The default stands in for a number out of range just as for text that is no number.
    return TryStrToInt(text, v) ? v : defaultValue;
}

QString Format::DateToStr(const QDate& date) {
    if (!date.isValid())
        return {};
    return TwoDigits(date.day()) + u'.' + TwoDigits(date.month()) + u'.' +
           QString::number(date.year()).rightJustified(4, u'0');
}

QString Format::DateToMonthStr(const QDate& date) {
    if (!date.isValid())
        return {};
    return TwoDigits(date.day()) + u'.' + MonthAbbreviation(date.month()) + u' ' +
           QString::number(date.year()).rightJustified(4, u'0');
}

bool Format::TryStrToValidityDate(const QString& text, QDate& date) {
    const QString t = text.trimmed();
    if (TryStrToDate(t, date))
        return true;
    // These positions fix the layout of "08.Jan 2005": the day at 0, the month at 3 and the year
    // from 7. A one-digit day is therefore accepted only in the numeric form tried first.
    if (t.size() != 11 || t.at(2) != u'.' || t.at(6) != u' ')
        return false;
    bool dayOk = false, yearOk = false;
    const int day = t.left(2).toInt(&dayOk);
    const int year = t.mid(7).toInt(&yearOk);
    // An unknown month gives 0, which the last line refuses.
    const int month = MonthFromAbbreviation(QStringView(t).mid(3, 3));
    date = QDate(year, month, day);
    return dayOk && yearOk && month > 0 && date.isValid();
}

bool Format::TryStrToDate(const QString& text, QDate& date) {
    const QStringView t = TrimBlanks(text);
    const auto parts = t.split(u'.');
    if (parts.size() != 3)
        return false;
    const int maxDigits[3] = {2, 2, 4};
    // The year needs exactly four digits, so "1.1.05" is refused and no century has to be chosen.
    // The upper limits also keep the sums below small.
    const int minDigits[3] = {1, 1, 4};
    int numbers[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        const QStringView part = parts[p];
        if (part.size() < minDigits[p] || part.size() > maxDigits[p])
            return false;
        for (QChar c : part) {
            if (!IsDigit(c))
                return false;
            numbers[p] = numbers[p] * 10 + (c.unicode() - u'0');
        }
    }
    // QDate knows the lengths of the months and leap years, so "31.02.2005" fails here although
    // its shape is right.
    const QDate d(numbers[2], numbers[1], numbers[0]);
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

QDate Format::StrToDate(const QString& text) {
    QDate d;
    if (!TryStrToDate(text, d))
        throw ConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
    return d;
}

QString Format::FormatDateTime(QStringView pattern, const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    QString out;
    bool afterHour = false; // an "m" right after an hour is the minute
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    // Length of the run of one letter from the current position on, in either case.
    auto runOf = [&](QChar c) {
        qsizetype k = i;
        while (k < n && pattern[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = pattern[i].toLower();
        qsizetype len = 0;
        if (c == u'y') {
            // The whole run is taken at once: one or two letters give two digits, three or more
            // give the full year.
            len = runOf(c);
            out += len >= 3 ? QString::number(date.year()).rightJustified(4, u'0')
                            : TwoDigits(date.year() % 100);
            afterHour = false;
        } else if (c == u'm') {
            // At most two letters are taken at a time, so "mmm" counts as "mm" followed by "m".
            len = std::min<qsizetype>(runOf(c), 2);
            const int v = afterHour ? clock.minute() : date.month();
            out += len == 2 ? TwoDigits(v) : QString::number(v);
            // Only the first "m" field after an hour is the minute; the next one is the month
            // again.
            afterHour = false;
        } else if (c == u'd') {
            len = std::min<qsizetype>(runOf(c), 2);
            out += len == 2 ? TwoDigits(date.day()) : QString::number(date.day());
            afterHour = false;
        } else if (c == u'h') {
            len = std::min<qsizetype>(runOf(c), 2);
            out += len == 2 ? TwoDigits(clock.hour()) : QString::number(clock.hour());
            afterHour = true;
        } else if (c == u'n') {
            len = std::min<qsizetype>(runOf(c), 2);
            out += len == 2 ? TwoDigits(clock.minute()) : QString::number(clock.minute());
            afterHour = false;
        } else if (c == u's') {
            len = std::min<qsizetype>(runOf(c), 2);
            out += len == 2 ? TwoDigits(clock.second()) : QString::number(clock.second());
            afterHour = false;
        } else if (c == u'z') {
            len = runOf(c);
            out += QString::number(clock.msec()).rightJustified(3, u'0');
            afterHour = false;
        } else {
            // Copied as written, not in lower case. afterHour stays as it is, so in "hh_mm" the
            // separator does not turn the minute into the month.
            out += pattern[i];
            len = 1;
        }
        i += len;
    }
    return out;
}

QString Format::MonthAbbreviation(int month) {
    if (month < 1 || month > 12)
        return {};
    return kMonths[month - 1];
}

int Format::MonthFromAbbreviation(QStringView text) {
    for (int i = 0; i < 12; ++i) {
        // The whole text has to match, so "März" gives 0.
        if (text.compare(kMonths[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace kvx

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kvx {

// The program's number and date formats. They are fixed German whatever the
// system locale says: settings files and documents written on one machine
// must read the same on every other.
class Format {
public:
    // Reals: a decimal comma or point ("26,4" and "26.4" are 26.4), an
    // optional sign and exponent, blanks around the number allowed. No digit
    // grouping: "1.234,5" is no number.
    static bool TryStrToFloat(const QString& text, double& value);
    static double StrToFloat(const QString& text); // throws ConvertError
    // The general form with a decimal comma and at most 15 significant digits,
    // as short as possible: 26.4 -> "26,4", 20 -> "20", 0.5 -> "0,5",
    // 1e20 -> "1E20". Every number with at most 15 significant digits (every
    // number a user types) reads back exactly. The separator can be changed
    // for formats that need a point.
    static QString FloatToStr(double value, QChar decimalSeparator = u',');

    // 32-bit integers in decimal, optional sign, blanks around allowed;
    // anything else or an overflow is a failure.
    static bool TryStrToInt(const QString& text, int& value);
    static int StrToInt(const QString& text); // throws ConvertError
    static int StrToIntDef(const QString& text, int defaultValue);

    // Dates "dd.MM.yyyy". Reading also accepts one-digit day and month.
    static QString DateToStr(const QDate& date);
    static bool TryStrToDate(const QString& text, QDate& date);
    static QDate StrToDate(const QString& text); // throws ConvertError
    // A date as the order header keeps its validity: "dd.MM.yyyy", or the date
    // dialog's form "08.Jan 2005" (German month abbreviation, any case).
    static bool TryStrToValidityDate(const QString& text, QDate& date);
    // A date in the date dialog's form: "08.Jan 2005".
    static QString DateToMonthStr(const QDate& date);

    // Formats by the program's date-time patterns: "yyyy" year, "yy" year in
    // two digits, "mm"/"m" month, "dd"/"d" day, "hh"/"h" hour 0-23, "nn"/"n"
    // minute, "ss"/"s" second, "zzz" milliseconds; letters of these patterns
    // in any case. An "mm" or "m" that follows an "hh" or "h" is the minute,
    // so "dd_mm_yyyy_hh_mm_ss" works as well as "yyyy-mm-dd_hh-nn-ss",
    // "dd.mm.yyyy hh:nn:ss" and "hh:nn:ss". Every other character is copied.
    static QString FormatDateTime(QStringView pattern, const QDateTime& time);

    // "Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt",
    // "Nov", "Dez" for 1 to 12; empty for other numbers.
    static QString MonthAbbreviation(int month);
    // 1 to 12 for an abbreviation in any letter case ("mär", "MÄR"), else 0.
    static int MonthFromAbbreviation(QStringView text);
};

} // namespace kvx

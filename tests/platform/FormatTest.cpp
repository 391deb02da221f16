/*
 * Checks the conversion of numbers and dates to and from text, which has to give the same German
 * forms on any machine. The parameterized tests run once for each of three locale settings: the
 * fixture switches the defaults of Qt, C++ and C before a test and restores them afterwards.
 * Reading is tried in its variants: the Try functions report failure by their result, the plain
 * ones throw a ConvertError, and StrToIntDef falls back to a given value. Further tests cover the
 * error messages, the month abbreviations and the dates of the order header.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>

#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Format.h"

using kvx::Format;

namespace {

// A C++ locale with a German number format, whatever the machine has installed.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with code 3 means groups of three digits, so a stream using this locale writes
    // 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Runs every case under several locales: the results must not change.
class FormatUnderLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string name = GetParam();
        oldQLocale_ = QLocale();
        oldLocale_ = std::locale();
        // Copied into a string because the pointer setlocale returns may be overwritten by the
        // next call.
        oldC_ = std::setlocale(LC_ALL, nullptr);
        if (name == "de") {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            // The locale takes ownership of the facet and deletes it. A locale combined this way
            // has no name and so cannot carry over to the C library, which is why setlocale is
            // called separately.
            std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
            // Only present on machines with German locales; the rest still counts.
            if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
                std::setlocale(LC_ALL, "de_DE");
        } else if (name == "en") {
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            // If the machine lacks this locale, the call changes nothing and the test still runs
            // with Qt's English default.
            std::setlocale(LC_ALL, "en_US.UTF-8");
        } else {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_ALL, "C");
        }
    }
    // The C locale comes last, since setting a named C++ locale as the global one also changes the
    // C locale.
    void TearDown() override {
        QLocale::setDefault(oldQLocale_);
        std::locale::global(oldLocale_);
        std::setlocale(LC_ALL, oldC_.c_str());
    }

private:
    QLocale oldQLocale_;
    std::locale oldLocale_;
    std::string oldC_;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Locales, FormatUnderLocale, ::testing::Values("C", "de", "en"));

TEST_P(FormatUnderLocale, RealsReadWithCommaOrPoint) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"26,4", 26.4}, {"26.4", 26.4}, {" 26,4 ", 26.4}, {"\t-0,5", -0.5},
        {"+3", 3.0},    {"20", 20.0},   {"1,5E3", 1500},  {"2.5e-2", 0.025},
        {",5", 0.5},    {"5,", 5.0},    {"0000,10", 0.1}, {"-0", 0.0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a value that was never written would be noticed.
        double v = -1;
        EXPECT_TRUE(Format::TryStrToFloat(QString::fromUtf8(c.text), v)) << c.text;
        // Compared exactly, not within a tolerance: reading must give the same double as the
        // compiler makes of the literal. "-0" passes because negative and positive zero compare
        // equal.
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(Format::StrToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// Several of these are accepted by the C library's strtod, such as "0x10", "inf" and "nan".
// "1.234,5" shows that thousands separators are not taken even under the German locale, and
// "1e999" is too large for a double.
TEST_P(FormatUnderLocale, GarbageIsNoReal) {
    const char* cases[] = {"",    " ",    "abc", "26,4,1", "1.234,5", "26;4", "2 6",    "1e",
                           "--1", "0x10", "inf", "nan",    "1e999",   ",",    "26,4 m", "E5"};
    for (const char* text : cases) {
        double v = 7;
        EXPECT_FALSE(Format::TryStrToFloat(QString::fromUtf8(text), v)) << text;
        EXPECT_EQ(v, 7) << "a failed read leaves the value alone: " << text;
        EXPECT_THROW(Format::StrToFloat(QString::fromUtf8(text)), kvx::ConvertError) << text;
    }
}

TEST_P(FormatUnderLocale, RealsAreWrittenWithACommaInTheShortestForm) {
    struct Case {
        double value;
        const char* text;
    };
    // Large and tiny values switch to an exponent without plus sign or padding zeros, while
    // 0.00001 and a whole number of 15 digits stay plain. Negative zero loses its sign.
    const Case cases[] = {
        {26.4, "26,4"},
        {20, "20"},
        {0.5, "0,5"},
        {-13.2, "-13,2"},
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {84.1, "84,1"},
        {0.1 + 0.2, "0,3"}, // 15 significant digits, as the program always wrote
        {1.0 / 3, "0,333333333333333"},
        {123456789012345, "123456789012345"},
        {1e20, "1E20"},
        {-2.5e-7, "-2,5E-7"},
        {0.00001, "0,00001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format::FloatToStr(c.value), QString::fromUtf8(c.text)) << c.text;
    // A caller may ask for another decimal separator, and the number is otherwise written the
    // same.
    EXPECT_EQ(Format::FloatToStr(26.4, u'.'), QStringLiteral("26.4"));
    EXPECT_EQ(Format::FloatToStr(-1234.5678, u'.'), QStringLiteral("-1234.5678"));
}

TEST_P(FormatUnderLocale, WrittenRealsReadBackExactly) {
    // Every number that was read from a text of up to 15 significant digits
    // (every measure in a settings file, every size a user types).
    for (int i = -200000; i <= 200000; i += 7) {
        for (int decimals = 0; decimals <= 7; ++decimals) {
            // The text has no separator but an exponent: i = -200000 with 3 decimals gives
            // "-200000E-3", which is -200. An ASSERT ends the test at the first mismatch instead
            // of reporting thousands.
            const QString typed = QString::number(i) + QStringLiteral("E-") + QString::number(decimals);
            const double v = Format::StrToFloat(typed);
            ASSERT_EQ(Format::StrToFloat(Format::FloatToStr(v)), v) << typed.toStdString();
        }
    }
    // The value near 1.8e308 is the largest of 15 digits that fits. The greatest double itself
    // would round up to 1.79769313486232E308 when written, and that is out of range when read
    // back.
    for (double v : {26.4, 13.2, 18.4, 9.4, 1e-300, 1.79769313486231e308, 123456.789012345})
        EXPECT_EQ(Format::StrToFloat(Format::FloatToStr(v)), v) << v;
}

TEST_P(FormatUnderLocale, IntegersAre32BitDecimal) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // The cases on both sides of each limit pin the 32-bit range. The smallest value is written as
    // a subtraction because the literal 2147483648 does not fit an int. "1.000" is refused, not
    // read as a thousand.
    const Case cases[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+5", true, 5},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"4,2", false, 0},
        {"4.2", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
        {"1.000", false, 0},
    };
    for (const Case& c : cases) {
        // 99 must survive a failed read, so callers can keep a preset value.
        int v = 99;
        EXPECT_EQ(Format::TryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 99) << c.text;
        EXPECT_EQ(Format::StrToIntDef(QString::fromUtf8(c.text), -1), c.ok ? c.value : -1) << c.text;
    }
}

// FAIL leaves the test at once, so the later conversions are checked only if the earlier ones
// threw.
TEST(Format, ConversionErrorsNameTheText) {
    try {
        Format::StrToFloat(QStringLiteral("abc"));
        FAIL() << "no error";
    } catch (const kvx::ConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' ist kein gültiger Gleitkommawert"));
        EXPECT_EQ(e.ClassName(), QStringLiteral("ConvertError"));
    }
    try {
        Format::StrToInt(QStringLiteral("12a"));
        FAIL() << "no error";
    } catch (const kvx::ConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12a' ist kein gültiger Integerwert"));
    }
    try {
        // The text has the right form, but February has no 31st; the message is the same as for
        // any other bad date.
        Format::StrToDate(QStringLiteral("31.02.2024"));
        FAIL() << "no error";
    } catch (const kvx::ConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'31.02.2024' ist kein gültiges Datum"));
    }
}

TEST_P(FormatUnderLocale, DatesAreDayMonthYearWithDots) {
    EXPECT_EQ(Format::DateToStr(QDate(2005, 1, 8)), QStringLiteral("08.01.2005"));
    EXPECT_EQ(Format::DateToStr(QDate(2024, 12, 31)), QStringLiteral("31.12.2024"));
    // An invalid date becomes an empty text and not an error.
    EXPECT_EQ(Format::DateToStr(QDate()), QString());

    struct Case {
        const char* text;
        QDate date;
    };
    const Case good[] = {
        {"08.01.2005", QDate(2005, 1, 8)},
        {"8.1.2005", QDate(2005, 1, 8)},
        {" 29.02.2024 ", QDate(2024, 2, 29)},
    };
    for (const Case& c : good) {
        QDate d;
        EXPECT_TRUE(Format::TryStrToDate(QString::fromUtf8(c.text), d)) << c.text;
        EXPECT_EQ(d, c.date) << c.text;
    }
    // Day and month take one or two digits and the year needs four, so "008.01.2005" and
    // "08.01.05" fail. 2023 is no leap year, and anything after the year, even a dot, is refused.
    const char* bad[] = {"29.02.2023",  "2005-01-08",  "08.01.05",    "32.01.2005", "",
                         "08.Jan 2005", "08.01.2005.", "008.01.2005", "08/01/2005"};
    for (const char* text : bad) {
        QDate d;
        EXPECT_FALSE(Format::TryStrToDate(QString::fromUtf8(text), d)) << text;
    }
}

TEST_P(FormatUnderLocale, DateTimePatternsOfTheProgram) {
    // Month 3 and minute 7 differ, so mixing them up would show. The 42 milliseconds check that
    // zzz fills up to three digits.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 42));
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy-mm-dd_hh-nn-ss", "2024-03-05_14-07-09"},
        {"dd.mm.yyyy hh:nn:ss", "05.03.2024 14:07:09"},
        {"hh:nn:ss", "14:07:09"},
        // An "mm" after the hour is the minute: the name of a backup copy.
        {"dd_mm_yyyy_hh_mm_ss", "05_03_2024_14_07_09"},
        {"DD.MM.YYYY", "05.03.2024"},
        {"d.m.yy h:n:s.zzz", "5.3.24 14:7:9.042"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format::FormatDateTime(QString::fromUtf8(c.pattern), t), QString::fromUtf8(c.text))
            << c.pattern;
    }
    EXPECT_EQ(QStringLiteral("Mainz") + Format::FormatDateTime(u"dd_mm_yyyy_hh_mm_ss", t) +
                  QStringLiteral("_Backup.xml"),
              QStringLiteral("Mainz05_03_2024_14_07_09_Backup.xml"));
}

// Month numbers run from 1 to 12. Outside that range the abbreviation is empty, and a text that is
// not exactly one of the twelve gives 0. Ignoring case has to work for the umlaut too, and the
// other common short form "Mrz" is not recognized.
TEST(Format, GermanMonthAbbreviations) {
    const QStringList expected = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                  "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(Format::MonthAbbreviation(m), expected[m - 1]);
        EXPECT_EQ(Format::MonthFromAbbreviation(expected[m - 1]), m);
        EXPECT_EQ(Format::MonthFromAbbreviation(expected[m - 1].toUpper()), m);
        EXPECT_EQ(Format::MonthFromAbbreviation(expected[m - 1].toLower()), m);
    }
    EXPECT_EQ(Format::MonthFromAbbreviation(u"MÄR"), 3);
    EXPECT_EQ(Format::MonthFromAbbreviation(u"Mrz"), 0);
    EXPECT_EQ(Format::MonthFromAbbreviation(u"Jam"), 0);
    EXPECT_EQ(Format::MonthFromAbbreviation(u""), 0);
    EXPECT_EQ(Format::MonthFromAbbreviation(u"Janu"), 0);
    EXPECT_EQ(Format::MonthAbbreviation(0), QString());
    EXPECT_EQ(Format::MonthAbbreviation(13), QString());
}

// Here both the numeric form and the one with a month abbreviation are read; TryStrToDate above
// refuses "08.Jan 2005". The day is still checked against the month, so "31.Feb 2027" fails.
TEST(FormatValidity, TheOrderHeadersTwoDateForms) {
    const struct {
        const char* text;
        bool ok;
        QDate date;
    } cases[] = {
        {"13.12.2026", true, QDate(2026, 12, 13)},
        {" 08.Jan 2005 ", true, QDate(2005, 1, 8)},
        {"01.MÄR 2027", true, QDate(2027, 3, 1)},
        {"31.Feb 2027", false, {}},
        {"(leer)", false, {}},
        {"0", false, {}},
        {"", false, {}},
        {"08.Xyz 2005", false, {}},
    };
    for (const auto& c : cases) {
        QDate date;
        EXPECT_EQ(kvx::Format::TryStrToValidityDate(QString::fromUtf8(c.text), date), c.ok) << c.text;
        // The date is compared only after a successful read; what a failed one leaves in it is not
        // laid down here.
        if (c.ok) {
            EXPECT_EQ(date, c.date) << c.text;
        }
    }
}

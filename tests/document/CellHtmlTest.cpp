/*
 * Checks the HTML text that the renderer makes for a cell, character by character, and the weekday
 * text of a car's limitation. The constants spell the tags once, and a table joins them to the
 * expected text of each case. Further tests check what a table of single calls cannot show: that
 * the white background reaches the tags of the five kinds, and that asking for many texts in a
 * different order never mixes them up.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/TestSupport.h"
#include "document/VLDataToGrid.h"

namespace {

const QString A7 = QStringLiteral("<font face=\"Arial\" size=\"7pt\" >");
const QString A8 = QStringLiteral("<font face=\"Arial\" size=\"8pt\" >");
// The bold tag opens inside the font tag here, and the expected texts close it right after the
// first category. B8 has it outside the font tag, and EB closes that pair.
const QString A8b = QStringLiteral("<font face=\"Arial\" size=\"8pt\" ><b>");
const QString A10 = QStringLiteral("<font face=\"Arial\" size=\"10pt\" >");
const QString B8 = QStringLiteral("<b><font face=\"Arial\" size=\"8pt\" >");
const QString Z7 = QStringLiteral("<font face=\"ZR\" size=\"7pt\" >");
const QString Z15 = QStringLiteral("<font face=\"ZR\" size=\"15pt\" >");
// On white, the bgcolor attribute stands before the closing bracket without the blank that the
// plain tags have there.
const QString W7 = QStringLiteral("<font face=\"Arial\" size=\"7pt\" bgcolor=\"#FFFFFF\">");
const QString WZ7 = QStringLiteral("<font face=\"ZR\" size=\"7pt\" bgcolor=\"#FFFFFF\">");
const QString E = QStringLiteral("</font>");
const QString EB = QStringLiteral("</font></b>");
const QString NL = QStringLiteral("\r\n");

struct Case {
    const char* what;
    int kind;
    bool isCar;
    bool white;
    QStringList texts;
    QString expected;
};

} // namespace

// The table fixes the shape of a cell as well as its words. A category cell keeps four lines:
// {"ICE", " 595"} fills the first, and the other three hold a lone &nbsp;. The time loses its
// outer blanks, while a car's "Mo " keeps its own. Via stations are joined two to a line. Kinds 5
// and -1 lie outside 0 to 4 and give an empty text.
TEST(CellHtmlTest, EveryKindGivesItsExactText) {
    const Case cases[] = {
        // time
        {"time", 3, true, false, {" 07.05 "}, A10 + "07.05" + E + NL},
        {"no time", 3, true, false, {""}, A10 + E + NL},
        // categories and numbers
        {"one part",
         2,
         true,
         false,
         {"ICE", " 595"},
         A8b + "ICE</b>&nbsp;595" + E + NL + A8 + "&nbsp;" + E + NL + A8 + "&nbsp;" + E + NL + A8 + "&nbsp;" +
             E + NL},
        {"four parts",
         2,
         true,
         false,
         {"IC", "1", "EC", "2", "RE", "3", "S", "4"},
         A8b + "IC</b>&nbsp;1" + E + NL + A8 + "EC&nbsp;2" + E + NL + A8 + "RE&nbsp;3" + E + NL + A8 +
             "S&nbsp;4" + E + NL},
        // name and remarks
        {"name and two remarks",
         4,
         true,
         false,
         {"Rheingold", "Bistro\nSpeisewagen"},
         A8 + "Rheingold" + E + NL + A8 + "Bistro\n" + E + NL + A8 + "Speisewagen\n" + E + NL},
        {"no name, no remarks", 4, true, false, {"", ""}, A8 + E + NL + A8 + "\n" + E + NL},
        // destination
        {"one word", 0, true, false, {"Musterstadt", ""}, A8 + E + NL + B8 + "Musterstadt" + EB + NL},
        {"one word and a blank",
         0,
         true,
         false,
         {"Musterstadt ", ""},
         A8 + E + NL + B8 + "Musterstadt" + EB + NL},
        {"two words",
         0,
         true,
         false,
         {"Musterstadt Hbf", "Fulda\r\n"},
         A8 + "Fulda" + E + NL + B8 + "Musterstadt" + EB + NL + B8 + "Hbf" + EB + NL},
        {"three words",
         0,
         true,
         false,
         {"Frankfurt (Main) Hbf", ""},
         A8 + E + NL + B8 + "Frankfurt" + EB + NL + B8 + "(Main) Hbf" + EB + NL},
        {"via stations in pairs",
         0,
         true,
         false,
         {"", "Fulda\r\nKassel\r\nGöttingen\r\n"},
         A8 + "Fulda Kassel\r\nGöttingen " + E + NL},
        // formation items
        {"head", 1, false, false, {"s"}, Z15 + "s" + E + NL},
        {"left arrow as stored", 1, false, false, {"&lt;"}, Z15 + "&lt;" + E + NL},
        {"right arrow", 1, false, false, {">"}, Z15 + ">" + E + NL},
        {"car",
         1,
         true,
         false,
         {"Mo bis Fr", " Fulda ", "Ae", "12"},
         A7 + "Fulda" + E + "&nbsp;" + A7 + "Mo bis Fr" + E + NL + Z7 + "Ae" + E + NL + A7 + "12" + E + NL},
        {"car without other destination",
         1,
         true,
         false,
         {"Mo ", "", "", ""},
         A7 + E + "&nbsp;" + A7 + "Mo " + E + NL + Z7 + E + NL + A7 + E + NL},
        {"car with a picture",
         1,
         true,
         true,
         {"", "", "kp", "7"},
         W7 + E + "&nbsp;" + W7 + E + NL + WZ7 + "kp" + E + NL + W7 + "7" + E + NL},
        // words that would start mark-up are escaped; the rest stays as typed
        {"remark with & and <",
         4,
         true,
         false,
         {"Bar & Bistro", "<5 Plätze"},
         A8 + "Bar &amp; Bistro" + E + NL + A8 + "&lt;5 Plätze\n" + E + NL},
        {"destination with &", 0, true, false, {"A&B", ""}, A8 + E + NL + B8 + "A&amp;B" + EB + NL},
        {"car number with <",
         1,
         true,
         false,
         {"", "", "", "<1>"},
         A7 + E + "&nbsp;" + A7 + E + NL + Z7 + E + NL + A7 + "&lt;1>" + E + NL},
        // outside the kinds
        {"kind 5", 5, true, false, {"x"}, ""},
        {"kind -1", -1, true, false, {"x"}, ""},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the name of the case tells which entry
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(TVLDataToGrid::CellHtml(c.kind, c.isCar, c.white, c.texts), c.expected) << c.what;
}

TEST(CellHtmlTest, WhiteBackgroundGoesIntoEveryOpeningTag) {
    for (int kind = 0; kind <= 4; ++kind) {
        const QString html = TVLDataToGrid::CellHtml(kind, kind == 1, true, {"a b", "c", "d", "e"});
        const int tags = html.count(QStringLiteral("<font "));
        // Without this, a text with no tags would pass the counts below, as 0 equals 0.
        ASSERT_GT(tags, 0);
        EXPECT_EQ(html.count(QStringLiteral("bgcolor=\"#FFFFFF\">")), tags) << kind;
        // A tag without the background ends in a blank and a bracket, so one that was missed shows
        // up here.
        EXPECT_EQ(html.count(QStringLiteral("\" >")), 0) << kind;
    }
}

// Cell texts are made once for the same texts: the kind and both flags are
// part of what a text is made for, in whatever order they are asked for.
TEST(CellHtmlTest, TheSameTextsGiveEachKindAndLookItsOwnText) {
    // Eight texts fill the four pairs of category and number in kind 2; the other kinds get the
    // same list.
    const QStringList texts = {"a b", "c", "d", "e", "f", "g", "h", "i"};
    std::map<int, QString> first;
    for (int kind = 0; kind <= 4; ++kind) {
        // Value 2 in the flags means a car, value 1 the white background, so the twenty
        // combinations get the keys 0 to 19. A car on white in kind 2 has the key 2 * 4 + 3 = 11.
        for (int flags = 0; flags < 4; ++flags)
            first[kind * 4 + flags] = TVLDataToGrid::CellHtml(kind, flags & 2, flags & 1, texts);
    }
    // Asked again backwards, so that a text kept under too small a key would come back for the
    // wrong combination. The key comes apart without a remainder: 11 / 4 is kind 2, and both flag
    // bits of 11 are set.
    for (int key = 19; key >= 0; --key)
        EXPECT_EQ(TVLDataToGrid::CellHtml(key / 4, key & 2, key & 1, texts), first[key]) << key;
    for (int kind = 0; kind <= 4; ++kind) {
        EXPECT_NE(first[kind * 4], first[kind * 4 + 1]) << kind; // white background
        // The last kind is compared with the first: (4 + 1) % 5 * 4 is 0.
        EXPECT_NE(first[kind * 4], first[(kind + 1) % 5 * 4]) << kind;
    }
    EXPECT_NE(first[1 * 4], first[1 * 4 + 2]); // a car or a head
    // The number of texts counts too: the second list is the start of the first, and "c" adds a
    // via station.
    EXPECT_NE(TVLDataToGrid::CellHtml(0, true, false, {"a b", "c"}),
              TVLDataToGrid::CellHtml(0, true, false, {"a b"}));
}

// An end day of "0" drops the second half and leaves "Mo " with its blank, a form that the car
// cases above take as input. A start day of "<K" gives an empty text, and so does a limitation
// that is switched off.
TEST(CellHtmlTest, LimitationTextNamesTheWeekdays) {
    const struct {
        bool use;
        const char* from;
        const char* andOr;
        const char* to;
        const char* expected;
    } cases[] = {
        {true, "Mo", "bis", "Fr", "Mo bis Fr"}, {true, "Sa", "und", "So", "Sa und So"},
        {true, "Mo", "bis", "0", "Mo "},        {true, "<K", "bis", "Fr", ""},
        {false, "Mo", "bis", "Fr", ""},
    };
    for (const auto& c : cases) {
        TVLWaggon item;
        item.SetUseLimitation(c.use);
        item.SetLimitFrom(QString::fromUtf8(c.from));
        item.SetAndOr(QString::fromUtf8(c.andOr));
        item.SetLimitTo(QString::fromUtf8(c.to));
        EXPECT_EQ(TVLDataToGrid::LimitationText(item), QString::fromUtf8(c.expected)) << c.from << c.to;
    }
}

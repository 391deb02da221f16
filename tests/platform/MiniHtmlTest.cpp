/*
 * Checks how the small HTML of a grid cell becomes lines of runs, a run being a stretch of text
 * with one face, size, weight and pair of colours. A table row holds a cell text and the lines
 * expected from it; the parameterised test parses the text with the cell's default look and turns
 * both results into strings for the comparison. The background picture is compared apart from them
 * because it belongs to the whole text and not to a run. Two further tests cover telling HTML from
 * plain text and splitting plain text into lines.
 */
#include "platform/MiniHtml.h"

#include <gtest/gtest.h>

using kvx::HtmlLine;
using kvx::HtmlRun;
using kvx::HtmlText;
using kvx::MiniHtml;

namespace {

// The opening tags that the cell texts of a track grid are made of.
const QString kArial7 = R"(<font face="Arial" size="7pt" >)";
const QString kArial8 = R"(<font face="Arial" size="8pt" >)";
const QString kArial10 = R"(<font face="Arial" size="10pt" >)";
const QString kBoldArial8 = R"(<b><font face="Arial" size="8pt" >)";
const QString kPict7White = R"(<font face="ZR" size="7pt" bgcolor="#FFFFFF">)";
const QString kArial7White = R"(<font face="Arial" size="7pt" bgcolor="#FFFFFF">)";
const QString kPict15 = R"(<font face="ZR" size="15pt" >)";
const QString kCrLf = "\r\n";
const QString kNbsp = QString(QChar(0x00A0));

// The look outside every tag: the cell's own font.
HtmlRun cellFont() {
    // Whatever a tag leaves out comes from here: <font size="10pt"> without a face gives
    // Liberation Sans at 10, and text after the closing tag falls back to size 9.
    return HtmlRun{QString(), "Liberation Sans", 9, false, QColor(Qt::black), QColor()};
}

// An invalid background means that none was set, which is different from white.
HtmlRun run(const QString& text, const QString& face, qreal size, bool bold = false,
            QColor color = QColor(Qt::black), QColor background = QColor()) {
    return HtmlRun{text, face, size, bold, color, background};
}

struct Case {
    const char* name;
    QString html;
    QList<HtmlLine> lines;
    QString backgroundFile;
};

// GoogleTest finds this by its name and signature and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Puts a whole result into one string so that a failed comparison shows all runs at once. An empty
// line leaves nothing between the separators: an empty line followed by bold "Berlin" gives " /
// [Berlin|Arial|8|b|#000000|]".
std::string describe(const QList<HtmlLine>& lines) {
    QStringList out;
    for (const HtmlLine& line : lines) {
        QStringList runs;
        for (const HtmlRun& r : line)
            runs << QString("[%1|%2|%3|%4|%5|%6]")
                        .arg(r.text, r.face)
                        .arg(r.pointSize)
                        .arg(r.bold ? "b" : "-", r.color.name(),
                             r.background.isValid() ? r.background.name() : "");
        out << runs.join(" ");
    }
    return out.join(" / ").toStdString();
}

class CellHtmlCases : public ::testing::TestWithParam<Case> {};

TEST_P(CellHtmlCases, ParsesIntoRuns) {
    const Case& c = GetParam();
    const HtmlText parsed = MiniHtml::Parse(c.html, cellFont());
    // Colours are compared by their names, so Qt::red in a row equals the parsed "#FF0000": both
    // print as #ff0000.
    EXPECT_EQ(describe(parsed.lines), describe(c.lines));
    EXPECT_EQ(parsed.backgroundFile, c.backgroundFile);
}

// Expected for bgcolor="#FFFFFF". It prints as #ffffff, while a run without a background prints
// nothing there, so the two cannot be confused.
const QColor white(Qt::white);

// The last argument makes the row's name part of the test name, so names must be unique and
// consist of letters, digits and underscores. Several rows rest on the same line rules: CR LF is
// one break, and a break at the very end opens no further line, so "12:34" with its CR LF gives
// one line. Neighbouring pieces of the same look join into one run, as "x" and "y" do once their
// unknown tags are gone.
INSTANTIATE_TEST_SUITE_P(
    MiniHtml, CellHtmlCases,
    ::testing::Values(
        Case{"time", kArial10 + "12:34</font>" + kCrLf, {{run("12:34", "Arial", 10)}}, {}},
        Case{"categories_and_numbers",
             R"(<font face="Arial" size="8pt" ><b>ICE</b>&nbsp;599</font>)" + kCrLf + kArial8 +
                 "&nbsp;</font>" + kCrLf + kArial8 + "&nbsp;</font>" + kCrLf + kArial8 +
                 "IC&nbsp;2013</font>" + kCrLf,
             {{run("ICE", "Arial", 8, true), run(kNbsp + "599", "Arial", 8)},
              {run(kNbsp, "Arial", 8)},
              {run(kNbsp, "Arial", 8)},
              {run("IC" + kNbsp + "2013", "Arial", 8)}},
             {}},
        // An empty via line stays as an empty first line above the destination.
        Case{"destination_of_two_words",
             kArial8 + "</font>" + kCrLf + kBoldArial8 + "Berlin</font></b>" + kCrLf + kBoldArial8 +
                 "Hbf (tief)</font></b>" + kCrLf,
             {{}, {run("Berlin", "Arial", 8, true)}, {run("Hbf (tief)", "Arial", 8, true)}},
             {}},
        Case{"via_stations_in_pairs",
             kArial8 + "Fulda Kassel" + kCrLf + "Hamm </font>" + kCrLf,
             {{run("Fulda Kassel", "Arial", 8)}, {run("Hamm ", "Arial", 8)}},
             {}},
        // Remark lines keep their LF inside the font tag: no empty lines between them.
        Case{"name_and_two_remark_lines",
             kArial8 + "Sprinter</font>" + kCrLf + kArial8 + "nicht Sa\n</font>" + kCrLf + kArial8 +
                 "ab 08.Jan\n</font>" + kCrLf,
             {{run("Sprinter", "Arial", 8)}, {run("nicht Sa", "Arial", 8)}, {run("ab 08.Jan", "Arial", 8)}},
             {}},
        Case{"arrow_left_in_the_pictogram_font", kPict15 + "&lt;</font>" + kCrLf, {{run("<", "ZR", 15)}}, {}},
        Case{"car_with_picture_and_white_text_background",
             "<body background=\"file:///tmp/VOD_TMP/Waggons/ICE/Bpmz.bmp\">\n" + kArial7White +
                 "Köln</font>" + "&nbsp;" + kArial7White + "Mo bis Fr</font>" + kCrLf + kPict7White +
                 "ABq</font>" + kCrLf + kArial7White + "21</font>" + kCrLf,
             {{run("Köln", "Arial", 7, false, Qt::black, white), run(kNbsp, "Liberation Sans", 9),
               run("Mo bis Fr", "Arial", 7, false, Qt::black, white)},
              {run("ABq", "ZR", 7, false, Qt::black, white)},
              {run("21", "Arial", 7, false, Qt::black, white)}},
             "/tmp/VOD_TMP/Waggons/ICE/Bpmz.bmp"},
        Case{"font_colour_and_nested_fonts",
             R"(<font size="10pt">a<font size="7pt" color="#FF0000">b</font>c</font>d)",
             {{run("a", "Liberation Sans", 10), run("b", "Liberation Sans", 7, false, Qt::red),
               run("c", "Liberation Sans", 10), run("d", "Liberation Sans", 9)}},
             {}},
        Case{"sizes_scaled_for_the_zoom_window",
             R"(<font face="Arial" size="20pt" >x</font>)",
             {{run("x", "Arial", 20)}},
             {}},
        Case{"entities_and_a_lone_ampersand",
             "<b>a &amp; b &quot;c&quot; &#65;&#x42; &unknown; & x</b>",
             {{run("a & b \"c\" AB &unknown; & x", "Liberation Sans", 9, true)}},
             {}},
        Case{"a_less_than_sign_that_starts_no_tag",
             "<b>x < y</b>",
             {{run("x < y", "Liberation Sans", 9, true)}},
             {}},
        Case{"unknown_tags_are_skipped", "<i>x</i><u>y</u>", {{run("xy", "Liberation Sans", 9)}}, {}},
        Case{"breaks_by_br_and_cr_but_not_by_a_lone_lf",
             "<b>a<br>b\rc\nd\r\n</b>",
             {{run("a", "Liberation Sans", 9, true)},
              {run("b", "Liberation Sans", 9, true)},
              {run("cd", "Liberation Sans", 9, true)}},
             {}},
        Case{"unbalanced_closing_tags_change_nothing",
             "</b></font><b>x</b></b>y",
             {{run("x", "Liberation Sans", 9, true), run("y", "Liberation Sans", 9)}},
             {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

// The first character after leading white space decides: a tag further on, as in "A <b>", does not
// make a text HTML.
TEST(MiniHtml, TellsHtmlFromPlainText) {
    EXPECT_TRUE(MiniHtml::IsHtml(kArial10 + "12:34</font>"));
    EXPECT_TRUE(MiniHtml::IsHtml("  \r\n<b>x</b>"));
    EXPECT_FALSE(MiniHtml::IsHtml("Gleis 1"));
    EXPECT_FALSE(MiniHtml::IsHtml("A <b>"));
    EXPECT_FALSE(MiniHtml::IsHtml(""));
}

TEST(MiniHtml, PlainTextBreaksAtEveryLineEnd) {
    // Here a lone LF does break, unlike in Parse, where "c\nd" becomes "cd". CR LF still counts
    // once and the closing one adds no line, hence four lines and not five or more.
    const HtmlText plain = MiniHtml::Plain("a\r\nb\nc\rd\r\n", cellFont());
    ASSERT_EQ(plain.lines.size(), 4);
    EXPECT_EQ(MiniHtml::VisibleText(plain), "a\nb\nc\nd");
    EXPECT_EQ(plain.lines[1], HtmlLine{run("b", "Liberation Sans", 9)});
    EXPECT_TRUE(MiniHtml::Plain("", cellFont()).lines.isEmpty());
}

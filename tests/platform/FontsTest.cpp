/*
 * Checks the chain from a font family's name to a font file, its PostScript name and its text
 * widths. FontMap picks the face, TextMeasure gives widths from it, and the pictogram font is
 * compared in its two forms, the ZR.ttf for the screen and the .pfa for PostScript. Both services
 * are single instances shared by the process, so a test that installs its own measure has to put
 * the standard one back.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>

#include "platform/FontMap.h"
#include "platform/TextMeasure.h"
#include "platform/report/ReportFixture.h"

using namespace kvx;

namespace {

// What the grid and the poster draw in the pictogram font: the 30 pictogram
// letters, the head codes, the arrows and the marks.
const QString kPictogramLetters = QStringLiteral("ABCDEFGHIJZabcdefghklmnopwxy{}");
// The two escapes are Ü (220) and Ä (196). Both codes lie below 256, so they can be looked up
// directly among the .pfa's encoding numbers.
const QString kHeadsAndArrows = QStringLiteral("sqrtv\u00dc\u00c4><");
const QString kMarks = QStringLiteral("TiU~_z9OPQRS");

} // namespace

// The file and the PostScript name are decided separately. The name is the requested family
// without its spaces plus a style suffix, even where the file is another font's or has no such
// style: an unknown family is drawn with Liberation Sans but keeps its own name. The lookup
// ignores case, so "arial" gives "Arial-Italic".
TEST(Fonts, EveryFamilyOfTheProgramHasItsStandIn) {
    reportfixture::UseProgramFonts();
    const struct {
        const char* family;
        bool bold, italic;
        const char* file;
        const char* psName;
    } cases[] = {
        {"Arial", false, false, "LiberationSans-Regular.ttf", "Arial"},
        {"Arial", true, false, "LiberationSans-Bold.ttf", "Arial-Bold"},
        {"arial", false, true, "LiberationSans-Italic.ttf", "Arial-Italic"},
        {"ZA Vuve Zeze", true, false, "DejaVuSansCondensed-Bold.ttf", "ZAVuveZeze-Bold"},
        {"RI Deza Vozar", true, true, "DejaVuSans-BoldOblique.ttf", "RIDezaVozar-BoldItalic"},
        {"ZI Raza Dedavozev", false, true, "LiberationSans-Italic.ttf", "ZIRazaDedavozev-Italic"},
        {"ZR", false, false, "ZR.ttf", "ZR"},
        {"ZR", true, false, "ZR.ttf", "ZR-Bold"}, // no bold pictograms: the regular face draws them
        {"Unbekannte Schrift", false, false, "LiberationSans-Regular.ttf", "UnbekannteSchrift"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const FontFace* face = FontMap::Instance().Face(QString::fromUtf8(c.family), c.bold, c.italic);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(QFileInfo(face->font->File()).fileName(), QString::fromLatin1(c.file));
        EXPECT_EQ(face->postScriptName, QString::fromLatin1(c.psName));
    }
}

// "Hello" adds up to 722 + 556 + 222 + 222 + 556 = 2278 thousandths, which is 22.78 points at size
// 10. At size 12 that is 27.336 points, or about 36.45 pixels.
TEST(Fonts, ArialIsMeasuredWithArialsMetrics) {
    // Liberation Sans is Arial's metric twin: H 722, e 556, l 222, o 556 per 1000.
    EXPECT_NEAR(
        TextMeasure::Instance().WidthPoints(TextFont{QStringLiteral("Arial"), 10}, QStringLiteral("Hello")),
        22.78, 0.01);
    // The program's text widths are 96-dpi screen pixels: 4/3 of the points.
    EXPECT_NEAR(TextMeasure::Instance().WidthScreenPixels(TextFont{QStringLiteral("Arial"), 12},
                                                          QStringLiteral("Hello")),
                22.78 * 1.2 * 4 / 3, 0.02);
    // No kerning: "AV" is as wide as "A" and "V" apart.
    const TextFont arial{QStringLiteral("Arial"), 100};
    EXPECT_DOUBLE_EQ(TextMeasure::Instance().WidthPoints(arial, QStringLiteral("AV")),
                     TextMeasure::Instance().WidthPoints(arial, QStringLiteral("A")) +
                         TextMeasure::Instance().WidthPoints(arial, QStringLiteral("V")));
}

TEST(Fonts, ScreenAndPostScriptPictogramFontsHoldTheSameGlyphs) {
    reportfixture::UseProgramFonts();
    const FontFace* zr = FontMap::Instance().Face(QStringLiteral("ZR"), false, false);
    ASSERT_NE(zr, nullptr);
    // The .pfa defines /REVIVoraza with an encoding line per glyph.
    const QByteArray pfa = reportfixture::ReadFile(reportfixture::PictogramFontFile());
    // These stop the test at once, because the codes collected below mean nothing if this is not
    // the expected font.
    ASSERT_TRUE(pfa.contains("/FontName /REVIVoraza def"));
    ASSERT_TRUE(pfa.contains("currentfile eexec"));
    QSet<int> encoded;
    // The multiline option lets ^ match at the start of each line, not just of the file. A line
    // beginning "dup 65 /x put" adds 65 to the set. Reading the file as Latin-1 keeps one
    // character per byte.
    const QRegularExpression put(QStringLiteral("^dup (\\d+) /\\S+ put"),
                                 QRegularExpression::MultilineOption);
    for (auto it = put.globalMatch(QString::fromLatin1(pfa)); it.hasNext();)
        encoded.insert(it.next().captured(1).toInt());
    for (QChar ch : kPictogramLetters + kHeadsAndArrows + kMarks) {
        SCOPED_TRACE(QString(ch).toStdString());
        EXPECT_NE(zr->font->GlyphIndex(ch.unicode()), 0) << "ZR.ttf lacks the glyph";
        EXPECT_TRUE(encoded.contains(ch.unicode())) << "REVIVoraza.pfa lacks the glyph";
        EXPECT_GT(zr->font->AdvanceEm(zr->font->GlyphIndex(ch.unicode())), 0.5);
    }
    // The cast matters where char is signed: a byte of 128 or more would be negative there and
    // pass the comparison.
    for (int i = 0; i < pfa.size(); ++i)
        ASSERT_LT(uchar(pfa[i]), 128) << "the font file is inserted into 7-bit PostScript";
    EXPECT_FALSE(pfa.contains("%%EndPageSetup"));
    EXPECT_FALSE(pfa.contains("%%[Page:"));
}

TEST(Fonts, PictogramFontIsKnownToQtByItsFamilyName) {
    reportfixture::UseProgramFonts();
    // Registering has to come first, as Qt lists only the fonts it has been told of besides those
    // of the system.
    ASSERT_TRUE(FontMap::Instance().RegisterApplicationFonts());
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("ZR")));
}

// Three characters at 100 points each give 300, a width no real font comes near at the default
// size. Installing null brings back the standard measure, without which later tests in the same
// process would measure with this one.
TEST(Fonts, TestsCanInstallTheirOwnMeasure) {
    class Wide : public TextMeasure {
    public:
        double WidthPoints(const TextFont&, const QString& t) const override { return 100.0 * t.size(); }
        double AscentPoints(const TextFont&) const override { return 8; }
        double DescentPoints(const TextFont&) const override { return 2; }
    };
    TextMeasure::Install(std::make_unique<Wide>());
    EXPECT_DOUBLE_EQ(TextMeasure::Instance().WidthPoints(TextFont{}, QStringLiteral("abc")), 300);
    TextMeasure::Install(nullptr);
    EXPECT_LT(TextMeasure::Instance().WidthPoints(TextFont{}, QStringLiteral("abc")), 30);
}

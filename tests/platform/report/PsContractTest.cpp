#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/PdfProbe.h"
#include "platform/FontMap.h"
#include "platform/Ghostscript.h"
#include "platform/TextMeasure.h"
#include "platform/report/PsWriter.h"
#include "platform/report/ReportFixture.h"

using namespace kvx;

// The PostScript contract of docs/postscript-contract.md, proven on the bytes
// and on the raster of what Ghostscript makes of them.

namespace {

constexpr double kUnitMm = 25.4 / 600 * 72 / 2.54; // one fragment unit after "72 2.54 div dup scale": 1.2 mm

DisplayPage Page(int number, QSizeF size) {
    DisplayPage page;
    page.number = number;
    page.size = size;
    return page;
}

// A document of several pages with a label and a rectangle each.
DisplayDocument Document(int pages, QSizeF size = QSizeF(300, 200),
                         const QString& text = QStringLiteral("Gleis 5")) {
    DisplayDocument doc;
    for (int p = 1; p <= pages; ++p) {
        DisplayPage page = Page(p, size);
        page.items.push_back(
            DisplayItem::TextItem(QPointF(20, 30), TextFont{QStringLiteral("Arial"), 20}, text));
        page.items.push_back(DisplayItem::FilledRect(QRectF(20, 150, 40, 20), QColor(0, 0, 255)));
        doc.pages.push_back(page);
    }
    return doc;
}

// The page count of a PostScript text as the post-processor counts it.
int CountPages(const QByteArray& ps) {
    int n = 0;
    while (ps.contains("(%%[Page: " + QByteArray::number(n + 1) + "]%%)"))
        ++n;
    return n;
}

QRectF MmBox(const QRect& pixels, double dpi) {
    const double px = dpi / 25.4;
    return QRectF(pixels.left() / px, pixels.top() / px, (pixels.width()) / px, (pixels.height()) / px);
}

// A class box of the car marks, written as the post-processor writes it: left
// half at x, the box 5 units high and 10.75 units above y.
QByteArray ClassBoxFragment(double x, double y, double w, const char* rgb) {
    return " gsave \n 72 2.54 div dup scale \nnewpath \n" + PsWriter::Number(x) + ' ' +
           PsWriter::Number(y - 10.75) + " moveto \n0 -5 rlineto \n" + PsWriter::Number(w * 0.5) +
           " 0 rlineto \n0 5 rlineto \nclosepath \n" + rgb + " setrgbcolor \nfill \ngrestore \n";
}

} // namespace

class PsContract : public ::testing::Test {
protected:
    void SetUp() override { reportfixture::UseProgramFonts(); }
};

TEST_F(PsContract, EveryPageHasOneSetupMarkerAndEndsWithTheCountedPageMarker) {
    // Texts that look like markers must not become markers.
    const QByteArray ps = PsWriter().Write(
        Document(3, QSizeF(300, 200), QStringLiteral("%%EndPageSetup LH\r\n(%%[Page: 1]%%) \\ ( ) Süd €")));

    EXPECT_EQ(ps.count("%%EndPageSetup"), 3);
    EXPECT_EQ(CountPages(ps), 3);
    for (int n = 1; n <= 3; ++n) {
        const QByteArray marker = "LH\r\n(%%[Page: " + QByteArray::number(n) + "]%%) pop\r\n";
        EXPECT_EQ(ps.count(marker), 1) << n;
        // The page's set-up marker comes before its end marker, after the previous page's.
        const qsizetype end = ps.indexOf(marker);
        const qsizetype setup = ps.lastIndexOf("%%EndPageSetup", end);
        EXPECT_GT(setup, n == 1 ? 0 : ps.indexOf("(%%[Page: " + QByteArray::number(n - 1) + "]%%)"));
    }
    EXPECT_EQ(ps.count("(%%[Page: 4]%%)"), 0);
}

TEST_F(PsContract, OutputIsSevenBitAsciiWithCrLfLineEnds) {
    const QByteArray ps =
        PsWriter().Write(Document(2, QSizeF(300, 200), QStringLiteral("Grüße aus Łódź – 5 €")));
    for (qsizetype i = 0; i < ps.size(); ++i) {
        const uchar c = uchar(ps[i]);
        ASSERT_LT(c, 128) << "byte " << i;
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && ps[i - 1] == '\r') << "LF without CR at " << i;
        }
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < ps.size() && ps[i + 1] == '\n') << "CR without LF at " << i;
        }
    }
    EXPECT_TRUE(ps.startsWith("%!PS-Adobe-3.0\r\n"));
    EXPECT_TRUE(ps.endsWith("%%EOF\r\n"));
}

TEST_F(PsContract, CharactersBeyondLatin1PrintAndAreFoundInThePdf) {
    QTemporaryDir dir;
    const QString pdf = reportfixture::ToPdf(
        dir, QStringLiteral("text"),
        PsWriter().Write(Document(1, QSizeF(300, 200), QStringLiteral("Łódź – 5 € (Süd)"))));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdfprobe::Text(pdf).contains(QStringLiteral("Łódź – 5 € (Süd)")))
        << pdfprobe::Text(pdf).toStdString();
}

// The title of the PDF is the title given, every character of it, without
// the quoting of the PostScript string it travels in.
TEST_F(PsContract, ThePdfsTitleIsTheTitleItself) {
    QTemporaryDir dir;
    const struct {
        QString given, shown;
    } cases[] = {
        {QStringLiteral("Lumetra Hbf_Gleis 1, B.pdf"), QStringLiteral("Lumetra Hbf_Gleis 1, B.pdf")},
        {QStringLiteral("Süd (Gleis 1\\2) – 5 €.pdf"), QStringLiteral("Süd (Gleis 1\\2) – 5 €.pdf")},
        {QString(), QStringLiteral("Korvanex")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        PrintSetup setup;
        setup.title = c.given;
        const QString pdf =
            reportfixture::ToPdf(dir, QStringLiteral("title%1").arg(++n), PsWriter(setup).Write(Document(1)));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(pdfprobe::Title(pdf), c.shown);
    }
}

TEST_F(PsContract, FragmentsAtBothMarkersLandWhereTheirConstantsSay) {
    QByteArray ps = PsWriter().Write(Document(2));

    // Background after the page set-up, as the post-processor inserts an EPS:
    // it redefines showpage and calls it, which must not end the page.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 50 20\r\n"
                           "0 0.6 0 setrgbcolor 0 0 50 20 rectfill\r\nshowpage\r\n";
    const QByteArray background =
        " \n\n\n %% VALDERN EPS IMPORT START \n gsave \n 72 2.54 div dup scale \n"
        " 0 0 moveto \n 10 100 translate \n 1 1 scale \n 180 rotate \n -1 1 scale \n"
        " /showpage { } def \n %%EPS \n \n" +
        eps + "\n\n %% EPS \n grestore \n showpage \n %%EOF \n %% VALDERN EPS IMPORT ENDE \n";
    ps = reportfixture::InsertAfterPageSetup(ps, background);
    // Car marks before the end of page 2 only: a red and a blue half.
    ps = reportfixture::InsertBeforePageEnd(ps, 2, ClassBoxFragment(100, 60, 20, "1 0 0"));
    ps = reportfixture::InsertBeforePageEnd(ps, 2,
                                            " gsave \n 72 2.54 div dup scale \nnewpath \n110 49.25 moveto "
                                            "\n0 -5 rlineto \n9.1 0 rlineto \n0 5 rlineto \n"
                                            "closepath \n0 0 1 setrgbcolor \nfill \ngrestore \n");

    QTemporaryDir dir;
    const QString pdf = reportfixture::ToPdf(dir, QStringLiteral("fragments"), ps);
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_EQ(pdfprobe::PageCount(pdf), 2) << "LH must end each page although showpage was redefined";

    const double dpi = 200;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QImage image = pdfprobe::Render(pdf, int(dpi), page);
        // EPS (0..50, 0..20) after translate (10, 100), rotated and mirrored:
        // x 10..60 units, y 80..100 units (y downwards).
        const QRectF green = MmBox(pdfprobe::BoxOf(image, qRgb(0, 153, 0), 40), dpi);
        EXPECT_NEAR(green.left(), 10 * kUnitMm, 0.5);
        EXPECT_NEAR(green.right(), 60 * kUnitMm, 0.5);
        EXPECT_NEAR(green.top(), 80 * kUnitMm, 0.5);
        EXPECT_NEAR(green.bottom(), 100 * kUnitMm, 0.5);
        const QRect red = pdfprobe::BoxOf(image, qRgb(255, 0, 0), 40);
        if (page == 1) {
            EXPECT_TRUE(red.isNull());
            continue;
        }
        // Class box: x 100..110, y from 60 - 10.75 - 5 to 60 - 10.75.
        const QRectF r = MmBox(red, dpi);
        EXPECT_NEAR(r.left(), 100 * kUnitMm, 0.5);
        EXPECT_NEAR(r.right(), 110 * kUnitMm, 0.5);
        EXPECT_NEAR(r.top(), 44.25 * kUnitMm, 0.5);
        EXPECT_NEAR(r.bottom(), 49.25 * kUnitMm, 0.5);
        // The blue half lies right of it (the report's own blue rectangle is far below).
        const QRectF b = MmBox(
            pdfprobe::BoxOf(image.copy(0, 0, image.width(), int(100 / 25.4 * dpi)), qRgb(0, 0, 255), 40),
            dpi);
        EXPECT_NEAR(b.left(), 110 * kUnitMm, 0.5);
        EXPECT_NEAR(b.right(), 119.1 * kUnitMm, 0.5);
    }
}

TEST_F(PsContract, PrintScaleShrinksTheReportButNotTheFragmentUnits) {
    PrintSetup setup;
    setup.scalePercent = 50;
    setup.paperSize = QSizeF(200, 150);
    DisplayDocument doc;
    DisplayPage page = Page(1, QSizeF(400, 300));
    page.items.push_back(DisplayItem::FilledRect(QRectF(100, 100, 60, 40), QColor(0, 0, 255)));
    doc.pages.push_back(page);
    QByteArray ps = PsWriter(setup).Write(doc);
    ps = reportfixture::InsertBeforePageEnd(ps, 1, ClassBoxFragment(100, 60, 20, "1 0 0"));

    QTemporaryDir dir;
    const QString pdf = reportfixture::ToPdf(dir, QStringLiteral("scaled"), ps);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_NEAR(pdfprobe::PageSizePoints(pdf).width(), 200 * 72 / 25.4, 0.5);
    const QImage image = pdfprobe::Render(pdf, 200);
    const QRectF blue = MmBox(pdfprobe::BoxOf(image, qRgb(0, 0, 255), 40), 200);
    EXPECT_NEAR(blue.left(), 50, 0.5);
    EXPECT_NEAR(blue.top(), 50, 0.5);
    EXPECT_NEAR(blue.width(), 30, 0.5);
    const QRectF red = MmBox(pdfprobe::BoxOf(image, qRgb(255, 0, 0), 40), 200);
    EXPECT_NEAR(red.left(), 100 * kUnitMm, 0.5);
    EXPECT_NEAR(red.top(), 44.25 * kUnitMm, 0.5);
}

TEST_F(PsContract, InsertedPictogramFontDrawsItsGlyphsOnEveryPage) {
    QByteArray ps = PsWriter().Write(Document(2));
    // The font file goes in before the end of page 1, its lines joined by CR LF.
    QByteArray font = reportfixture::ReadFile(reportfixture::PictogramFontFile());
    ASSERT_FALSE(font.isEmpty()) << "REVIVoraza.pfa is staged into the program folder by the build";
    font.replace("\r\n", "\n");
    font.replace("\n", "\r\n");
    ps = reportfixture::InsertBeforePageEnd(ps, 1, font);
    // A large pictogram as the car marks draw it: box corner (bx, y - 11.5),
    // glyph at (bx, y - 11.5) in size 3.5, upright through "180 rotate -1 1 scale".
    auto glyph = [](const char* letter, double x, double y) {
        return QByteArray(
                   " gsave \n 72 2.54 div dup scale \n/REVIVoraza findfont \n3.5 scalefont \nsetfont \n"
                   "0 0 0 setrgbcolor \n") +
               PsWriter::Number(x) + ' ' + PsWriter::Number(y - 11.5) +
               " moveto \n 180 rotate \n -1 1 scale \n(" + letter + ") show \n grestore \n";
    };
    ps = reportfixture::InsertBeforePageEnd(ps, 1, glyph("A", 150, 100) + glyph("Z", 160, 100));
    ps = reportfixture::InsertBeforePageEnd(ps, 2, glyph("p", 150, 100));

    QTemporaryDir dir;
    const QString pdf = reportfixture::ToPdf(dir, QStringLiteral("pictograms"), ps);
    ASSERT_FALSE(pdf.isEmpty());
    const double dpi = 300, px = dpi / 25.4;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QImage image = pdfprobe::Render(pdf, int(dpi), page);
        // The glyph cell: x 150..153.5 units, from the baseline 88.5 up by 3.5 units.
        const QRect cell(int(149 * kUnitMm * px), int(84 * kUnitMm * px), int(5.5 * kUnitMm * px),
                         int(5.5 * kUnitMm * px));
        const QRectF ink = MmBox(pdfprobe::InkBox(image, cell), dpi);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), 150 * kUnitMm - 0.3);
        EXPECT_LE(ink.right(), 153.5 * kUnitMm + 0.3);
        EXPECT_LE(ink.bottom(), 88.5 * kUnitMm + 0.3) << "the glyph stands on its baseline, upright";
        EXPECT_GT(ink.height(), 2.0) << "a pictogram, not a dot";
    }
    // Page 1 shows two different glyphs side by side.
    const QImage first = pdfprobe::Render(pdf, int(dpi), 1);
    const QImage a = first.copy(int(150 * kUnitMm * px), int(84 * kUnitMm * px), int(3.5 * kUnitMm * px),
                                int(4.5 * kUnitMm * px));
    const QImage z = first.copy(int(160 * kUnitMm * px), int(84 * kUnitMm * px), int(3.5 * kUnitMm * px),
                                int(4.5 * kUnitMm * px));
    EXPECT_NE(a, z);
}

TEST_F(PsContract, ArialIsDefinedForFragmentsAndTakesLatin1ReEncoding) {
    // A document without any Arial text still defines /Arial for the fragments.
    DisplayDocument doc;
    DisplayPage page = Page(1, QSizeF(300, 200));
    page.items.push_back(DisplayItem::FilledRect(QRectF(10, 10, 10, 10), Qt::black));
    doc.pages.push_back(page);
    QByteArray ps = PsWriter().Write(doc);
    // The extra destination of a car, as the marks write it: 8-bit text in a
    // font re-encoded to ISO Latin 1.
    const QByteArray fragment =
        " gsave \n 72 2.54 div dup scale \n/Arial findfont \ndup length dict begin  \n"
        "{def} forall \n/Encoding ISOLatin1Encoding def \ncurrentdict \nend  \n"
        "/Arial-ISOLatin1 exch definefont \n3 scalefont \nsetfont \n0 0 0 setrgbcolor \n"
        "100 80 moveto \n 180 rotate \n -1 1 scale \n(M\xfc"
        "nchen Stra\xdf"
        "e) show \n grestore \n"
        " gsave \n 72 2.54 div dup scale \n/Arial findfont \n3 scalefont \nsetfont \n"
        "100 100 moveto \n 180 rotate \n -1 1 scale \n(1234) show \n grestore \n";
    ps = reportfixture::InsertBeforePageEnd(ps, 1, fragment);

    QTemporaryDir dir;
    const QString ps2 = dir.filePath(QStringLiteral("arial.ps"));
    reportfixture::WriteFile(ps2, ps);
    const QString pdf = dir.filePath(QStringLiteral("arial.pdf"));
    const GhostscriptResult r = Ghostscript::ConvertToPdf(ps2, pdf);
    ASSERT_TRUE(r.ok) << r.log.toStdString();
    EXPECT_FALSE(r.log.contains(QStringLiteral("substitut"), Qt::CaseInsensitive))
        << "Arial must come from the file, not from a substitute: " << r.log.toStdString();
    const QString text = pdfprobe::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("München Straße"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1234"))) << text.toStdString();
}

TEST_F(PsContract, ConcatenatedFilesStaySelfContained) {
    QByteArray first = PsWriter().Write(Document(2, QSizeF(300, 200), QStringLiteral("erste Datei")));
    // The first file's fragments redefine showpage for good.
    first = reportfixture::InsertAfterPageSetup(first, " /showpage { } def \n");
    const QByteArray second = PsWriter().Write(Document(1, QSizeF(300, 200), QStringLiteral("zweite Datei")));

    QTemporaryDir dir;
    const QString pdf = reportfixture::ToPdf(dir, QStringLiteral("joined"), first + second);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfprobe::PageCount(pdf), 3);
    const QString text = pdfprobe::Text(pdf);
    EXPECT_EQ(text.count(QStringLiteral("erste Datei")), 2);
    EXPECT_EQ(text.count(QStringLiteral("zweite Datei")), 1);
}

TEST_F(PsContract, TextWidthsOfTheMeasuringServiceAreThoseOfTheEmbeddedFonts) {
    const struct {
        TextFont font;
        const char* text;
    } cases[] = {
        {TextFont{QStringLiteral("Arial"), 10}, "Wagenreihungsplan Gleis 5"},
        {TextFont{QStringLiteral("ZA Vuve Zeze"), 14, true}, "Köln Hbf über Düsseldorf"},
        {TextFont{QStringLiteral("RI Deza Vozar"), 38, false, true}, "Coach sequence indicator"},
        {TextFont{QStringLiteral("ZR"), 13}, "ABCZefhs<>"},
    };
    DisplayDocument doc;
    DisplayPage page = Page(1, QSizeF(300, 200));
    for (const auto& c : cases)
        page.items.push_back(DisplayItem::TextItem(QPointF(10, 10), c.font, QString::fromUtf8(c.text)));
    doc.pages.push_back(page);
    QByteArray ps = PsWriter().Write(doc);
    // Ask the interpreter for the widths in the defined fonts at 100 units.
    ps.replace("%%Trailer", "");
    QByteArray query;
    for (const auto& c : cases) {
        const FontFace* face = FontMap::Instance().Face(c.font);
        ASSERT_NE(face, nullptr);
        query += "/" + face->postScriptName.toLatin1() + " findfont 100 scalefont setfont " +
                 PsWriter::StringLiteral(QString::fromUtf8(c.text)) + " stringwidth pop ==\n";
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("widths.ps"));
    reportfixture::WriteFile(file, ps + query);
    const GhostscriptResult r = Ghostscript::Run(
        {QStringLiteral("gs"), QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
         QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), file});
    ASSERT_TRUE(r.ok) << r.log.toStdString();
    QStringList numbers;
    for (const QString& line : r.log.split(QLatin1Char('\n')))
        if (QRegularExpression(QStringLiteral("^[0-9.]+$")).match(line.trimmed()).hasMatch())
            numbers << line.trimmed();
    ASSERT_EQ(numbers.size(), 4) << r.log.toStdString();
    for (int i = 0; i < 4; ++i) {
        TextFont at100 = cases[i].font;
        at100.pointSize = 100;
        EXPECT_NEAR(TextMeasure::Instance().WidthPoints(at100, QString::fromUtf8(cases[i].text)),
                    numbers[i].toDouble(), numbers[i].toDouble() * 1e-4)
            << cases[i].text << " (the interpreter keeps advances in fixed point)";
    }
}

// A fragment lands where the report drew when it is placed at the report's
// millimetres times the print scale, in units of 1.2 mm: the scale acts on
// the report only, the fragments' units stay. (The post-processor's own row
// constants of each poster width used to stand for this; they matched the
// report at one scale each.)
TEST_F(PsContract, FragmentsAtTheReportsMillimetresTimesTheScaleMeetTheReport) {
    for (const double scale : {100.0, 98.0, 297.0 / 1065 * 100}) {
        SCOPED_TRACE(scale);
        DisplayDocument doc;
        DisplayPage page = Page(1, QSizeF(400, 200));
        // Three train rows of the narrow header: from 5 + 36 mm, 26.5 mm high.
        const double top = 5 + 36;
        for (int k = 0; k < 3; ++k)
            page.items.push_back(DisplayItem::FilledRect(QRectF(20, top + 26.5 * k, 300, 26.5),
                                                         k % 2 ? QColor(0, 0, 255) : QColor(0, 255, 0)));
        doc.pages.push_back(page);
        PrintSetup setup;
        setup.scalePercent = scale;
        QByteArray ps = PsWriter(setup).Write(doc);
        const double s = scale / 100;
        // A picture of 4 x 2 units whose lower edge is 2 mm above the bottom
        // of row k, its left edge at 40 + 30 k mm of the report.
        const auto units = [s](double reportMm) { return reportMm * s / kUnitMm; };
        for (int k = 1; k <= 3; ++k)
            ps = reportfixture::InsertBeforePageEnd(
                ps, 1,
                "\n %% VALDERN EPS WAGENGRAFIK IMPORT START \n gsave \n 72 2.54 div dup scale \n 0 0 moveto "
                "\n " +
                    PsWriter::Number(units(40 + 30 * k)) + ' ' + PsWriter::Number(units(top + 26.5 * k - 2)) +
                    " translate \n 1 1 scale \n 180 rotate \n -1 1 scale \n /showpage { } def \n %%EPS \n"
                    "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 4 2\r\n1 0 0 setrgbcolor 0 0 4 2 "
                    "rectfill\r\n"
                    "showpage\r\n\n %% EPS \n grestore \n showpage \n %%EOF \n %% VALDERN EPS IMPORT ENDE "
                    "\n");
        QTemporaryDir dir;
        const QString pdf = reportfixture::ToPdf(dir, QStringLiteral("rows"), ps);
        ASSERT_FALSE(pdf.isEmpty());
        const double dpi = 300;
        const QImage image = pdfprobe::Render(pdf, int(dpi));
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const double x = (40 + 30 * k) * s;
            const QRect column(int((x + 0.1) / 25.4 * dpi), 0, int(2 / 25.4 * dpi), image.height());
            const QRect red = pdfprobe::BoxOf(image.copy(column), qRgb(255, 0, 0), 60);
            ASSERT_FALSE(red.isNull());
            const double bottom = (red.bottom() + 1) / dpi * 25.4;
            // 2 mm of the report above the bottom of row k as printed.
            EXPECT_NEAR(bottom, (top + 26.5 * k - 2) * s, 0.3);
            // The picture keeps its size in units: 2 units high.
            EXPECT_NEAR((red.height()) / dpi * 25.4, 2 * kUnitMm, 0.3);
        }
    }
}

TEST_F(PsContract, WritingAFileReportsFailuresInsteadOfLosingText) {
    QTemporaryDir dir;
    QString error;
    EXPECT_TRUE(PsWriter::MissingFonts(Document(1)).isEmpty());
    EXPECT_TRUE(PsWriter().WriteFile(Document(1), dir.filePath(QStringLiteral("gut.ps")), &error))
        << error.toStdString();
    EXPECT_FALSE(PsWriter().WriteFile(Document(1), dir.filePath(QStringLiteral("fehlt/x.ps")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("kann nicht geschrieben werden"))) << error.toStdString();
}

// Numbers carry at most four decimals, rounded half away from zero also
// where the value lies exactly between two (multiples of 1/32), without
// trailing zeros, exponent or a negative zero.
TEST(PsNumbers, FourDecimalsRoundedHalfAwayFromZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {2, "2"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333"},
        {2.0 / 3, "0.6667"},
        {0.03125, "0.0313"},
        {-0.03125, "-0.0313"},
        {1.15625, "1.1563"},
        {0.00005, "0.0001"},
        {0.000049, "0"},
        {-0.00001, "0"},
        {1e6, "1000000"},
        {12345.67891, "12345.6789"},
        {1e21, "1000000000000000000000"},
        {std::nan(""), "0"},
        {HUGE_VAL, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PsWriter::Number(c.value), QByteArray(c.text)) << c.value;
}

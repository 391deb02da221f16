/*
 * Prints a small report whose bands are filled by callbacks, turns it into a PDF and checks page
 * count, paper size, text and the places of coloured shapes. The callbacks advance counters while
 * Print() runs, so the row data, the band heights and the expected millimetres in the test depend
 * on one another. Colours serve as markers: red finds the second train row, green the group footer
 * and magenta the page footer.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "common/PdfProbe.h"
#include "platform/TextMeasure.h"
#include "platform/report/PsWriter.h"
#include "platform/report/RasterWriter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFixture.h"

using namespace kvx;

namespace {

// A small poster-like report: a header band, three train rows with labels
// and shapes, a group footer and a page footer.
struct TestReport {
    Report report;
    // Index of the next train row, advanced by the train band's callback. Nothing resets it, so a
    // second Print() on the same object would start at 3 and find no rows.
    int row = 0;
    QStringList times{QStringLiteral("07:05"), QStringLiteral("08:15"), QStringLiteral("09:25")};
    QStringList destinations{QStringLiteral("Köln Hbf"), QStringLiteral("Süd-Tor"),
                             QStringLiteral("Straße 5")};

    TestReport() {
        report.SetPageSize(297, 210);
        report.SetMargins(10, 10, 20, 20);
        ReportBand* header = report.AddBand(BandType::SubDetail, QStringLiteral("header"));
        header->SetHeight(30);
        int headers = 0;
        // The counter lives inside the lambda, hence mutable. The first call sees 0 and asks for a
        // header, the next sees 1 and ends the band.
        header->OnNeedData = [headers](ReportBand&, bool& more) mutable { more = headers++ == 0; };
        auto* title = header->Add<ReportLabel>(QStringLiteral("title"));
        title->SetFont(TextFont{QStringLiteral("RI Deza Vozar"), 24});
        title->SetAutoSize(true);
        title->SetText(QStringLiteral("Wagenreihungsplan"));
        title->SetLeft(0);
        title->SetTop(2);
        auto* bar = header->Add<ReportShape>(QStringLiteral("bar"));
        // 257 mm is the full width between the margins: 297 - 20 - 20.
        bar->SetBounds(0, 20, 257, 9);
        bar->SetBrushColor(QColor(200, 200, 200));
        bar->SetPenColor(QColor());

        ReportBand* train = report.AddBand(BandType::SubDetail, QStringLiteral("train"), header);
        train->SetHeight(20);
        auto* time = train->Add<ReportLabel>(QStringLiteral("time"));
        time->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 20});
        time->SetAutoSize(true);
        time->SetBounds(2, 2, 10, 10);
        auto* dest = train->Add<ReportLabel>(QStringLiteral("dest"));
        dest->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 14, true});
        dest->SetAutoSize(true);
        dest->SetBounds(120, 3, 10, 10);
        auto* car = train->Add<ReportShape>(QStringLiteral("car"));
        car->SetPenColor(QColor());
        car->SetBrushColor(Qt::red);
        car->SetBounds(50, 5, 30, 8);
        auto* line = train->Add<ReportShape>(QStringLiteral("line"));
        line->SetKind(ShapeKind::HorizontalLine);
        line->SetBounds(0, 0, 257, 0.5);
        line->SetPenWidth(0.5);
        // Captures this, so a TestReport must stay where it was built: a copy's callback would
        // still read and advance the row of the original.
        train->OnNeedData = [this, time, dest, car](ReportBand&, bool& more) {
            // The limit has to match the length of times and destinations. Returning early keeps
            // index 3 from being read.
            more = row < 3;
            if (!more)
                return;
            time->SetText(times[row]);
            // Set anew for each row, which also replaces the red given at construction.
            dest->SetText(destinations[row]);
            // Only the second row has its red car; the others are blue.
            car->SetBrushColor(row == 1 ? QColor(Qt::red) : QColor(Qt::blue));
            ++row;
        };
        ReportBand* footer = report.AddBand(BandType::GroupFooter, QStringLiteral("footer"));
        footer->SetHeight(10);
        // Ties the footer to the train rows, so that it follows the last of them instead of
        // standing on its own.
        train->SetFooterBand(footer);
        auto* strip = footer->Add<ReportShape>();
        strip->SetBounds(0, 2, 257, 6);
        strip->SetBrushColor(QColor(0, 150, 0));
        strip->SetPenColor(QColor());

        ReportBand* legend = report.AddBand(BandType::PageFooter, QStringLiteral("legend"));
        legend->SetHeight(15);
        auto* key = legend->Add<ReportLabel>();
        key->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 11});
        key->SetAutoSize(true);
        key->SetText(QStringLiteral("Zeichenerklärung"));
        auto* glyph = legend->Add<ReportLabel>();
        glyph->SetFont(TextFont{QStringLiteral("ZR"), 16, false, false, false, Qt::magenta});
        glyph->SetAutoSize(true);
        // No top is set here; the baseline expected in the test takes the label to start at the
        // upper edge of the legend band.
        glyph->SetLeft(60);
        glyph->SetText(QStringLiteral("T"));
    }
};

} // namespace

class PosterReport : public ::testing::Test {
protected:
    // Runs before the test body, and so before TestReport creates its labels and their fonts.
    void SetUp() override { reportfixture::UseProgramFonts(); }
};

TEST_F(PosterReport, TestReportBecomesPdfWithShapesWhereTheyBelongAndItsText) {
    TestReport t;
    const DisplayDocument doc = t.report.Print();
    // The bands need 30 + 3 x 20 + 10 + 15 = 115 mm of the 190 mm between the margins, so a second
    // page would mean a wrong break or a callback that did not stop.
    ASSERT_EQ(doc.pages.size(), 1u);

    QTemporaryDir dir;
    const QByteArray ps = PsWriter().Write(doc);
    // Saved before the conversion, so the PostScript is still there to look at when the conversion
    // fails. The PDF itself goes away with the temporary directory.
    if (qEnvironmentVariableIsSet("KVX_KEEP_OUTPUT"))
        reportfixture::WriteFile(QStringLiteral("/tmp/poster-test.ps"), ps);
    const QString pdf = reportfixture::ToPdf(dir, QStringLiteral("poster"), ps);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfprobe::PageCount(pdf), 1);
    const QSizeF paper = pdfprobe::PageSizePoints(pdf);
    // PDF sizes are in points, 72 to the inch: 297 mm gives about 841.9 and 210 mm about 595.3.
    EXPECT_NEAR(paper.width(), 297 * 72 / 25.4, 0.5);
    EXPECT_NEAR(paper.height(), 210 * 72 / 25.4, 0.5);

    const QString text = pdfprobe::Text(pdf);
    for (const char* expected : {"Wagenreihungsplan", "07:05", "08:15", "09:25", "Köln Hbf", "Süd-Tor",
                                 "Straße 5", "Zeichenerklärung"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " not in:\n"
                                                                << text.toStdString();

    // The red car of row 2: page x = margin 20 + 50; y = margin 10 + header 30
    // + one row 20 + 5.
    const double dpi = 200, px = dpi / 25.4;
    const QImage page = pdfprobe::Render(pdf, int(dpi));
    const QRect red = pdfprobe::BoxOf(page, qRgb(255, 0, 0), 60);
    ASSERT_FALSE(red.isNull());
    // Car bounds of 50, 5, 30, 8 give x from 70 to 100 and y from 65 to 73 mm. A red left over in
    // the first row would start at 45 mm instead.
    EXPECT_NEAR(red.left() / px, 70.0, 0.5);
    EXPECT_NEAR(red.top() / px, 65.0, 0.5);
    EXPECT_NEAR((red.right() + 1) / px, 100.0, 0.5);
    EXPECT_NEAR((red.bottom() + 1) / px, 73.0, 0.5);
    // The group footer strip after the third row, the page footer at the bottom.
    const QRect green = pdfprobe::BoxOf(page, qRgb(0, 150, 0), 40);
    // Top margin, header, three rows of 20 and the strip's own offset of 2 add up to 102 mm.
    EXPECT_NEAR(green.top() / px, 10 + 30 + 60 + 2, 0.5);
    const QRect marker = pdfprobe::BoxOf(page, qRgb(255, 0, 255), 60);
    // The glyph "T" stands on the baseline of its label in the page footer.
    const double baseline =
        210 - 10 - 15 + TextMeasure::Instance().AscentMm(TextFont{QStringLiteral("ZR"), 16});
    // The legend band begins at 210 - 10 - 15 = 185 mm, and the font's ascent leads from there
    // down to the baseline. The added pixel turns the last inked row into the lower edge of the
    // ink.
    EXPECT_NEAR((marker.bottom() + 1) / px, baseline, 0.5) << "the legend glyph stands in the page footer";
    if (qEnvironmentVariableIsSet("KVX_KEEP_OUTPUT"))
        page.save(QStringLiteral("/tmp/poster-test.png"));
}

/*
 * Builds one page that mixes shapes, a stretched picture and text, then draws it along two routes
 * and compares the images. One route writes PostScript, converts it to PDF and renders that; the
 * other paints the same DisplayPage straight to an image. Both start from the same finished
 * layout, so a difference comes from the drawing and not from the placing. The checks go from
 * coarse to fine: image size, colour boxes, title ink, then single pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "common/PdfProbe.h"
#include "platform/report/PsWriter.h"
#include "platform/report/RasterWriter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFixture.h"

using namespace kvx;

namespace {

// One page with every kind of drawing in distinct colours.
DisplayPage SamplePage() {
    Report report;
    report.SetPageSize(200, 120);
    // The first two values are vertical margins, the last two horizontal. An item at (140, 40) in
    // the band therefore lands at (150, 45) on the page, which the picture check below counts on.
    report.SetMargins(5, 5, 10, 10);
    ReportBand* band = report.AddBand(BandType::SubDetail, QStringLiteral("band"));
    band->SetHeight(100);
    auto* red = band->Add<ReportShape>();
    red->SetBounds(5, 5, 40, 15);
    red->SetBrushColor(QColor(255, 0, 0));
    red->SetPenColor(QColor());
    auto* framed = band->Add<ReportShape>();
    framed->SetBounds(60, 5, 30, 20);
    framed->SetBrushColor(QColor(0, 200, 0));
    framed->SetPenColor(QColor(0, 0, 255));
    framed->SetPenWidth(1.5);
    auto* circle = band->Add<ReportShape>();
    circle->SetKind(ShapeKind::Ellipse);
    circle->SetBounds(110, 5, 20, 20);
    circle->SetBrushColor(QColor(255, 0, 255));
    circle->SetPenColor(QColor());
    auto* line = band->Add<ReportShape>();
    line->SetKind(ShapeKind::HorizontalLine);
    line->SetBounds(5, 30, 170, 2);
    line->SetPenColor(QColor(0, 255, 255));
    line->SetPenWidth(1);
    // A picture stretched into its box: orange with a blue right half.
    QImage picture(40, 20, QImage::Format_RGB32);
    // A new QImage of this size has undefined pixels, so the fill comes before the blue half is
    // set. Stretched from 40 to 30 mm, a column is 0.75 mm wide, so the colours meet 15 mm into
    // the box, at 165 mm on the page.
    picture.fill(QColor(255, 128, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    auto* image = band->Add<ReportImage>();
    image->SetPicture(picture);
    image->SetStretch(true);
    image->SetBounds(140, 40, 30, 12);
    const struct {
        const char* family;
        double size;
        bool bold;
        const char* text;
        QColor colour;
        double top;
    } texts[] = {
        {"Arial", 18, false, "Wagenreihungsplan", QColor(0, 0, 0), 40},
        {"ZA Vuve Zeze", 14, true, "Köln Hbf – Süd", QColor(128, 0, 0), 55},
        {"ZR", 20, false, "ABCZq>", QColor(0, 0, 128), 70},
    };
    // The texts need UTF-8 because the en dash does not exist in Latin-1; the family names are
    // plain ASCII.
    for (const auto& t : texts) {
        auto* label = band->Add<ReportLabel>();
        label->SetFont(TextFont{QString::fromLatin1(t.family), t.size, t.bold, false, false, t.colour});
        label->SetAutoSize(true);
        label->SetText(QString::fromUtf8(t.text));
        label->SetLeft(5);
        label->SetTop(t.top);
    }
    return report.Print().pages.at(0);
}

} // namespace

TEST(BackendAgreement, PainterAndPostScriptDrawTheSameListAtTheSamePlaces) {
    // Comes before SamplePage, since the auto-sized labels are laid out with the fonts in use at
    // that moment.
    reportfixture::UseProgramFonts();
    const DisplayPage page = SamplePage();
    DisplayDocument doc;
    doc.pages.push_back(page);
    const int dpi = 100;

    // Deletes its contents when it goes out of scope, so it has to outlive the rendering of the
    // PDF.
    QTemporaryDir dir;
    const QString pdf = reportfixture::ToPdf(dir, QStringLiteral("agree"), PsWriter().Write(doc));
    ASSERT_FALSE(pdf.isEmpty());
    const QImage fromPdf = pdfprobe::Render(pdf, dpi);
    const QImage fromPainter = RasterWriter::Render(page, dpi);
    // Fatal on purpose: the pixel loop at the end takes its bounds from fromPdf but reads both
    // images at the same coordinates.
    ASSERT_EQ(fromPdf.size(), fromPainter.size());

    // Every colour stands in the same box in both (within one pixel, 0.25 mm).
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 255), qRgb(255, 0, 255),
                        qRgb(0, 255, 255), qRgb(128, 0, 0), qRgb(0, 0, 128), qRgb(255, 128, 0)}) {
        SCOPED_TRACE(QColor(colour).name().toStdString());
        const QRect a = pdfprobe::BoxOf(fromPdf, colour, 50), b = pdfprobe::BoxOf(fromPainter, colour, 50);
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull());
        EXPECT_NEAR(a.left(), b.left(), 1);
        EXPECT_NEAR(a.top(), b.top(), 1);
        EXPECT_NEAR(a.right(), b.right(), 1);
        EXPECT_NEAR(a.bottom(), b.bottom(), 1);
    }
    // The picture's orange half: 15 x 12 mm at (150, 45) of the page.
    const QRect orange = pdfprobe::BoxOf(fromPdf, qRgb(255, 128, 0), 50);
    EXPECT_NEAR(orange.left() * 25.4 / dpi, 150, 0.5);
    EXPECT_NEAR(orange.top() * 25.4 / dpi, 45, 0.5);
    // QRect::right() is the last pixel inside the box, so one is added to get the outer edge.
    EXPECT_NEAR((orange.right() + 1) * 25.4 / dpi, 165, 0.5);
    // The black title: the same ink box.
    const QRect titleArea(0, int(44 / 25.4 * dpi), fromPdf.width(), int(14 / 25.4 * dpi));
    // At 100 dpi the strip covers rows 173 to 227, about 44 to 58 mm. The title starts at 45 mm,
    // and the strip ends before the second label at 60 mm.
    const QRect a = pdfprobe::InkBox(fromPdf, titleArea, 100),
                b = pdfprobe::InkBox(fromPainter, titleArea, 100);
    EXPECT_NEAR(a.left(), b.left(), 1);
    EXPECT_NEAR(a.right(), b.right(), 1);
    EXPECT_NEAR(a.top(), b.top(), 1);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1);

    // And pixel by pixel the pictures differ only along edges.
    int differing = 0;
    for (int y = 0; y < fromPdf.height(); ++y)
        for (int x = 0; x < fromPdf.width(); ++x) {
            const QRgb p = fromPdf.pixel(x, y), q = fromPainter.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 150)
                ++differing;
        }
    // The limit is one percent of the page by integer division: about 787 x 472 pixels allow some
    // 3700 that differ by more than 150, summed over the three channels.
    EXPECT_LT(differing, fromPdf.width() * fromPdf.height() / 100) << differing << " pixels differ";
}

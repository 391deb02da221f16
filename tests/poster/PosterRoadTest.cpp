#include <gtest/gtest.h>

#include <QImage>

#include "common/PdfProbe.h"
#include "platform/report/Report.h"
#include "poster/PostScriptTestSupport.h"

using namespace kvxtest;

// The whole road of a poster: a report printed on the program's PostScript
// printer into its port file, post-processed with background, car picture,
// class box, pictograms and position marker, converted into a PDF - and the
// raster of that PDF shows each element where the poster geometry puts it.

namespace {

constexpr double kUnitMm = 1.2; // one unit of the fragments on the paper
constexpr double kDpi = 100;
constexpr double kPxPerMm = kDpi / 25.4;

// A narrow-header poster 1065 mm wide: top margin 5, header band 36 mm,
// train rows of 26.5 mm, as the report prints a track.
struct PosterReport {
    kvx::Report report;
    const TVLTrack& track;
    int row = 0;
    // Where the train rows were printed, as the poster report notes them.
    std::vector<TVLPrintedReport::Row> rows;

    explicit PosterReport(const TVLTrack& t) : track(t) {
        report.SetPageSize(1065, 300);
        report.SetMargins(5, 10, 20, 20);
        kvx::ReportBand* header = report.AddBand(kvx::BandType::SubDetail, QStringLiteral("header"));
        header->SetHeight(36);
        int headers = 0;
        header->OnNeedData = [headers](kvx::ReportBand&, bool& more) mutable { more = headers++ == 0; };
        auto* title = header->Add<kvx::ReportLabel>(QStringLiteral("title"));
        title->SetFont(kvx::TextFont{QStringLiteral("RI Deza Vozar"), 24});
        title->SetAutoSize(true);
        title->SetText(QStringLiteral("Wagenreihungsplan"));
        // A black square over the background graphic.
        auto* square = header->Add<kvx::ReportShape>(QStringLiteral("square"));
        square->SetBounds(30, 15, 10, 10);
        square->SetBrushColor(Qt::black);
        square->SetPenColor(QColor());

        kvx::ReportBand* train = report.AddBand(kvx::BandType::SubDetail, QStringLiteral("train"), header);
        train->SetHeight(26.5);
        auto* time = train->Add<kvx::ReportLabel>(QStringLiteral("time"));
        time->SetFont(kvx::TextFont{QStringLiteral("ZA Vuve Zeze"), 32});
        time->SetAutoSize(true);
        time->SetBounds(2.6, 0, 10, 10);
        auto* line = train->Add<kvx::ReportShape>(QStringLiteral("line"));
        line->SetKind(kvx::ShapeKind::HorizontalLine);
        line->SetBounds(0, 0, 1025, 0.5);
        train->OnNeedData = [this, time](kvx::ReportBand&, bool& more) {
            more = row < static_cast<int>(track.Trains.size());
            if (more)
                time->SetText(track.Trains.at(row++)->Time);
        };
        train->AfterPrint = [this](kvx::ReportBand& band, bool printed) {
            if (printed)
                rows.push_back({track.Trains.at(row - 1).get(), report.PageCount(), report.LeftMargin(),
                                report.CurrentY() - band.Height(), band.Height()});
        };
    }
};

QRectF MmBox(const QRect& pixels) {
    return QRectF(pixels.left() / kPxPerMm, pixels.top() / kPxPerMm, (pixels.width()) / kPxPerMm,
                  (pixels.height()) / kPxPerMm);
}

} // namespace

class PosterRoad : public PostScriptTest {};

TEST_F(PosterRoad, ReportThroughPrinterAndPostProcessorToPdfWithEveryPieceInPlace) {
    AddCarPicture(QStringLiteral("Fernverkehr/IC_2Kl"), CarEps("1 0 0"));
    const QString background = WriteFileBytes(sandbox.TempFolder() + QStringLiteral("AdvertisingGraphic.EPS"),
                                              CarEps("0.6 1 0.6", 100, 20));
    Settings()->EPS_TOP = 100; // 30 mm below the paper's top on a 300 mm poster

    TrainList trains;
    for (int i = 0; i < 3; ++i) {
        WaggonList items;
        items.push_back(Car(i + 2, 7, QStringLiteral("2. Kl"), 2,
                            i == 0 ? QStringLiteral("Fernverkehr\\IC_2Kl") : QString(), {},
                            QStringLiteral("AQ")));
        trains.push_back(Train(i + 2, std::move(items)));
    }
    trains.front()->Waggons.front()->SetDiffDest(QStringLiteral("Köln (Süd)"));
    trains.front()->Waggons.front()->SetNo(QStringLiteral("12"));
    TVLTrack track(TVLTrack::Values{}, std::move(trains));

    // The printer and its port.
    VLPrinterToolBox* printer = &Printers();
    const QString port = sandbox.TempFolder() + QStringLiteral("Druck/poster.ps");
    const QString name = QStringLiteral("VODPrinterPS_tester");
    ASSERT_EQ(printer->AddLocalPort(port), 0);
    ASSERT_EQ(printer->AddPrinter(name, port), 0);
    PosterReport poster(track);
    kvx::PrintSetup setup;
    setup.scalePercent = 100;
    QString error;
    ASSERT_TRUE(printer->PrintDocument(name, poster.report.Print(), setup, &error)) << error.toStdString();

    // The job.
    TVLEPS* eps = &PostProcessor();
    const QString pdf = sandbox.TempFolder() + QStringLiteral("PDF/Lumetra_Gleis 5.pdf");
    QDir().mkpath(sandbox.TempFolder() + QStringLiteral("PDF"));
    eps->SetJobFiles(background, port, sandbox.TempFolder() + QStringLiteral("Druck/final.ps"), pdf,
                     QStringLiteral("0"));
    eps->PosterWidth = 1065;
    eps->PosterHeight = 300;
    eps->Scale = 100;
    eps->TrainsPerPage = 5;
    eps->LargeHeader = false;
    eps->PositionMarker = true;
    eps->SectionLetter.clear();
    eps->SectionPercentage = 50;
    eps->PositionLineColor = 0xFF0000; // blue
    eps->PositionLineWidth = 5;
    eps->Language = QStringLiteral("DE");
    eps->PrintedReport.CurrentTrack = &track;
    eps->PrintedReport.LeftMargin = 0;
    eps->PrintedReport.Rows = poster.rows;
    ASSERT_TRUE(eps->RunJob(false));
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_EQ(eps->PageCount, 1);
    EXPECT_FALSE(QFileInfo::exists(port));
    ASSERT_EQ(pdfprobe::PageCount(pdf), 1);
    const QString text = pdfprobe::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Wagenreihungsplan")));
    // The car's number (its extra destination is the report's, which this
    // report does not draw).
    EXPECT_TRUE(text.contains(QStringLiteral("12"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Köln (Süd)"))) << text.toStdString();

    const QImage page = pdfprobe::Render(pdf, int(kDpi));
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("KVX_KEEP_OUTPUT")) {
        page.save(QStringLiteral("/tmp/poster-road.png"));
        QFile::remove(QStringLiteral("/tmp/poster-road.pdf"));
        QFile::copy(pdf, QStringLiteral("/tmp/poster-road.pdf"));
    }
    const double tolerance = 0.6; // mm: a little over one pixel at 100 dpi

    // The car picture of train 1 stands on its car: the formation's first
    // column is 36 mm from the band's edge, the page's left margin 20 mm,
    // the car 22.8 mm wide; the picture's lower edge is the formation's top
    // margin (2.4 mm) above the bottom of the first train row (41 to 67.5
    // mm); the picture 56 points high at EPS_SCALE2 1 %.
    const double x = 20 + 36, base = 41 + 26.5 - 2.4;
    const double height = 56 * (1.0 / 3.15 * (56.25 / 56)) * kUnitMm;
    const QRectF car = MmBox(pdfprobe::BoxOf(page, qRgb(255, 0, 0), 60));
    EXPECT_NEAR(car.left(), x, tolerance);
    EXPECT_NEAR(car.right(), x + 22.8, tolerance);
    EXPECT_NEAR(car.bottom(), base, tolerance);
    EXPECT_NEAR(car.top(), base - height, tolerance);

    // Its class box in the class colour: the car's advance (24 mm) less 0.9
    // units wide, 5 units high, 10.75 units above the picture's lower edge.
    const QRectF box = MmBox(pdfprobe::BoxOf(page, qRgb(0, 153, 51), 30));
    EXPECT_NEAR(box.left(), x, tolerance);
    EXPECT_NEAR(box.right(), x + 24 - 0.9 * kUnitMm, tolerance);
    EXPECT_NEAR(box.top(), base - 15.75 * kUnitMm, tolerance);
    EXPECT_NEAR(box.bottom(), base - 10.75 * kUnitMm, tolerance);
    // Only the car with a picture gets marks.
    EXPECT_LT(box.height(), 10);

    // The pictograms: black ink in their white boxes, on the car, ending
    // where its class box ends.
    const QRect glyphs(int((x + 11.6 * kUnitMm) * kPxPerMm), int((base - 15 * kUnitMm) * kPxPerMm),
                       int(7.5 * kUnitMm * kPxPerMm), int(3.5 * kUnitMm * kPxPerMm));
    EXPECT_FALSE(pdfprobe::InkBox(page, glyphs).isNull()) << "the pictogram font draws";

    // The position marker: a blue line in the middle of the train area (44
    // letter columns of 12 mm from the first formation column), over the
    // three train rows, with its circles.
    const double markerX = x + 44 * 12 / 2.0;
    const QRectF marker = MmBox(pdfprobe::BoxOf(page, qRgb(0, 0, 255), 60));
    EXPECT_NEAR(marker.center().x(), markerX, tolerance);
    EXPECT_NEAR(marker.width(), 16 * kUnitMm, 2 * tolerance);
    const double y0 = 41 + 2.25 * kUnitMm;
    EXPECT_NEAR(marker.top(), y0 - (26 + 8) * kUnitMm, tolerance);
    EXPECT_NEAR(marker.bottom(), y0 + 26.5 * 3 + (26 + 8) * kUnitMm, tolerance);

    // The background under the report: 100 x 20 points at 1 unit each, its
    // lower edge at 100 per mille of the 300 mm poster.
    const QRectF green = MmBox(pdfprobe::BoxOf(page, qRgb(153, 255, 153), 30));
    EXPECT_NEAR(green.left(), 0, tolerance);
    EXPECT_NEAR(green.right(), 100 * kUnitMm, tolerance);
    EXPECT_NEAR(green.top(), 30 - 20 * kUnitMm, tolerance);
    EXPECT_NEAR(green.bottom(), 30, tolerance);
    // The report's square (page 50..60 x 20..30 mm) is drawn over it.
    EXPECT_EQ(page.pixel(int(55 * kPxPerMm), int(25 * kPxPerMm)), qRgb(0, 0, 0));
}

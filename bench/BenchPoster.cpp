/*
 * Times the three stages of a poster separately: laying the report out into a DisplayDocument,
 * writing that as PostScript, and turning the PostScript into a PDF with Ghostscript. All three
 * use one PosterBench, whose constructor places the bands and their parts once. While printing,
 * the bands' callbacks fill the same row labels again for each train and decide where a page ends.
 * Print resets the counters these callbacks share, so the report can be printed any number of
 * times.
 */
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "platform/FontMap.h"
#include "platform/Ghostscript.h"
#include "platform/report/PsWriter.h"
#include "platform/report/Report.h"

// A poster-like report: 40 trains on 3 pages (14 rows a page) of a 1065 x
// 1380 mm poster, each row with its time, train numbers, name, remarks,
// four destination lines and twelve car symbols of shapes and pictogram
// labels, plus header, footer strip and legend.

namespace {

using namespace kvx;

constexpr int kTrains = 40;
constexpr int kRowsPerPage = 14;
constexpr int kCars = 12;

// The callbacks capture this and pointers to the report's parts, so an instance must stay at its
// address for as long as its report is used.
struct PosterBench {
    Report report;
    // Index of the next train to print; it runs from 0 to kTrains across all pages of one print.
    int currentRow = 0;
    // Set by the train band when the trains run out, and read by the header band to stop asking
    // for another page.
    bool trackDone = false;

    PosterBench() {
        FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
        report.SetPageSize(1065, 1380);
        report.SetMargins(5, 10, 20, 20);
        ReportBand* header = report.AddBand(BandType::SubDetail, QStringLiteral("qrTrainDetailHeader"));
        header->SetHeight(116.4);
        auto* title = header->Add<ReportLabel>();
        title->SetFont(TextFont{QStringLiteral("RI Deza Vozar"), 72});
        title->SetAutoSize(true);
        title->SetText(QStringLiteral("Wagenreihungsplan Gleis 5"));
        title->SetTop(38.2);
        auto* bar = header->Add<ReportShape>();
        bar->SetBounds(0, 95.2, 1025.1, 19.6);
        bar->SetBrushColor(QColor(220, 220, 220));
        bar->SetPenColor(QColor());
        // Thirteen lettered boxes, A to M, 60 apart: the first at 200, the last at 920. Each
        // letter sits 3 to the right of its box's edge and 1 below its top.
        for (int i = 0; i < 13; ++i) {
            auto* box = header->Add<ReportShape>();
            box->SetBounds(200 + 60 * i, 75, 13, 13);
            box->SetBrushColor(QColor(0, 40, 100));
            auto* letter = header->Add<ReportLabel>();
            letter->SetFont(TextFont{QStringLiteral("Arial"), 24, false, false, false, Qt::white});
            letter->SetAutoSize(true);
            letter->SetText(QString(QChar('A' + i)));
            letter->SetLeft(203 + 60 * i);
            letter->SetTop(76);
        }

        // The train band hangs under the header band, so each header is followed by its own run of
        // train rows.
        ReportBand* train = report.AddBand(BandType::SubDetail, QStringLiteral("qrTrainSubDetail"), header);
        train->SetHeight(26.5);
        auto* grey = train->Add<ReportShape>();
        grey->SetBounds(0, 0, 36, 27);
        grey->SetBrushColor(QColor(220, 220, 220));
        grey->SetPenColor(QColor());
        auto* time = train->Add<ReportLabel>();
        time->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 32});
        time->SetAutoSize(true);
        time->SetLeft(2.6);
        std::vector<ReportLabel*> numbers;
        for (int i = 0; i < 3; ++i) {
            numbers.push_back(train->Add<ReportLabel>());
            numbers.back()->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 20, i == 0});
            numbers.back()->SetAutoSize(true);
            numbers.back()->SetBounds(37 + 15 * i, 1, 10, 5);
        }
        auto* name = train->Add<ReportLabel>();
        name->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 12, false, false, false, Qt::red});
        name->SetBounds(86.1, 0.3, 46.2, 6.2);
        name->SetWordWrap(true);
        auto* remarks = train->Add<ReportMemo>();
        remarks->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 14});
        remarks->SetBounds(86.1, 6.5, 46.2, 21.2);
        std::vector<ReportLabel*> destinations;
        for (int i = 0; i < 4; ++i) {
            destinations.push_back(train->Add<ReportLabel>());
            destinations.back()->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 14, i == 3});
            destinations.back()->SetAutoSize(true);
            destinations.back()->SetBounds(190, 0.3 + 5.9 * i, 10, 5);
        }
        for (int c = 0; c < kCars; ++c) {
            // Cars are 50 wide at a pitch of 52, which leaves a gap of 2. The twelfth starts at
            // 902 and ends at 952, inside the 1025.1 wide row.
            const double x = 330 + 52 * c;
            auto* body = train->Add<ReportShape>();
            body->SetBounds(x, 10, 50, 12);
            body->SetBrushColor(c % 3 ? QColor(0, 150, 60) : QColor(250, 200, 0));
            body->SetPenColor(QColor());
            auto* box = train->Add<ReportShape>();
            box->SetBounds(x + 2, 12, 8, 5);
            box->SetBrushColor(Qt::white);
            box->SetPenWidth(0.4);
            auto* number = train->Add<ReportLabel>();
            number->SetFont(TextFont{QStringLiteral("Arial"), 12});
            number->SetAutoSize(true);
            number->SetText(QString::number(c + 21));
            number->SetLeft(x + 3);
            number->SetTop(12);
            for (int p = 0; p < 3; ++p) {
                auto* pictogram = train->Add<ReportLabel>();
                pictogram->SetFont(TextFont{QStringLiteral("ZR"), 13});
                pictogram->SetAutoSize(true);
                // The seven letters are used in rotation, so neighbouring cars differ: car 0 shows
                // A, B, h and car 5 shows e, m, A. The modulus must match the length of the
                // string.
                pictogram->SetText(QString(QStringLiteral("ABhpkem")[(c + p) % 7]));
                pictogram->SetLeft(x + 14 + 10 * p);
                pictogram->SetTop(12);
            }
        }
        auto* separator = train->Add<ReportShape>();
        separator->SetKind(ShapeKind::HorizontalLine);
        separator->SetBounds(0, 0, 1025.1, 0.5);
        separator->SetPenWidth(0.5);

        ReportBand* footer = report.AddBand(BandType::GroupFooter, QStringLiteral("qrTrainDetailFooter"));
        footer->SetHeight(26.5);
        train->SetFooterBand(footer);
        auto* strip = footer->Add<ReportShape>();
        strip->SetBounds(0, 1.9, 1025.1, 19.8);
        strip->SetBrushColor(QColor(220, 220, 220));
        strip->SetPenColor(QColor());

        ReportBand* legend = report.AddBand(BandType::PageFooter, QStringLiteral("qrLegende"));
        legend->SetHeight(162.9);
        for (int i = 0; i < 30; ++i) {
            auto* symbol = legend->Add<ReportLabel>();
            symbol->SetFont(TextFont{QStringLiteral("ZR"), 14});
            symbol->SetAutoSize(true);
            // The string holds exactly 30 characters, one per legend entry; a higher loop count
            // would index past its end.
            symbol->SetText(QString(QStringLiteral("ABCDEFGHIJZabcdefghklmnopwxy{}")[i]));
            // Entries run down columns of eight. Entry 29 lands in column 3, row 5, at 370 across
            // and 105 down.
            symbol->SetBounds(10 + 120 * (i / 8), 30 + 15 * (i % 8), 5, 5);
            auto* text = legend->Add<ReportLabel>();
            text->SetFont(TextFont{QStringLiteral("ZA Vuve Zeze"), 11});
            text->SetAutoSize(true);
            text->SetText(QStringLiteral("Erklärung %1 / Key %1").arg(i + 1));
            text->SetBounds(20 + 120 * (i / 8), 31 + 15 * (i % 8), 5, 5);
        }

        // Asked before each header: another one follows as long as the train band has not reported
        // the end of the track.
        header->OnNeedData = [this](ReportBand&, bool& more) { more = !trackDone; };
        train->OnNeedData = [=, this](ReportBand&, bool& more) {
            more = true;
            // The end of the track is tested before the full page. With 28 trains, for example,
            // both conditions hold after the last one, and testing the page first would leave
            // trackDone false and bring one more header.
            if (currentRow == kTrains) {
                trackDone = true;
                more = false;
                return;
            }
            // A page is full when the rows so far are 14 times the pages so far: 14 / 1 ends page
            // one, 28 / 2 page two, and the last 12 trains go on page three. No row is consumed
            // here, so the next page starts with the same train. The test relies on the footer
            // forcing a new page, which raises the page count before the next row is asked for.
            if (report.PageCount() > 0 && double(currentRow) / report.PageCount() == kRowsPerPage) {
                more = false;
                return;
            }
            const int r = currentRow++;
            // Row 0 reads 06:00 and row 39 reads 19:39.
            time->SetText(QStringLiteral("%1:%2")
                              .arg(6 + r / 3, 2, 10, QLatin1Char('0'))
                              .arg(r % 60, 2, 10, QLatin1Char('0')));
            numbers[0]->SetText(QStringLiteral("ICE"));
            numbers[1]->SetText(QString::number(500 + r));
            // The labels are reused from row to row, so a row without a second number or a name
            // must set an empty text, or the previous train's would stay.
            numbers[2]->SetText(r % 2 ? QStringLiteral("IC 2%1").arg(r) : QString());
            name->SetText(r % 4 ? QString() : QStringLiteral("Sprinter"));
            remarks->SetLines({QStringLiteral("Halt in Köln"), QStringLiteral("Zugteilung in Hamm")});
            destinations[0]->SetText(QStringLiteral("Düsseldorf"));
            destinations[1]->SetText(QStringLiteral("Duisburg – Essen"));
            destinations[2]->SetText(QStringLiteral("Dortmund"));
            destinations[3]->SetText(QStringLiteral("Berlin Hbf"));
        };
        // From the first footer on, each header opens a new page. The first header of a print must
        // not, which is why Print clears the flag.
        footer->BeforePrint = [header](ReportBand&, bool&) { header->SetForceNewPage(true); };
    }

    DisplayDocument Print() {
        // After a print the counter stands at kTrains, trackDone is true and the header still
        // forces a new page. Without these resets a second print would have no trains.
        currentRow = 0;
        trackDone = false;
        report.Band(QStringLiteral("qrTrainDetailHeader"))->SetForceNewPage(false);
        return report.Print();
    }
};

PosterBench& Poster() {
    // Built at the first call and then shared by the benchmarks, with its row counters, so it can
    // serve only one print at a time.
    static PosterBench poster;
    return poster;
}

void BM_PosterLayout(benchmark::State& state) {
    for (auto _ : state) {
        DisplayDocument doc = Poster().Print();
        benchmark::DoNotOptimize(doc.pages.size());
    }
    // One more print after the loop gives the page count without adding to the measured time.
    state.counters["pages"] = double(Poster().Print().pages.size());
}
BENCHMARK(BM_PosterLayout)->Unit(benchmark::kMillisecond);

void BM_PosterPsWriter(benchmark::State& state) {
    // Laid out once before the loop, so that only the writing is timed.
    const DisplayDocument doc = Poster().Print();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray ps = PsWriter().Write(doc);
        bytes = ps.size();
        benchmark::DoNotOptimize(ps.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PosterPsWriter)->Unit(benchmark::kMillisecond);

void BM_PosterGhostscriptPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("poster.ps"));
    {
        // The inner block closes the file, which flushes it to disk before Ghostscript reads it.
        QFile f(ps);
        f.open(QIODevice::WriteOnly);
        f.write(PsWriter().Write(Poster().Print()));
    }
    const QString pdf = dir.filePath(QStringLiteral("poster.pdf"));
    for (auto _ : state) {
        const GhostscriptResult r = Ghostscript::ConvertToPdf(ps, pdf);
        if (!r.ok)
            state.SkipWithError(r.message.toStdString().c_str());
    }
    state.counters["pdf_bytes"] = double(QFileInfo(pdf).size());
}
BENCHMARK(BM_PosterGhostscriptPdf)->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Times the program's own poster report on a made-up 40-train track: layout alone, PostScript
 * alone, and layout with PostScript set against Ghostscript. The Station fixture is built once and
 * holds the temporary folder, the document and its track for all of them. LayOut turns that track
 * into display lists, making the car graphics and the report form anew on each call, and PsWriter
 * takes the lists from there.
 */
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "BenchRatio.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Environment.h"
#include "platform/FontMap.h"
#include "platform/Ghostscript.h"
#include "platform/TextFile.h"
#include "platform/report/PsWriter.h"
#include "poster/PrintForm.h"
#include "poster/VLGraphicContainer.h"
#include "poster/VLPrintOptions.h"
#include "settings/VLConfigurationData.h"

// The poster report of a 40-train track laid out into display lists: the
// car symbols of every item made, the report set up and printed (3 pages of
// 14 trains), with the sample settings and the program's fonts; and the
// same with its PostScript written, beside Ghostscript turning that
// PostScript into a PDF.

namespace {

constexpr int kTrains = 40;

struct Station {
    // Declared before the document, so the folder is removed only after the document is destroyed.
    QTemporaryDir folder;
    TVLStation document;
    // Points into document.Tracks, which owns the track.
    TVLTrack* track = nullptr;

    Station() {
        // The folders and the ini copy must be in place before the settings are asked for below,
        // because the car widths are taken from them.
        kvx::Environment::SetProgramFolder(folder.path() + u'/');
        kvx::Environment::SetTempFolder(folder.path() + u'/');
        kvx::Environment::SetScreenDpi(96, 96);
        kvx::FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
        kvx::TextFile::WriteBytes(
            folder.path() + QStringLiteral("/Lumetra.ini"),
            kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini")));
        const VLConfigurationData& s = *VLConfigurationData::Instance();
        document.NewTrackList();
        TVLShowCase::Values header;
        header.StationName = QStringLiteral("Lumetra Hbf");
        header.OrderRangeFrom = QStringLiteral("15.12.2026");
        header.OrderRangeTo = QStringLiteral("12.12.2027");
        document.OrderHeader = std::make_unique<TVLShowCase>(header);
        TVLTrack::Values v;
        v.No = QStringLiteral("Gleis 5");
        v.Reference = TVLTrack::DefaultReference;
        auto owned = std::make_unique<TVLTrack>(v, TrainList());
        // The plain pointer is taken before ownership moves into the list; the track itself stays
        // where it is on the heap.
        track = owned.get();
        document.Tracks->insert(document.Tracks->begin(), std::move(owned));
        const char* classes[] = {"1", "1", "4", "2", "2", "7", "2", "3", "2", "i", "h", "2"};
        for (int t = 0; t < kTrains; ++t) {
            TVLTrain::Values tv;
            // Three trains an hour, 20 minutes apart: train 5 leaves at 06.40 and train 39 at
            // 18.00.
            tv.Time = QStringLiteral("%1.%2")
                          .arg(5 + t / 3, 2, 10, QChar(u'0'))
                          .arg(t % 3 * 20, 2, 10, QChar(u'0'));
            tv.Type = t % 2 ? QStringLiteral("ICE") : QStringLiteral("RE");
            tv.No = QString::number(500 + t);
            // Every fifth train carries a second type and number. Both fields use the same
            // condition, so neither appears without the other.
            tv.Type2 = t % 5 == 0 ? QStringLiteral("IC") : QString();
            tv.No2 = t % 5 == 0 ? QString::number(2000 + t) : QString();
            tv.Name = t % 4 == 0 ? QStringLiteral("Lumetra-Sprinter") : QString();
            tv.Anno = QStringLiteral("Bordrestaurant\nFahrradmitnahme reservierungspflichtig\n");
            tv.Dest = QStringLiteral("Berlin Hbf");
            tv.DestVia = QStringLiteral("Kelsberg\nOstheim Flughafen \"Flug\"");
            WaggonList items;
            // A leading item that is not marked as a waggon, followed by twelve cars: 13 items a
            // train, 520 on the track.
            TVLWaggon::Values head;
            head.Type = QStringLiteral("t");
            head.Length = 2;
            items.push_back(std::make_unique<TVLWaggon>(head));
            for (int c = 0; c < 12; ++c) {
                TVLWaggon::Values car;
                car.IsWaggon = true;
                car.Type = QString::fromLatin1(classes[c]);
                // The last car is the only one of length 1.
                car.Length = c == 11 ? 1 : 2;
                car.No = QString::number(c + 1);
                // Cars cycle through one, two and three symbols: n, nC, nCf.
                car.Symbols = QStringLiteral("nCf").left(1 + c % 3);
                car.SymbolsRegio = QStringLiteral("k");
                car.SizeWagonLongWidth = s.SIZE_Wagon_Long_WIDTH;
                car.SizeWagonShortWidth = s.SIZE_Wagon_Short_WIDTH;
                items.push_back(std::make_unique<TVLWaggon>(car));
            }
            track->Trains.push_back(std::make_unique<TVLTrain>(tv, std::move(items)));
        }
    }
};

Station& TheStation() {
    static Station station;
    return station;
}

// What the job driver does for the report: car symbols made for every
// item, the report set up and printed into display lists.
kvx::DisplayDocument LayOut(TVLTrack* track) {
    // The graphics made below are keyed by the item's address, so a repeated call replaces the 520
    // entries and the map does not grow. The track passed in must belong to TheStation's document,
    // since the graphics and the job both go there.
    TVLPrintOptions options;
    options.Track = QStringLiteral("5");
    options.PosterWidth = 1065;
    options.PosterHeight = 1380;
    // Forty trains at 14 a page make pages of 14, 14 and 12.
    options.MaxTrainCount = 14;
    options.Language = QStringLiteral("DE/EN/FR");
    for (const auto& train : track->Trains)
        for (const auto& item : train->Waggons)
            TheStation().document.WaggonGraphics[item.get()] =
                std::make_unique<TVLGraphicContainer>(item.get());
    // A fresh report window per poster, as a print job makes it.
    TPrintForm form;
    // The job must be set up before Print. The form ends with this function, and only the display
    // document is handed on.
    form.SetUpJob(TheStation().document, options, track);
    return form.Print();
}

void BM_PosterReportOf40Trains(benchmark::State& state) {
    // Fetched before the loop, so building the fixture is not timed. Each round does include
    // making the car graphics.
    TVLTrack* track = TheStation().track;
    std::size_t pages = 0;
    for (auto _ : state) {
        const kvx::DisplayDocument doc = LayOut(track);
        pages = doc.pages.size();
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_PosterReportOf40Trains)->Unit(benchmark::kMillisecond);

// The report's PostScript alone, for profiling.
void BM_PosterReportPostScript(benchmark::State& state) {
    // The layout is done once, outside the timed loop.
    const kvx::DisplayDocument doc = LayOut(TheStation().track);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray ps = kvx::PsWriter().Write(doc);
        bytes = ps.size();
        benchmark::DoNotOptimize(ps.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PosterReportPostScript)->Unit(benchmark::kMillisecond);

// Layout and PostScript file of the report, beside Ghostscript making the
// PDF of that file.
void BM_PosterRatio(benchmark::State& state) {
    TVLTrack* track = TheStation().track;
    const QString folder = TheStation().folder.path() + u'/';
    const QString ps = folder + QStringLiteral("poster.ps");
    const QString floorPs = folder + QStringLiteral("ghostscript.ps");
    const QString pdf = folder + QStringLiteral("poster.pdf");
    // Ghostscript gets its own input file, written once before anything is measured. The poster
    // step rewrites poster.ps in each run and so never touches what Ghostscript reads.
    if (!kvx::PsWriter().WriteFile(LayOut(track), floorPs))
        state.SkipWithError("no PostScript written");
    // Both steps capture local variables by reference, which holds because MeasureRatio runs them
    // before this function returns.
    const kvxbench::Step poster{[&] {
        if (!kvx::PsWriter().WriteFile(LayOut(track), ps))
            state.SkipWithError("no PostScript written");
    }};
    const kvxbench::Step ghostscript{[&] {
        if (!kvx::Ghostscript::ConvertToPdf(floorPs, pdf).ok)
            state.SkipWithError("Ghostscript failed");
    }};
    kvxbench::MeasureRatio(state, QStringLiteral("poster"), QStringLiteral("Ghostscript"), 0.3, poster,
                           ghostscript);
}
// One iteration is enough, since MeasureRatio repeats the two steps itself; the time reported is
// the one set by hand, not the loop's.
BENCHMARK(BM_PosterRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

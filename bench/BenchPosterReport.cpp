#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "document/VLDataToGrid.h"
#include "document/VLTrack.h"
#include "platform/Environment.h"
#include "platform/FontMap.h"
#include "platform/TextFile.h"
#include "poster/PrintForm.h"
#include "poster/VLGraphicContainer.h"
#include "poster/VLPrintOptions.h"
#include "settings/VLConfigurationData.h"

// The poster report of a 40-train track laid out into display lists: the
// car symbols of every item made, the report set up and printed (3 pages of
// 14 trains), with the sample settings and the program's fonts.

namespace {

constexpr int kTrains = 40;

struct Station {
    QTemporaryDir folder;
    TVLTrack* track = nullptr;

    Station() {
        kvx::Environment::SetProgramFolder(folder.path() + u'/');
        kvx::Environment::SetTempFolder(folder.path() + u'/');
        kvx::Environment::SetScreenDpi(96, 96);
        kvx::FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
        kvx::TextFile::WriteBytes(
            folder.path() + QStringLiteral("/Lumetra.ini"),
            kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini")));
        const VLConfigurationData& s = *VLConfigurationData::Instance();
        TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        renderer->NewTrackList();
        TVLShowCase::Values header;
        header.StationName = QStringLiteral("Lumetra Hbf");
        header.OrderRangeFrom = QStringLiteral("15.12.2026");
        header.OrderRangeTo = QStringLiteral("12.12.2027");
        renderer->OrderHeader = std::make_unique<TVLShowCase>(header);
        TVLTrack::Values v;
        v.No = QStringLiteral("Gleis 5");
        v.Reference = TVLTrack::DefaultReference;
        auto owned = std::make_unique<TVLTrack>(v, TrainList());
        track = owned.get();
        renderer->Tracks->insert(renderer->Tracks->begin(), std::move(owned));
        const char* classes[] = {"1", "1", "4", "2", "2", "7", "2", "3", "2", "i", "h", "2"};
        for (int t = 0; t < kTrains; ++t) {
            TVLTrain::Values tv;
            tv.Time = QStringLiteral("%1.%2")
                          .arg(5 + t / 3, 2, 10, QChar(u'0'))
                          .arg(t % 3 * 20, 2, 10, QChar(u'0'));
            tv.Type = t % 2 ? QStringLiteral("ICE") : QStringLiteral("RE");
            tv.No = QString::number(500 + t);
            tv.Type2 = t % 5 == 0 ? QStringLiteral("IC") : QString();
            tv.No2 = t % 5 == 0 ? QString::number(2000 + t) : QString();
            tv.Name = t % 4 == 0 ? QStringLiteral("Lumetra-Sprinter") : QString();
            tv.Anno = QStringLiteral("Bordrestaurant\nFahrradmitnahme reservierungspflichtig\n");
            tv.Dest = QStringLiteral("Berlin Hbf");
            tv.DestVia = QStringLiteral("Kelsberg\nOstheim Flughafen \"Flug\"");
            WaggonList items;
            TVLWaggon::Values head;
            head.Type = QStringLiteral("t");
            head.Length = 2;
            items.push_back(std::make_unique<TVLWaggon>(head));
            for (int c = 0; c < 12; ++c) {
                TVLWaggon::Values car;
                car.IsWaggon = true;
                car.Type = QString::fromLatin1(classes[c]);
                car.Length = c == 11 ? 1 : 2;
                car.No = QString::number(c + 1);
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

void BM_PosterReportOf40Trains(benchmark::State& state) {
    TVLTrack* track = TheStation().track;
    TVLPrintOptions options;
    options.Track = QStringLiteral("5");
    options.PosterWidth = 1065;
    options.PosterHeight = 1380;
    options.MaxTrainCount = 14;
    options.Language = QStringLiteral("DE/EN/FR");
    std::size_t pages = 0;
    for (auto _ : state) {
        for (const auto& train : track->Trains)
            for (const auto& item : train->Waggons)
                item->GraphicContainer = std::make_unique<TVLGraphicContainer>(item.get());
        TPrintForm* form = CreatePrintForm();
        form->SetUpJob(options, track);
        const kvx::DisplayDocument doc = form->Print();
        pages = doc.pages.size();
        benchmark::DoNotOptimize(doc.pages.data());
        DestroyPrintForm();
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_PosterReportOf40Trains)->Unit(benchmark::kMillisecond);

} // namespace

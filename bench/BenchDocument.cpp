// The renderer at the size of a large station: all pages of a 2,000-train
// document, and the redraw of one train row on a short and a long track
// (the row redraw must not grow with the track).

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <memory>

#include "BenchRatio.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Environment.h"
#include "platform/PageControl.h"
#include "platform/ScriptedUi.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/VLConfigurationData.h"

namespace {

// The staged program folder (settings and colour bars), a Ui that never
// waits for a click, and a station with its controller and renderer.
class StagedProgram {
public:
    StagedProgram() {
        kvx::Environment::SetProgramFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/"));
        previous_ = kvx::setUi(&ui_);
        settings_ = std::make_unique<VLConfigurationData::Owner>();
        VLConfigurationData::Instance();
        controller_ = std::make_unique<TVLMain>(station_);
        controller_->Renderer();
    }
    ~StagedProgram() {
        controller_.reset();
        settings_.reset();
        kvx::setUi(previous_);
        kvx::Environment::ResetOverrides();
    }

    TVLStation& Station() { return station_; }
    TVLMain& Controller() { return *controller_; }
    TVLDataToGrid& Renderer() { return controller_->Renderer(); }

private:
    kvx::ScriptedUi ui_;
    kvx::Ui* previous_ = nullptr;
    std::unique_ptr<VLConfigurationData::Owner> settings_;
    TVLStation station_;
    std::unique_ptr<TVLMain> controller_;
};

std::unique_ptr<TVLWaggon> Item(const QString& code, int number) {
    static const QStringList heads = {"s", "q", "r", ">", "&lt;"};
    TVLWaggon::Values v;
    v.IsWaggon = !heads.contains(code);
    v.Type = code;
    if (v.IsWaggon)
        v.No = QString::number(number);
    auto item = std::make_unique<TVLWaggon>(v);
    if (item->IsWaggon)
        item->SetSymbols(QStringLiteral("AEfk"));
    return item;
}

// A train as a long-distance poster has it: a locomotive, ten cars (two of
// them two-coloured), an arrow; remarks and via stations.
std::unique_ptr<TVLTrain> BenchTrain(int i) {
    TVLTrain::Values v;
    v.Time =
        QStringLiteral("%1.%2").arg(5 + i % 19, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    v.Type = i % 3 ? QStringLiteral("IC") : QStringLiteral("ICE");
    v.No = QString::number(100 + i);
    v.Name = i % 5 ? QString() : QStringLiteral("Rheingold");
    v.Anno = QStringLiteral("nicht am 24.Dez\nBordrestaurant");
    v.Dest = QStringLiteral("Frankfurt (Main) Hbf");
    v.DestVia = QStringLiteral("Fulda\nKassel-Wilhelmshöhe\nGöttingen");
    WaggonList items;
    const QStringList codes = {"s", "1", "1", "3", "b", "2", "2", "2", "7", "2", "2", ">"};
    int number = 1;
    for (const QString& code : codes)
        items.push_back(Item(code, number++));
    return std::make_unique<TVLTrain>(v, std::move(items));
}

std::unique_ptr<TrackList> Document(int tracks, int trainsPerTrack) {
    auto list = std::make_unique<TrackList>();
    int n = 0;
    for (int t = 0; t < tracks; ++t) {
        TrainList trains;
        for (int i = 0; i < trainsPerTrack; ++i)
            trains.push_back(BenchTrain(n++));
        TVLTrack::Values v;
        v.No = QStringLiteral("Gleis %1").arg(t + 1);
        v.Row1 = QStringLiteral("Lumetra;12.12.2026;XLM;") + v.No + u';';
        v.Reference = TVLTrack::DefaultReference;
        list->push_back(std::make_unique<TVLTrack>(v, std::move(trains)));
    }
    return list;
}

void BM_BuildPagesOf2000Trains(benchmark::State& state) {
    StagedProgram program;
    TVLDataToGrid* renderer = &program.Renderer();
    program.Station().SetTrackList(Document(10, 200));
    for (auto _ : state) {
        state.PauseTiming();
        auto pages = std::make_unique<kvx::PageControl>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(renderer->BuildPages(pages.get(), 2));
        state.PauseTiming();
        pages.reset();
        state.ResumeTiming();
    }
    state.counters["trains"] = 2000;
}
BENCHMARK(BM_BuildPagesOf2000Trains)->Unit(benchmark::kMillisecond);

// A file of many tracks as the window opens it: a page per track, the pages
// sorted by their numbers (the file lists them backwards), the empty tracks
// (every other one) removed. Sorting and removing take time in proportion to
// the tracks; what still grows faster is the tab row, which lays all its
// tabs out again for every page added. A file holds at most 999 tracks.
void BM_OpenPagesOfManyTracks(benchmark::State& state) {
    StagedProgram program;
    TVLDataToGrid* renderer = &program.Renderer();
    TVLMain* controller = &program.Controller();
    const int tracks = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<TrackList>();
        for (int t = tracks; t >= 1; --t) {
            TrainList trains;
            if (t % 2 == 1)
                trains.push_back(BenchTrain(t));
            TVLTrack::Values v;
            v.No = QStringLiteral("Gleis %1").arg(t);
            list->push_back(std::make_unique<TVLTrack>(v, std::move(trains)));
        }
        program.Station().SetTrackList(std::move(list));
        auto pages = std::make_unique<kvx::PageControl>();
        state.ResumeTiming();
        renderer->BuildPages(pages.get(), 2);
        pages->SetActivePageIndex(0);
        controller->SortTracks(pages.get());
        controller->DeleteEmptyTracks(pages.get());
        state.PauseTiming();
        pages.reset();
        state.ResumeTiming();
    }
    state.counters["tracks"] = tracks;
}
BENCHMARK(BM_OpenPagesOfManyTracks)->Arg(250)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_ControllerRefreshTrainRow(benchmark::State& state) {
    StagedProgram program;
    TVLDataToGrid* renderer = &program.Renderer();
    const int trains = int(state.range(0));
    program.Station().SetTrackList(Document(1, trains));
    kvx::PageControl pages;
    renderer->BuildPages(&pages, 2);
    TVLTrack* track = program.Station().Tracks->front().get();
    TVLTrain* train = track->Trains[trains / 2].get();
    TVLMain* controller = &program.Controller();
    for (auto _ : state)
        benchmark::DoNotOptimize(controller->RefreshTrainRow(track->Grid, train, train->GridRow));
}
BENCHMARK(BM_ControllerRefreshTrainRow)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The controller's redraw of one train row on a track of 300 trains beside
// one of 30, both tracks of one document.
void BM_ControllerRefreshTrainRowRatio(benchmark::State& state) {
    StagedProgram program;
    TVLDataToGrid* renderer = &program.Renderer();
    auto list = Document(1, 300);
    auto shortTrack = Document(1, 30);
    list->push_back(std::move(shortTrack->front()));
    program.Station().SetTrackList(std::move(list));
    kvx::PageControl pages;
    renderer->BuildPages(&pages, 2);
    TVLMain* controller = &program.Controller();
    const auto redraw = [controller](TVLTrack* track) {
        TVLTrain* train = track->Trains[track->Trains.size() / 2].get();
        return [controller, track, train] {
            for (int i = 0; i < 200; ++i)
                benchmark::DoNotOptimize(controller->RefreshTrainRow(track->Grid, train, train->GridRow));
        };
    };
    const kvxbench::Step longRedraw{redraw((*program.Station().Tracks)[0].get())};
    const kvxbench::Step shortRedraw{redraw((*program.Station().Tracks)[1].get())};
    kvxbench::MeasureRatio(state, QStringLiteral("controller row redraw (300 trains)"),
                           QStringLiteral("(30 trains)"), 1.1, longRedraw, shortRedraw);
}
BENCHMARK(BM_ControllerRefreshTrainRowRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

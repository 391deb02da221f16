#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "BenchRatio.h"
#include "common/RawDataGenerator.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/Environment.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"

// The raw import of a large station: 2,000 trains of 17 formation items
// each, beside merely reading the same file and decoding it to a QString.
// The import should stay within ten times that.
namespace {

constexpr int kTrains = 2000;

struct RawFile {
    QTemporaryDir folder;
    QString path;
    kvx::ScriptedUi ui;

    RawFile() {
        // The staged sample settings give the categories and car widths.
        kvx::Environment::SetProgramFolder(QStringLiteral(KORVANEX_PROGRAM_DIR));
        kvx::setUi(&ui);
        path = folder.filePath(QStringLiteral("Rohdaten.csv"));
        kvx::TextFile::WriteBytes(
            path, kvxtest::RawDataGenerator::FileBytes(kvxtest::RawDataGenerator::Lines(kTrains)));
        VLConfigurationData::Instance();
    }
    ~RawFile() { kvx::setUi(nullptr); }
};

RawFile& File() {
    static RawFile file;
    return file;
}

void ReadAndDecode(const QString& path) {
    const QString text = kvx::TextCodec::DecodeDetectingUtf8(kvx::TextFile::ReadBytes(path));
    benchmark::DoNotOptimize(text.constData());
}

bool Import(const QString& path) {
    TVLMain* controller = TVLMain::Instance();
    return controller->OpenRawData(path) && controller->ImportTrack &&
           controller->ImportTrack->Trains.size() == size_t(kTrains);
}

void BM_RawImportRatio(benchmark::State& state) {
    const QString path = File().path;
    kvxbench::MeasureRatio(
        state, QStringLiteral("raw import"), QStringLiteral("read+decode"), 10,
        [&] {
            if (!Import(path))
                state.SkipWithError("the import did not read every train");
        },
        [&] { ReadAndDecode(path); },
        // The main window frees the open document before it imports.
        [] { TVLDataToGrid::Instance()->FreeTrackList(); });
    if (!File().ui.Boxes().empty())
        state.SkipWithError("the import showed a box");
    TVLDataToGrid::Instance()->NewTrackList();
    state.counters["trains"] = kTrains;
}
BENCHMARK(BM_RawImportRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor alone, in a steady state (its buffers come back warm).
void BM_RawFileReadAndDecode(benchmark::State& state) {
    const QString path = File().path;
    for (auto _ : state)
        ReadAndDecode(path);
}
BENCHMARK(BM_RawFileReadAndDecode)->Unit(benchmark::kMillisecond);

// The import alone, for profiling
// (--benchmark_filter=BM_RawFileImport under valgrind --tool=callgrind).
void BM_RawFileImport(benchmark::State& state) {
    const QString path = File().path;
    TVLMain* controller = TVLMain::Instance();
    size_t trains = 0;
    for (auto _ : state) {
        // The main window frees the open document before it imports.
        state.PauseTiming();
        TVLDataToGrid::Instance()->FreeTrackList();
        state.ResumeTiming();
        if (!controller->OpenRawData(path))
            state.SkipWithError("import failed");
        trains = controller->ImportTrack ? controller->ImportTrack->Trains.size() : 0;
    }
    if (trains != size_t(kTrains) || !File().ui.Boxes().empty())
        state.SkipWithError("the import did not read every train");
    state.counters["trains"] = double(trains);
    TVLDataToGrid::Instance()->NewTrackList();
}
BENCHMARK(BM_RawFileImport)->Unit(benchmark::kMillisecond);

} // namespace

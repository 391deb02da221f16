#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "common/RawDataGenerator.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Environment.h"
#include "platform/PageControl.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"

// The raw import of a large station: 2,000 trains of 17 formation items
// each, beside merely reading the same file and decoding it to a QString.
// The import should stay within ten times that. KORVANEX_RAW_TRAINS=N in the
// environment imports N trains instead, to see how the ratio holds on
// larger stations.
namespace {

const int kTrains = [] {
    bool ok = false;
    const int trains = qEnvironmentVariableIntValue("KORVANEX_RAW_TRAINS", &ok);
    return ok && trains > 0 ? trains : 2000;
}();

struct RawFile {
    QTemporaryDir folder;
    QString path;
    kvx::ScriptedUi ui;
    // The station imported into and its controller, made with the settings.
    TVLStation station;
    std::unique_ptr<TVLMain> controller;

    RawFile() {
        // The staged sample settings give the categories and car widths.
        kvx::Environment::SetProgramFolder(QStringLiteral(KORVANEX_PROGRAM_DIR));
        kvx::setUi(&ui);
        path = folder.filePath(QStringLiteral("Rohdaten.csv"));
        kvx::TextFile::WriteBytes(
            path, kvxtest::RawDataGenerator::FileBytes(kvxtest::RawDataGenerator::Lines(kTrains)));
        VLConfigurationData::Instance();
        controller = std::make_unique<TVLMain>(station);
    }
    ~RawFile() {
        controller.reset();
        kvx::setUi(nullptr);
    }
};

RawFile& File() {
    static RawFile file;
    return file;
}

// The floor: the file's bytes in one read, decoded as the import decodes
// them (Windows-1252 unless the bytes are UTF-8), at the codec's vector
// speed. Nothing less gives the text the import starts from.
QString ReadAndDecode(const QString& path) {
    return kvx::TextCodec::DecodeDetectingUtf8(kvx::TextFile::ReadBytes(path));
}

bool Import(const QString& path) {
    TVLMain* controller = File().controller.get();
    return controller->OpenRawData(path) && controller->ImportTrack &&
           controller->ImportTrack->Trains.size() == size_t(kTrains);
}

// What an import leaves: the document and the file's lines. The main window
// frees the open document before it imports; freeing it here, untimed,
// keeps that work out of whatever runs next.
void FreeImport() {
    File().station.FreeTrackList();
    TVLMain* controller = File().controller.get();
    controller->RawLines.clear();
    controller->ImportTrack = nullptr;
}

// The floor as one side of a ratio: its text is freed after the timing.
kvxbench::Step FloorStep(const QString& path, QString& text) {
    return {[&text, path] {
                text = ReadAndDecode(path);
                benchmark::DoNotOptimize(text.constData());
            },
            {},
            [&text] { text = QString(); }};
}

void BM_RawImportRatio(benchmark::State& state) {
    const QString path = File().path;
    QString text;
    const kvxbench::Step import{[&] {
                                    if (!Import(path))
                                        state.SkipWithError("the import did not read every train");
                                },
                                {},
                                FreeImport};
    kvxbench::MeasureRatio(state, QStringLiteral("raw import"), QStringLiteral("read+decode"), 10, import,
                           FloorStep(path, text));
    if (!File().ui.Boxes().empty())
        state.SkipWithError("the import showed a box");
    File().station.NewTrackList();
    state.counters["trains"] = kTrains;
}
BENCHMARK(BM_RawImportRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The user's whole step, "Rohdaten importieren": the import, then its pages
// drawn (the track's grid with every train row, and the order page).
void BM_RawImportPagesRatio(benchmark::State& state) {
    const QString path = File().path;
    QString text;
    std::unique_ptr<kvx::PageControl> pages;
    const kvxbench::Step importAndPages{[&] {
                                            if (!Import(path) ||
                                                !File().controller->Renderer().BuildPages(pages.get(), 1))
                                                state.SkipWithError("the import or its pages failed");
                                        },
                                        [&] { pages = std::make_unique<kvx::PageControl>(); },
                                        [&] {
                                            pages.reset();
                                            FreeImport();
                                        }};
    kvxbench::MeasureRatio(state, QStringLiteral("raw import and pages"), QStringLiteral("read+decode"), 10,
                           importAndPages, FloorStep(path, text));
    if (!File().ui.Boxes().empty())
        state.SkipWithError("the import showed a box");
    File().station.NewTrackList();
    state.counters["trains"] = kTrains;
}
BENCHMARK(BM_RawImportPagesRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peak memory of the same step, in a process of its own (this program
// started again with --korvanex_peak_rss): how far the resident set rises
// above the empty program's (the station and its controller made, nothing
// read) while the file is imported and its pages drawn, beside the file's
// size. Less than the file's size no document of it can take; the step
// should stay within twelve times that.
//
// The peak is measured on a file of its own, larger than the timed
// benchmarks' (16,000 trains, 4 MB; KORVANEX_RAW_PEAK_TRAINS=N for another
// size, up to the 6 MB an import takes), so that the file, not the
// program that starts an import, makes most of it. What the program alone
// costs, the peak of a file of a single train (the window with its pages,
// the fonts, the settings), is measured too and shown beside it as its
// share of the file; nothing is taken off the ratio for it.
const int kPeakTrains = [] {
    bool ok = false;
    const int trains = qEnvironmentVariableIntValue("KORVANEX_RAW_PEAK_TRAINS", &ok);
    return ok && trains > 0 ? trains : 16000;
}();

// The file of that many trains, made once beside the timed benchmarks' file.
QString PeakFile(int trains) {
    static std::map<int, QString> made;
    QString& path = made[trains];
    if (path.isEmpty()) {
        path = File().folder.filePath(QStringLiteral("Rohdaten-%1.csv").arg(trains));
        kvx::TextFile::WriteBytes(
            path, kvxtest::RawDataGenerator::FileBytes(kvxtest::RawDataGenerator::Lines(trains)));
    }
    return path;
}

// The median of a few measuring processes' peaks (they scatter little: the
// heap's work is the same every time); -1 when one fails.
double PeakOfImport(const QString& path) {
    std::vector<double> peaks;
    for (int run = 0; run < std::clamp(kvxbench::Runs(), 1, 3); ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--korvanex_peak_rss=import"), path});
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            return -1;
        peaks.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

void BM_RawImportPeakMemory(benchmark::State& state) {
    const QString path = PeakFile(kPeakTrains);
    const QString single = PeakFile(1);
    double peak = 0;
    double fixed = 0;
    for (auto _ : state) {
        peak = PeakOfImport(path);
        fixed = PeakOfImport(single);
    }
    if (peak < 0 || fixed < 0) {
        state.SkipWithError("the measuring process failed");
        return;
    }
    const double file = double(QFileInfo(path).size());
    state.counters["trains"] = kPeakTrains;
    state.counters["peak_MB"] = peak / (1024 * 1024);
    state.counters["file_MB"] = file / (1024 * 1024);
    state.counters["ratio"] = file > 0 ? peak / file : 0;
    state.counters["one_train_MB"] = fixed / (1024 * 1024);
    const QString trains = QStringLiteral(", %1 trains").arg(kPeakTrains);
    kvxbench::RecordRatio(QStringLiteral("raw import and pages peak RSS") + trains,
                          QStringLiteral("file size"), 12, peak, file, QStringLiteral("B"));
    kvxbench::RecordRatio(QStringLiteral("  of it, the program importing one train"),
                          QStringLiteral("file size"), 0, fixed, file, QStringLiteral("B"));
}
BENCHMARK(BM_RawImportPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The import's track made from the trains' values, already read, and the
// item values of their formations (trains[i] has formations[formationOf[i]]),
// train by train and item by item as the import makes them.
std::unique_ptr<TVLTrack> MakeDocument(std::vector<TVLTrain::RawValues>& trains,
                                       const std::vector<std::vector<TVLWaggon::Values>>& formations,
                                       const std::vector<size_t>& formationOf) {
    auto track = std::make_unique<TVLTrack>();
    track->Trains.reserve(trains.size());
    for (size_t i = 0; i < trains.size(); ++i) {
        std::unique_ptr<TVLTrain> train(new TVLTrain(std::move(trains[i])));
        train->AppendItems(formations[formationOf[i]]);
        track->Trains.push_back(std::move(train));
    }
    return track;
}

// What the document itself costs: the track, trains and items the import
// makes, made from their values already read (the texts shared as the
// import shares them, one value list for each formation, as its formation
// memo keeps them). No import can make this document for less, whatever its
// reading of the text costs; beside the same floor, it shows how much of the
// import's ratio the document takes before a character is read.
void BM_RawDocumentRatio(benchmark::State& state) {
    const QString path = File().path;
    if (!Import(path)) {
        state.SkipWithError("the import did not read every train");
        return;
    }
    std::vector<TVLTrain::RawValues> trains;
    std::vector<std::vector<TVLWaggon::Values>> formations;
    std::vector<size_t> formationOf;
    {
        std::map<QString, size_t> known;
        for (const std::unique_ptr<TVLTrain>& train : File().controller->ImportTrack->Trains) {
            TVLTrain::RawValues raw;
            raw.RawKey = train->RawKey;
            raw.Time = train->Time;
            raw.Type = train->Type;
            raw.TrainTypeIndex = train->TrainTypeIndex;
            raw.No = train->No;
            raw.Name = train->Name;
            raw.Anno = train->Anno;
            raw.AnnoRawData = train->AnnoRawData;
            raw.Dest = train->Dest;
            raw.DestVia = train->DestVia;
            raw.SizeWagonLongWidth = train->SizeWagonLongWidth;
            raw.SizeWagonShortWidth = train->SizeWagonShortWidth;
            raw.TrainSplitterShort = train->TrainSplitterShort;
            raw.TrainSplitterLong = train->TrainSplitterLong;
            trains.push_back(std::move(raw));
            std::vector<TVLWaggon::Values> items;
            QString key;
            for (const std::unique_ptr<TVLWaggon>& item : train->Waggons) {
                TVLWaggon::Values values;
                values.IsWaggon = item->IsWaggon;
                values.No = item->No;
                values.Type = item->Type;
                values.Length = item->Length;
                values.Symbols = item->Symbols;
                values.SymbolsRegio = item->SymbolsRegio();
                values.DiffDest = item->DiffDest();
                key += QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                           .arg(int(values.IsWaggon))
                           .arg(values.No.text(), values.Type.text())
                           .arg(values.Length)
                           .arg(values.Symbols.text(), values.SymbolsRegio, values.DiffDest.text());
                items.push_back(std::move(values));
            }
            const auto found = known.try_emplace(key, formations.size()).first;
            if (found->second == formations.size())
                formations.push_back(std::move(items));
            formationOf.push_back(found->second);
        }
    }
    FreeImport();

    std::vector<TVLTrain::RawValues> taken;
    std::unique_ptr<TVLTrack> track;
    const kvxbench::Step make{[&] {
                                  track = MakeDocument(taken, formations, formationOf);
                                  benchmark::DoNotOptimize(track.get());
                              },
                              [&] { taken = trains; },
                              [&] {
                                  track.reset();
                                  taken.clear();
                              }};
    QString text;
    kvxbench::MeasureRatio(state, QStringLiteral("raw document made"), QStringLiteral("read+decode"), 0, make,
                           FloorStep(path, text));
    state.counters["trains"] = double(trains.size());
    state.counters["formations"] = double(formations.size());
}
BENCHMARK(BM_RawDocumentRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor alone, in a steady state (its buffers come back warm).
void BM_RawFileReadAndDecode(benchmark::State& state) {
    const QString path = File().path;
    for (auto _ : state) {
        QString text = ReadAndDecode(path);
        benchmark::DoNotOptimize(text.constData());
        state.PauseTiming();
        text = QString();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawFileReadAndDecode)->Unit(benchmark::kMillisecond);

// The import alone, for profiling
// (--benchmark_filter=BM_RawFileImport under valgrind --tool=callgrind).
void BM_RawFileImport(benchmark::State& state) {
    const QString path = File().path;
    TVLMain* controller = File().controller.get();
    size_t trains = 0;
    for (auto _ : state) {
        if (!controller->OpenRawData(path))
            state.SkipWithError("import failed");
        trains = controller->ImportTrack ? controller->ImportTrack->Trains.size() : 0;
        state.PauseTiming();
        FreeImport();
        state.ResumeTiming();
    }
    if (trains != size_t(kTrains) || !File().ui.Boxes().empty())
        state.SkipWithError("the import did not read every train");
    state.counters["trains"] = double(trains);
    File().station.NewTrackList();
}
BENCHMARK(BM_RawFileImport)->Unit(benchmark::kMillisecond);

} // namespace

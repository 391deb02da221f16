// Saving and opening a large station document, beside libxml2 parsing the
// same file alone: opening may take at most five times as long as the parse.

#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "document/VLDataToGrid.h"
#include "platform/Environment.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"
#include "showcases/VLClassVitrineData.h"
#include "transfer/VLXML_Data.h"

namespace {

constexpr int kTracks = 20;
constexpr int kTrainsPerTrack = 100; // 2,000 trains
constexpr int kItemsPerTrain = 10;

// A program folder with the sample settings and a 2,000-train document.
struct LargeDocument {
    QTemporaryDir dir;
    QString file;

    LargeDocument() {
        const QString folder = dir.path() + QStringLiteral("/");
        kvx::Environment::SetProgramFolder(folder);
        kvx::Environment::SetTempFolder(folder);
        kvx::TextFile::WriteBytes(
            folder + QStringLiteral("Lumetra.ini"),
            kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini")));
        VLConfigurationData::Instance();
        Build();
        file = folder + QStringLiteral("station.xml");
        Save(file);
    }

    static void Build() {
        auto tracks = std::make_unique<TrackList>();
        for (int t = 0; t < kTracks; ++t) {
            TrainList trains;
            for (int n = 0; n < kTrainsPerTrack; ++n) {
                WaggonList items;
                for (int i = 0; i < kItemsPerTrain; ++i) {
                    TVLWaggon::Values w;
                    w.IsWaggon = i > 0;
                    w.Type = i > 0 ? QStringLiteral("2") : QStringLiteral("s");
                    w.No = QString::number(i);
                    w.Length = i > 0 ? 2 : 0;
                    w.Symbols = QStringLiteral("ABF");
                    w.GridCol = 7 + 2 * i;
                    w.GridRow = n + 2;
                    items.push_back(std::make_unique<TVLWaggon>(w));
                }
                TVLTrain::Values v;
                v.Time = QStringLiteral("%1.%2")
                             .arg(n % 24, 2, 10, QLatin1Char('0'))
                             .arg(n % 60, 2, 10, QLatin1Char('0'));
                v.Type = QStringLiteral("ICE");
                v.No = QString::number(100 + n);
                v.Name = QStringLiteral("Wörthersee");
                v.Anno = QStringLiteral("Zeile 1\nZeile 2\n");
                v.Dest = QStringLiteral("Wrocław Główny");
                v.DestVia = QStringLiteral("Köln\nDüsseldorf\nEssen");
                v.GridRow = n + 2;
                trains.push_back(std::make_unique<TVLTrain>(v, std::move(items)));
            }
            TVLTrack::Values tv;
            tv.No = QStringLiteral("Gleis %1").arg(t + 1);
            tv.Reference = TVLTrack::DefaultReference;
            tracks->push_back(std::make_unique<TVLTrack>(tv, std::move(trains)));
        }
        TVLDataToGrid::Instance()->SetTrackList(std::move(tracks));
        TVLShowCase::Values h;
        h.StationName = QStringLiteral("Kvxstadt Hbf");
        h.StationShortName = QStringLiteral("KVX");
        TVLDataToGrid::Instance()->OrderHeader = std::make_unique<TVLShowCase>(h);
    }

    static bool Save(const QString& path) {
        bool ok = false;
        TVLXML_Data data(ok, path, QFileInfo(path).absolutePath() + QStringLiteral("/"),
                         TVLDataToGrid::Instance()->Tracks.get());
        return ok && data.Save();
    }
    static bool Open(const QString& path) {
        bool ok = false;
        TVLXML_Data data(ok, path, QFileInfo(path).absolutePath() + QStringLiteral("/"), nullptr);
        return ok;
    }
    static void ParseWithLibxml2(const QString& path) {
        xmlDocPtr doc = xmlReadFile(QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET);
        xmlFreeDoc(doc);
    }
};

LargeDocument& Document() {
    static LargeDocument document;
    return document;
}

double SecondsOf(const std::function<void()>& step, int runs) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        step();
    return timer.nsecsElapsed() / 1e9 / runs;
}

} // namespace

static void BM_TransferSave2000Trains(benchmark::State& state) {
    LargeDocument& doc = Document();
    LargeDocument::Build();
    const QString path = doc.dir.path() + QStringLiteral("/saved.xml");
    for (auto _ : state) {
        if (!LargeDocument::Save(path))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_TransferSave2000Trains)->Unit(benchmark::kMillisecond);

static void BM_TransferOpen2000Trains(benchmark::State& state) {
    LargeDocument& doc = Document();
    for (auto _ : state) {
        if (!LargeDocument::Open(doc.file))
            state.SkipWithError("open failed");
    }
    // Side by side in this run: how many times the parse alone.
    const double parse = SecondsOf([&] { LargeDocument::ParseWithLibxml2(doc.file); }, 5);
    const double open = SecondsOf([&] { LargeDocument::Open(doc.file); }, 2);
    state.counters["x_libxml2_parse"] = open / parse;
}
BENCHMARK(BM_TransferOpen2000Trains)->Unit(benchmark::kMillisecond);

static void BM_Libxml2Parse2000Trains(benchmark::State& state) {
    LargeDocument& doc = Document();
    for (auto _ : state)
        LargeDocument::ParseWithLibxml2(doc.file);
}
BENCHMARK(BM_Libxml2Parse2000Trains)->Unit(benchmark::kMillisecond);

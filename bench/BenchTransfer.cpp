// Saving and opening a large station document (20 tracks × 100 trains × 10
// items, 11 MB; opening also four times that, 44 MB), each beside its floor
// in the same run: opening beside libxml2 reading the same file into a tree
// (blanks between elements dropped), which a reader that streams need not
// build; saving beside libxml2 writing that tree indented in the same
// encoding; the peak memory of opening beside the file's size (and, for
// comparison, libxml2 building the tree in the leanest way).

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "BenchFiles.h"
#include "BenchRatio.h"
#include "common/LargeStation.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "platform/TextFile.h"
#include "platform/XmlDocument.h"

namespace {

using kvxbench::OpenTransferFile;
using kvxbench::SaveTransferFile;
using kvxbench::StageProgramFolder;
using kvxbench::StatusBytes;

int TreeOptions() {
    return kvx::XmlDocument::ParseOptions() | XML_PARSE_NOBLANKS;
}

// The fastest way to the reader's tree: the file in one read, parsed as one
// buffer. (Fed in pieces, as the reader feeds it to keep its memory low,
// libxml2 takes some 15 % more instructions for the same tree.)
xmlDocPtr ParseFile(const QString& path) {
    const QByteArray bytes = kvx::TextFile::ReadBytes(path);
    return xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, TreeOptions());
}

// The leanest way to the same tree: the file read and pushed in pieces, so
// that neither the whole file nor libxml2's conversion of it is ever held.
xmlDocPtr ParseFileInPieces(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    // libxml2 tells the encoding from the first bytes.
    qint64 got = file.read(piece.data(), 4);
    xmlParserCtxtPtr context =
        xmlCreatePushParserCtxt(nullptr, nullptr, piece.constData(), int(std::max<qint64>(got, 0)), nullptr);
    if (context == nullptr)
        return nullptr;
    xmlCtxtUseOptions(context, TreeOptions());
    int result = 0;
    while (result == 0 && (got = file.read(piece.data(), kPiece)) > 0)
        result = xmlParseChunk(context, piece.constData(), int(got), 0);
    if (result == 0)
        result = xmlParseChunk(context, nullptr, 0, 1);
    xmlDocPtr tree = context->myDoc;
    xmlFreeParserCtxt(context);
    return tree;
}

// The large station saved once; the file every benchmark here reads.
struct LargeDocument {
    QTemporaryDir dir;
    QString folder;
    QString file;
    qint64 fileBytes = 0;
    // The station every benchmark here opens into and saves.
    TVLStation station;

    explicit LargeDocument(int tracks) {
        folder = dir.path() + QStringLiteral("/");
        StageProgramFolder(folder);
        kvxtest::BuildLargeStation(station, tracks);
        file = folder + QStringLiteral("station.xml");
        if (!SaveTransferFile(station, file))
            qFatal("the large station could not be saved");
        fileBytes = QFileInfo(file).size();
    }
};

// The large station of 20 tracks (11 MB) and others by their tracks, each
// made once.
constexpr int kLargeTracks = 20;
LargeDocument& Document(int tracks = kLargeTracks) {
    static std::map<int, std::unique_ptr<LargeDocument>> documents;
    std::unique_ptr<LargeDocument>& document = documents[tracks];
    if (!document)
        document = std::make_unique<LargeDocument>(tracks);
    return *document;
}

// "open 11 MB": what a ratio is of, with the file's size.
QString Sized(const QString& what, const LargeDocument& doc) {
    return QStringLiteral("%1 %2 MB").arg(what).arg(double(doc.fileBytes) / (1024 * 1024), 0, 'f', 0);
}

} // namespace

static void BM_TransferOpenRatio(benchmark::State& state) {
    LargeDocument& doc = Document(int(state.range(0)));
    xmlDocPtr tree = nullptr;
    // The main window frees the open document before it opens another.
    const kvxbench::Step open{[&] {
                                  if (!OpenTransferFile(doc.station, doc.file))
                                      state.SkipWithError("open failed");
                              },
                              {},
                              [&] { doc.station.FreeTrackList(); }};
    // The tree is freed after the timing: what the floor is, is building it.
    const kvxbench::Step parse{[&] {
                                   tree = ParseFile(doc.file);
                                   if (tree == nullptr)
                                       state.SkipWithError("libxml2 failed");
                               },
                               {},
                               [&] {
                                   xmlFreeDoc(tree);
                                   tree = nullptr;
                               }};
    // The reader streams: it needs no tree, and takes no longer than
    // libxml2 building one.
    kvxbench::MeasureRatio(state, Sized(QStringLiteral("open"), doc), QStringLiteral("libxml2 tree"), 1.0,
                           open, parse);
    state.counters["MB"] = double(doc.fileBytes) / (1024 * 1024);
}
BENCHMARK(BM_TransferOpenRatio)
    ->Arg(kLargeTracks)
    ->Arg(4 * kLargeTracks)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_TransferSaveRatio(benchmark::State& state) {
    LargeDocument& doc = Document();
    kvxtest::BuildLargeStation(doc.station);
    const QString saved = doc.folder + QStringLiteral("saved.xml");
    const QByteArray floorFile = QFile::encodeName(doc.folder + QStringLiteral("libxml2.xml"));
    // The same tree, without the white space between elements, so that
    // libxml2 lays it out itself, one level a tab.
    const QByteArray bytes = kvx::TextFile::ReadBytes(doc.file);
    xmlDocPtr tree = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                   kvx::XmlDocument::ParseOptions() | XML_PARSE_NOBLANKS);
    const char* oldIndent = xmlTreeIndentString;
    xmlTreeIndentString = "\t";
    const kvxbench::Step save{[&] {
        if (!SaveTransferFile(doc.station, saved))
            state.SkipWithError("save failed");
    }};
    const kvxbench::Step write{[&] { xmlSaveFormatFileEnc(floorFile.constData(), tree, "ISO-8859-1", 1); }};
    kvxbench::MeasureRatio(state, QStringLiteral("save"), QStringLiteral("libxml2 save"), 1.5, save, write);
    xmlTreeIndentString = oldIndent;
    xmlFreeDoc(tree);
    state.counters["MB"] = double(QFileInfo(saved).size()) / (1024 * 1024);
}
BENCHMARK(BM_TransferSaveRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program's side alone, for profiling
// (--benchmark_filter=BM_TransferOpen$ under valgrind --tool=callgrind).
static void BM_TransferOpen(benchmark::State& state) {
    LargeDocument& doc = Document();
    for (auto _ : state) {
        state.PauseTiming();
        doc.station.FreeTrackList();
        state.ResumeTiming();
        if (!OpenTransferFile(doc.station, doc.file))
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_TransferOpen)->Unit(benchmark::kMillisecond);

static void BM_TransferSave(benchmark::State& state) {
    LargeDocument& doc = Document();
    kvxtest::BuildLargeStation(doc.station);
    const QString saved = doc.folder + QStringLiteral("saved.xml");
    for (auto _ : state) {
        if (!SaveTransferFile(doc.station, saved))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_TransferSave)->Unit(benchmark::kMillisecond);

// Peak memory: each side in a process of its own (this program started
// again with --korvanex_peak_rss), which reports how far its resident set
// rose above what it held before the step (the program with its station
// and controller, nothing open). The floor is the file's size: a reader
// that streams holds little more than the document it makes. libxml2
// building the tree from the file in pieces, the least memory a reader of
// the tree needs, is shown beside it.
static void BM_TransferOpenPeakMemory(benchmark::State& state) {
    LargeDocument& doc = Document(int(state.range(0)));
    const auto peakOf = [&](const QString& mode) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--korvanex_peak_rss=") + mode, doc.file});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return 0.0;
        }
        return child.readAllStandardOutput().trimmed().toDouble();
    };
    double open = 0;
    double parse = 0;
    for (auto _ : state) {
        open = peakOf(QStringLiteral("open"));
        parse = peakOf(QStringLiteral("parse"));
    }
    const double file = double(doc.fileBytes);
    state.counters["open_MB"] = open / (1024 * 1024);
    state.counters["file_MB"] = file / (1024 * 1024);
    state.counters["tree_MB"] = parse / (1024 * 1024);
    state.counters["ratio"] = open / file;
    state.counters["goal"] = 2;
    kvxbench::RecordRatio(Sized(QStringLiteral("open peak RSS"), doc), QStringLiteral("file size"), 2, open,
                          file, QStringLiteral("B"));
    kvxbench::RecordRatio(Sized(QStringLiteral("libxml2 tree peak RSS"), doc), QStringLiteral("file size"), 0,
                          parse, file, QStringLiteral("B"));
}
BENCHMARK(BM_TransferOpenPeakMemory)
    ->Arg(kLargeTracks)
    ->Arg(4 * kLargeTracks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int kvxbench::PeakRssChild(const QString& mode, const QString& file) {
    const QString folder = QFileInfo(file).absolutePath() + QStringLiteral("/");
    StageProgramFolder(folder);
    // The station and the controller with its renderer, as the main window
    // has them before it opens a file.
    TVLStation station;
    TVLMain controller(station);
    controller.Renderer();

    const qint64 before = StatusBytes("VmRSS:");
    // The peak so far is forgotten: from here on VmHWM is this step's.
    kvxbench::ResetPeakRss();

    if (mode == QLatin1String("open")) {
        if (!OpenTransferFile(station, file))
            return 1;
    } else if (mode == QLatin1String("import")) {
        // The user's step "Rohdaten importieren": the import, then its pages.
        kvx::PageControl pages;
        if (!controller.OpenRawData(file) || !controller.Renderer().BuildPages(&pages, 1))
            return 1;
        std::printf("%lld\n", static_cast<long long>(StatusBytes("VmHWM:") - before));
        return 0;
    } else if (mode == QLatin1String("parse")) {
        xmlDocPtr tree = ParseFileInPieces(file);
        if (tree == nullptr)
            return 1;
        std::printf("%lld\n", static_cast<long long>(StatusBytes("VmHWM:") - before));
        xmlFreeDoc(tree);
        return 0;
    } else {
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(StatusBytes("VmHWM:") - before));
    return 0;
}

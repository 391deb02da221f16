// Measures how much memory and time the program takes to read one large
// file the way the user opens it: "Transferdaten öffnen" (the transfer
// reader, then the pages drawn) or "Rohdaten importieren" (the raw import,
// then the pages drawn), in the real main window, in a process of its own.
// It also makes the large files, from the benchmarks' generators.
//
//   korvanex_bounds make transfer|raw|line <MB> <file>
//   korvanex_bounds open <transfer file>
//   korvanex_bounds import <raw-data file>
//   korvanex_bounds open-document|import-document <file>
//
// The "-document" modes read the file into the document alone, without the
// pages: the share of the reader in what the whole step takes.
//
// A measurement prints one line of tab-separated fields: file bytes,
// outcome ("read: …" or "refused: " and the message the user sees),
// seconds, peak resident set in bytes, and that peak minus the resident set
// before reading (the program's own baseline). scripts/measure_bounds.sh
// runs it over a series of sizes. With KORVANEX_BOUNDS_PICTURE=<file.png> it
// also saves a picture of the window after the step.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "BenchFiles.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Application.h"
#include "platform/Environment.h"
#include "platform/Language.h"
#include "platform/ScriptedUi.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "shell/MainForm.h"
#include "shell/ProgramStart.h"

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

// Every box is recorded and answered from the script (No, cancel): no
// measurement waits for a click.
kvx::ScriptedUi& ScriptUi() {
    static kvx::ScriptedUi ui;
    return ui;
}

int Usage() {
    std::fprintf(stderr, "usage: korvanex_bounds make transfer|raw|line <MB> <file>\n"
                         "       korvanex_bounds open|import|open-document|import-document <file>\n");
    return 2;
}

// A copy of the staged program folder, its settings pointing into the copy:
// the measured run may write its settings and unpack the library without
// touching the build.
bool CopyProgramFolder(const QString& target) {
    const QString source = QStringLiteral(KORVANEX_PROGRAM_DIR "/");
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isExecutable() && info.fileName() == QStringLiteral("korvanex"))
            continue;
        const QString copy = target + path.mid(source.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(path, copy))
            return false;
    }
    const QString ini = target + QStringLiteral("Lumetra.ini");
    QString settings = kvx::TextCodec::DecodeWindows1252(kvx::TextFile::ReadBytes(ini));
    settings.replace(source, target);
    kvx::TextFile::WriteBytes(ini, kvx::TextCodec::EncodeWindows1252(settings));
    return true;
}

int Make(const QString& kind, double megabytes, const QString& file) {
    const qint64 bytes = qint64(megabytes * kMegabyte);
    QTemporaryDir work;
    const QString program = work.path() + QStringLiteral("/program/");
    if (!CopyProgramFolder(program))
        return 1;
    kvx::Environment::SetProgramFolder(program);
    kvx::Environment::SetTempFolder(work.path() + u'/');
    if (kind == QStringLiteral("transfer"))
        return kvxbench::WriteLargeStationFile(file, bytes) ? 0 : 1;
    if (kind == QStringLiteral("raw"))
        return kvx::TextFile::WriteBytes(file, kvxbench::RawDataOfSize(bytes)), 0;
    if (kind == QStringLiteral("line"))
        return kvx::TextFile::WriteBytes(file, kvxbench::RawDataWithLongLine(bytes)), 0;
    return Usage();
}

QString Outcome(const kvx::ScriptedUi& ui, const TVLStation& station) {
    QStringList refusals;
    for (const kvx::ScriptedUi::Box& box : ui.Boxes()) {
        if (box.kind == kvx::MsgKind::Warning || box.kind == kvx::MsgKind::Error)
            refusals << box.text;
    }
    int tracks = 0;
    qsizetype trains = 0;
    if (station.Tracks) {
        for (const auto& track : *station.Tracks) {
            ++tracks;
            trains += qsizetype(track->Trains.size());
        }
    }
    QString outcome = trains > 0 ? QStringLiteral("read: %1 tracks, %2 trains").arg(tracks).arg(trains)
                                 : QStringLiteral("refused");
    if (!refusals.isEmpty())
        outcome += QStringLiteral(": ") + refusals.join(QStringLiteral(" / "));
    return outcome.replace(u'\n', u' ').replace(u'\t', u' ');
}

int Measure(const QString& mode, const QString& file) {
    QTemporaryDir work;
    const QString folder = work.path() + u'/';
    if (!CopyProgramFolder(folder + QStringLiteral("program/"))) {
        std::fprintf(stderr, "korvanex_bounds: the program folder could not be copied\n");
        return 1;
    }
    kvx::ScriptedUi& ui = ScriptUi();
    kvx::Environment::SetProgramFolder(folder + QStringLiteral("program/"));
    kvx::Environment::SetTempFolder(folder);
    std::unique_ptr<TMainForm> form = StartProgram();
    if (!form || !ui.Boxes().empty()) {
        std::fprintf(stderr, "korvanex_bounds: the program did not start quietly\n");
        for (const QString& box : ui.BoxLog())
            std::fprintf(stderr, "  %s\n", qPrintable(box));
        return 1;
    }
    QCoreApplication::processEvents();

    const qint64 before = kvxbench::StatusBytes("VmRSS:");
    if (!kvxbench::ResetPeakRss())
        std::fprintf(stderr, "korvanex_bounds: the peak cannot be reset; it includes the start\n");
    QElapsedTimer timer;
    timer.start();
    ui.AnswerPath(file);
    if (mode == QStringLiteral("open"))
        form->OpenXMLDataExecute();
    else if (mode == QStringLiteral("import"))
        form->OpenRawDataExecute();
    else if (mode == QStringLiteral("open-document"))
        form->Document().ReadTransferFile(file, QFileInfo(file).absolutePath() + u'/');
    else
        form->Document().ImportRawData(file);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 peak = kvxbench::StatusBytes("VmHWM:");

    std::printf("%lld\t%s\t%.2f\t%lld\t%lld\n", static_cast<long long>(QFileInfo(file).size()),
                qPrintable(Outcome(ui, form->Document().Station())), seconds, static_cast<long long>(peak),
                static_cast<long long>(peak - before));
    std::fflush(stdout);
    // A picture of the window as the user sees it after the step, to look at
    // (KORVANEX_BOUNDS_PICTURE=file.png).
    const QString picture = qEnvironmentVariable("KORVANEX_BOUNDS_PICTURE");
    if (!picture.isEmpty())
        form->grab().save(picture);
    form.reset();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kvx::UseGermanLanguage();
    kvx::Application app(argc, argv);
    kvx::Application::setApplicationName(QStringLiteral("Korvanex"));
    kvx::setUi(&ScriptUi());
    const QStringList args = QCoreApplication::arguments();
    int result = 2;
    if (args.size() == 5 && args[1] == QStringLiteral("make")) {
        bool ok = false;
        const double megabytes = args[3].toDouble(&ok);
        result = ok ? Make(args[2], megabytes, QFileInfo(args[4]).absoluteFilePath()) : Usage();
        for (const QString& box : ScriptUi().BoxLog())
            std::fprintf(stderr, "korvanex_bounds: %s\n", qPrintable(box));
    } else if (args.size() == 3 &&
               QStringList({"open", "import", "open-document", "import-document"}).contains(args[1])) {
        // The start may change the current folder.
        result = Measure(args[1], QFileInfo(args[2]).absoluteFilePath());
    } else {
        result = Usage();
    }
    kvx::setUi(nullptr);
    return result;
}

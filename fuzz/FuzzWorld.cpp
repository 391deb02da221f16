#include "FuzzWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Application.h"
#include "platform/Environment.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace kvxfuzz {

namespace {

struct World {
    std::unique_ptr<kvx::Application> app;
    QTemporaryDir root;
    QString programFolder;
    QString tempFolder;
    kvx::ScriptedUi ui;
    // The settings object and the error log of the run.
    std::unique_ptr<VLErrorManagement::Owner> errorLog;
    std::unique_ptr<VLConfigurationData::Owner> settings;
};

World* g_world = nullptr;

void CopyTree(const QString& from, const QString& to) {
    if (QFileInfo(from).isDir()) {
        QDir().mkpath(to);
        for (const QString& entry : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            CopyTree(from + u'/' + entry, to + u'/' + entry);
        return;
    }
    QFile::copy(from, to);
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
}

} // namespace

void Shutdown() {
    kvx::setUi(nullptr);
    g_world->app.reset();
    g_world->root.remove();
}

QString ProgramFolder() {
    return g_world->programFolder;
}

QString TempFolder() {
    return g_world->tempFolder;
}

QString WorldFolder() {
    return g_world->root.path() + u'/';
}

void NextInput() {
    // Pages removed from a page control go with deleteLater, which the
    // program's event loop carries out; a harness runs none, so it is done
    // here, before the next input.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_world->ui.Clear();
    // The log keeps every entry of a run; a new log per input keeps memory flat.
    g_world->errorLog.reset();
    g_world->errorLog = std::make_unique<VLErrorManagement::Owner>();
}

void RenewSettings() {
    g_world->settings.reset();
    g_world->settings = std::make_unique<VLConfigurationData::Owner>();
}

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("the harness can write its input file", path);
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Listing(const QString& folder) {
    QStringList entries;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(base.relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

void Fail(const char* invariant, const QString& detail) {
    std::fprintf(stderr, "\nINVARIANT BROKEN: %s\n%s\n", invariant, detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace kvxfuzz

kvx::ScriptedUi& kvxfuzz::Ui() {
    return g_world->ui;
}

void kvxfuzz::Initialize() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and pictures need the application; its notify is the program's own.
    static int appArgc = 1;
    static char appName[] = "korvanex-fuzz";
    static char* appArgv[] = {appName, nullptr};
    g_world = new kvxfuzz::World;
    g_world->app = std::make_unique<kvx::Application>(appArgc, appArgv);
    if (!g_world->root.isValid())
        kvxfuzz::Fail("a temporary folder can be made");
    g_world->programFolder = g_world->root.path() + QStringLiteral("/program/");
    g_world->tempFolder = g_world->root.path() + QStringLiteral("/tmp/");
    QDir().mkpath(g_world->programFolder);
    QDir().mkpath(g_world->tempFolder);
    // The user's own temporary folder, whatever the umask: the program keeps
    // its folders right in it then.
    QFile::setPermissions(g_world->tempFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The staged program folder's settings (whose folders exist) and colour
    // bars, as a planner's installation has them.
    const QString staged = QStringLiteral(KORVANEX_PROGRAM_DIR "/");
    for (const char* name : {"Lumetra.ini", "wagenstand.xsd", "DS100.csv", "REVIVoraza.pfa", "Graphics"})
        kvxfuzz::CopyTree(staged + QLatin1String(name), g_world->programFolder + QLatin1String(name));
    // Settings may name folders relative to the current one, and the program
    // makes the folders they name: those of a fuzzed settings file belong in
    // the world, not in whatever folder the run was started from.
    if (!QDir::setCurrent(g_world->root.path()))
        kvxfuzz::Fail("the temporary folder can be made the current one");
    kvx::Environment::SetProgramFolder(g_world->programFolder);
    kvx::Environment::SetTempFolder(g_world->tempFolder);
    kvx::Environment::SetScreenDpi(96, 96);
    kvx::setUi(&g_world->ui);
    g_world->errorLog = std::make_unique<VLErrorManagement::Owner>();
    g_world->settings = std::make_unique<VLConfigurationData::Owner>();
    // libFuzzer ends the process with exit(): the folders go then.
    std::atexit([] { kvxfuzz::g_world->root.remove(); });
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The world makes its own folder the current one: the corpus folders and
    // files named relative to the folder the run started from are made
    // absolute first.
    static std::vector<QByteArray> absolute;
    absolute.reserve(size_t(*argc));
    for (int i = 1; i < *argc; ++i) {
        if ((*argv)[i][0] == '-')
            continue;
        absolute.push_back(QFileInfo(QString::fromLocal8Bit((*argv)[i])).absoluteFilePath().toLocal8Bit());
        (*argv)[i] = absolute.back().data();
    }
    kvxfuzz::Initialize();
    return 0;
}

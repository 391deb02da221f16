#include "poster/VLUpdater.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "poster/VLEPS.h"
#include "poster/VLUpdateWizard.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kUnit = QStringLiteral("Code\\ClassUpdate");

std::function<void(const QString&)>& StepHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

void Step(const QString& name) {
    if (StepHook())
        StepHook()(name);
}

QString InstalledFolder() {
    return kvx::Paths::ExcludeTrailingDelimiter(TVLEPS::getTempPath());
}

// Where the installed library waits while its successor is moved in. It lies
// below TMP like the library itself, so both moves are renames on one disk.
QString SideFolder() {
    return TVLEPS::getUnzipPath() + QStringLiteral("VOD_TMP_alt");
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Copies a folder with everything in it into a new folder.
bool CopyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + u'/' + source.relativeFilePath(path);
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

} // namespace

VLUpdater::VLUpdater(VLUpdateWizard* wizard, const QString& sourceFolder)
    : Wizard(wizard), SourceFolder(sourceFolder), Certificate(std::make_unique<VLCertificateData>()) {
    // The program update itself is the main window's; once it finds a newer
    // program, its wizard runs through without asking and writes no log file.
    if (Wizard) {
        Wizard->SetAutoStart(true);
        Wizard->SetAutoRun(true);
        Wizard->SetLogging(false);
    }
    if (checkForNewerLibrary())
        updateLibrary();
}

VLUpdater::~VLUpdater() = default;

void VLUpdater::SetInstallStepHook(std::function<void(const QString& step)> hook) {
    StepHook() = std::move(hook);
}

bool VLUpdater::checkForNewerLibrary() {
    try {
        restoreInterruptedSwap();
        if (!QFileInfo(TVLEPS::getTempPath()).isDir()) {
            QDir().mkdir(TVLEPS::getTempPath());
            return true;
        }
        InstalledVersion = Certificate->OpenCertificate(TVLEPS::getTempPath(), -1);

        const QString archive = Certificate->GetCurrentLibraryInPath(SourceFolder);
        bool ok = false;
        QString text;
        const int version = VLCertificateData::ArchiveVersion(archive, &ok, &text);
        if (!text.trimmed().isEmpty()) {
            if (!ok)
                throw kvx::ConvertError(
                    QStringLiteral("\"%1\" ist kein gültiger ganzzahliger Wert.").arg(text));
            OfferedVersion = version;
        }
        return InstalledVersion < OfferedVersion;
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 106),
                               QStringLiteral("VLUpdater::checkForNewerLibrary"), &e);
        return false;
    }
}

void VLUpdater::updateLibrary() {
    QString unpackFolder;
    QString failure;
    // Nothing installed yet: the first start, or one after a library was
    // lost.
    const bool firstStart = !Exists(TVLEPS::getTempPath() + QStringLiteral("Certificate.INI"));
    try {
        QDir().mkdir(TVLEPS::getUnzipPath());
        unpackFolder = TVLEPS::getUnzipPath() + QUuid::createUuid().toString(QUuid::WithBraces);

        // Only a library that unpacked whole and is the version its archive's
        // name promises is installed: one whose version file disagrees with
        // the name would be unpacked again at every start and leave the
        // library version of this run at "-1" while it is in use.
        const bool valid = TVLEPS::Instance()->ExtractImageZIP(SourceFolder, unpackFolder, &failure);
        OfferedVersion = Certificate->OpenCertificate(unpackFolder, -1);
        if (valid && OfferedVersion >= 0 && Certificate->State == 1 && InstalledVersion < OfferedVersion)
            installFolder(unpackFolder);
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 175),
                               QStringLiteral("VLUpdater::updateLibrary"), &e);
        failure = kvx::UserMessage(e);
    }
    // Without a library the program cannot work: on a first start the user
    // learns which archive failed and why, not only that a file of the
    // library is missing. At an update start the library in place stays and
    // the log keeps the reason.
    if (firstStart && !failure.isEmpty() && !Exists(TVLEPS::getTempPath() + QStringLiteral("Certificate.INI")))
        kvx::ui().Error(QStringLiteral("Die Grafikbibliothek konnte nicht eingerichtet werden.\n\n") + failure);
    // Whatever happened. The library root is the current folder from here
    // on: the picture placeholders ("notfound.bmp", "notfound.eps") are
    // named without a folder.
    QDir::setCurrent(TVLEPS::getTempPath());
    kvx::Application::ProcessMessages();
    if (!unpackFolder.isEmpty() && Exists(unpackFolder))
        QDir(unpackFolder).removeRecursively();
}

void VLUpdater::installFolder(const QString& unpackFolder) {
    const QString installed = InstalledFolder();
    const QString side = SideFolder();
    if (Exists(side) && !QDir(side).removeRecursively())
        throw kvx::FileError(QStringLiteral("Der Ordner \"%1\" konnte nicht gelöscht werden.").arg(side));

    const bool hadLibrary = Exists(installed);
    if (hadLibrary && !QDir().rename(installed, side))
        throw kvx::FileError(
            QStringLiteral("Die installierte Grafikbibliothek \"%1\" konnte nicht verschoben werden.")
                .arg(installed));
    try {
        Step(QStringLiteral("moved-away"));
        if (!QDir().rename(unpackFolder, installed)) {
            // Another disk: copy, and take back what a failed copy left.
            if (!CopyFolder(unpackFolder, installed)) {
                QDir(installed).removeRecursively();
                throw kvx::FileError(
                    QStringLiteral("Die neue Grafikbibliothek konnte nicht nach \"%1\" kopiert werden.")
                        .arg(installed));
            }
        }
        Step(QStringLiteral("moved-in"));
    } catch (...) {
        if (hadLibrary) {
            if (Exists(installed))
                QDir(installed).removeRecursively();
            QDir().rename(side, installed);
        }
        throw;
    }
    if (hadLibrary)
        QDir(side).removeRecursively();
}

void VLUpdater::restoreInterruptedSwap() {
    const QString installed = InstalledFolder();
    const QString side = SideFolder();
    if (!Exists(installed) && QFileInfo(side).isDir())
        QDir().rename(side, installed);
}

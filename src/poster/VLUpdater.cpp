#include "poster/VLUpdater.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/Application.h"
#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/LockFile.h"
#include "platform/OwnFolder.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "poster/VLEPS.h"
#include "poster/VLUpdateWizard.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kUnit = QStringLiteral("Code\\ClassUpdate");

QString InstalledFolder() {
    return kvx::Paths::ExcludeTrailingDelimiter(TVLEPS::getTempPath());
}

QString UnzipFolder() {
    return kvx::Paths::ExcludeTrailingDelimiter(TVLEPS::getUnzipPath());
}

// Where the installed library waits while its successor is moved in. It lies
// in the program's folder like the library itself, so both moves are renames
// on one disk.
QString SideFolder() {
    return TVLEPS::getUnzipPath() + QStringLiteral("VOD_TMP_alt");
}

// Beside the folders it guards, not in them: removing them never takes it.
QString LockFile() {
    return kvx::Environment::PrivateFolder() + QStringLiteral("VOD_UNZIP.lock");
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void Remove(const QString& path) {
    QString error;
    if (!kvx::OwnFolder::Remove(path, &error))
        throw kvx::FileError(error);
}

// Copies a folder with everything in it into a new folder; false with the
// reason in *error.
bool CopyFolder(const QString& from, const QString& to, QString* error) {
    if (!kvx::disk::MakePath(to, error))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + u'/' + source.relativeFilePath(path);
        if (info.isDir() && !info.isSymLink()) {
            if (!kvx::disk::MakePath(target, error))
                return false;
        } else if (!kvx::TextFile::CopyFile(path, target, error)) {
            return false;
        }
    }
    return true;
}

// The names of a swap last only once their folders reach the disk.
void SyncFolders(const QStringList& folders) {
    for (const QString& folder : folders)
        if (!kvx::disk::SyncFolder(folder))
            throw kvx::FileError(
                QStringLiteral("Der Ordner \"%1\" konnte nicht auf den Datenträger geschrieben werden. %2")
                    .arg(QDir::toNativeSeparators(folder), kvx::TextFile::WriteErrorReason(errno))
                    .trimmed());
}

// Whether a library is installed: without one the program cannot start.
bool LibraryInstalled() {
    return Exists(TVLEPS::getTempPath() + QStringLiteral("Certificate.INI"));
}

} // namespace

VLUpdater::VLUpdater(TVLEPS& eps, VLUpdateWizard* wizard, const QString& sourceFolder,
                     InstallStepHook installStep)
    : Wizard(wizard), SourceFolder(sourceFolder), Certificate(std::make_unique<VLCertificateData>()),
      eps_(eps), installStep_(std::move(installStep)) {
    // The program update itself is the main window's; once it finds a newer
    // program, its wizard runs through without asking and writes no log file.
    if (Wizard) {
        Wizard->SetAutoStart(true);
        Wizard->SetAutoRun(true);
        Wizard->SetLogging(false);
    }
    if (checkForNewerLibrary())
        updateLibrary();
    lock_.reset();
}

VLUpdater::~VLUpdater() = default;

void VLUpdater::Step(const QString& name) const {
    if (installStep_)
        installStep_(name);
}

bool VLUpdater::prepareFolders() {
    QString root;
    try {
        root = kvx::Environment::MakePrivateFolder();
    } catch (const kvx::Exception& e) {
        // Nothing of the program may go there: no library can be installed,
        // and the user has to learn why.
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 106),
                               QStringLiteral("VLUpdater::checkForNewerLibrary"), &e);
        kvx::ui().Error(QStringLiteral("Die Grafikbibliothek kann nicht eingerichtet werden.\n\n") +
                        e.Message());
        failureTold_ = true;
        return false;
    }
    // A start of the same user that is still at work (a start killed on the
    // way has ended: its lock is free) keeps its folders to itself.
    lock_ = std::make_unique<kvx::LockFile>(LockFile());
    QString lockError;
    switch (lock_->TryLock(&lockError)) {
    case kvx::LockFile::Result::Locked:
        break;
    case kvx::LockFile::Result::Busy:
        lock_.reset();
        throw kvx::FileError(QStringLiteral("Die Grafikbibliothek wird gerade von einem anderen Start des "
                                            "Programms bearbeitet (\"%1\").")
                                 .arg(LockFile()));
    case kvx::LockFile::Result::Failed:
        lock_.reset();
        throw kvx::FileError(lockError);
    }

    // Only the user's own folders are used. In a folder of the user's own
    // nobody else can put anything; whatever is there that is no folder of
    // the user (a link, a folder the administrator put there) is removed,
    // a link itself and never what it points to.
    QStringList refused;
    for (const QString& folder : {InstalledFolder(), UnzipFolder(), SideFolder()}) {
        const kvx::OwnFolder::State state = kvx::OwnFolder::Examine(folder);
        if (state == kvx::OwnFolder::State::Missing || state == kvx::OwnFolder::State::Own)
            continue;
        refused.append(kvx::OwnFolder::RefusalText(folder, state));
        Remove(folder);
    }
    if (!refused.isEmpty()) {
        const QString text = refused.join(u'\n');
        const kvx::FileError told(text);
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 106),
                               QStringLiteral("VLUpdater::checkForNewerLibrary"), &told);
        kvx::ui().Warning(
            text +
            (refused.size() == 1 ? QStringLiteral("\n\nDas Programm hat ihn entfernt")
                                 : QStringLiteral("\n\nDas Programm hat sie entfernt")) +
            QStringLiteral(" (eine Verknüpfung nur selbst, nicht, worauf sie zeigt) und legt seine "
                           "Ordner neu an."));
    }
    restoreInterruptedSwap();
    removeEarlierUnpackFolders();
    return true;
}

void VLUpdater::removeEarlierUnpackFolders() {
    // Under the lock every unpack folder is one of an earlier run: one that
    // was killed or lost power while it unpacked.
    const QString side = QFileInfo(SideFolder()).fileName();
    const QStringList entries =
        QDir(UnzipFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (name == side)
            continue;
        QString error;
        if (!kvx::OwnFolder::Remove(TVLEPS::getUnzipPath() + name, &error)) {
            const kvx::FileError failure(error);
            VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 106),
                                   QStringLiteral("VLUpdater::checkForNewerLibrary"), &failure);
        }
    }
}

bool VLUpdater::checkForNewerLibrary() {
    try {
        if (!prepareFolders())
            return false;
        if (!QFileInfo(TVLEPS::getTempPath()).isDir()) {
            kvx::OwnFolder::Make(InstalledFolder());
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
        // Without a library the program cannot start: the user learns what
        // could not be made and why, not only that a file of the library is
        // missing. With one, it stays in use and the log keeps the reason.
        if (!failureTold_ && !LibraryInstalled()) {
            kvx::ui().Error(QStringLiteral("Die Grafikbibliothek kann nicht eingerichtet werden.\n\n") +
                            kvx::UserMessage(e));
            failureTold_ = true;
        }
        return false;
    }
}

void VLUpdater::updateLibrary() {
    QString unpackFolder;
    QString failure;
    // Nothing installed yet: the first start, or one after a library was
    // lost.
    const bool firstStart = !LibraryInstalled();
    // Unpacking a large library takes a while: the start says what it does.
    std::optional<kvx::ProgressWindow> progress;
    progress.emplace(QStringLiteral("Grafikbibliothek"),
                     QStringLiteral("Die neue Grafikbibliothek wird entpackt. Bitte warten …"));
    try {
        kvx::OwnFolder::Make(UnzipFolder());
        unpackFolder = TVLEPS::getUnzipPath() + QUuid::createUuid().toString(QUuid::WithBraces);

        // Only a library that unpacked whole and is the version its archive's
        // name promises is installed: one whose version file disagrees with
        // the name would be unpacked again at every start and leave the
        // library version of this run at "-1" while it is in use.
        const bool valid = eps_.ExtractImageZIP(SourceFolder, unpackFolder, &failure,
                                                [&](int percent) { progress->Set(percent); });
        OfferedVersion = Certificate->OpenCertificate(unpackFolder, -1);
        if (valid && OfferedVersion >= 0 && Certificate->State == 1 && InstalledVersion < OfferedVersion)
            installFolder(unpackFolder);
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 175),
                               QStringLiteral("VLUpdater::updateLibrary"), &e);
        failure = kvx::UserMessage(e);
    }
    progress.reset();
    // Without a library the program cannot work: on a first start the user
    // learns which archive failed and why, not only that a file of the
    // library is missing. At an update start the library in place stays and
    // the log keeps the reason.
    if (firstStart && !failure.isEmpty() && !LibraryInstalled()) {
        kvx::ui().Error(QStringLiteral("Die Grafikbibliothek konnte nicht eingerichtet werden.\n\n") +
                        failure);
        failureTold_ = true;
    }
    // Whatever happened. The library root is the current folder from here
    // on: the picture placeholders ("notfound.bmp", "notfound.eps") are
    // named without a folder.
    QDir::setCurrent(TVLEPS::getTempPath());
    kvx::Application::ProcessMessages();
    QString error;
    if (!unpackFolder.isEmpty() && !kvx::OwnFolder::Remove(unpackFolder, &error)) {
        // The next start removes it.
        const kvx::FileError left(error);
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 175),
                               QStringLiteral("VLUpdater::updateLibrary"), &left);
    }
}

void VLUpdater::installFolder(const QString& unpackFolder) {
    const QString installed = InstalledFolder();
    const QString side = SideFolder();
    Remove(side);

    const bool hadLibrary = Exists(installed);
    if (hadLibrary && !kvx::disk::Rename(installed, side))
        throw kvx::FileError(
            QStringLiteral("Die installierte Grafikbibliothek \"%1\" konnte nicht verschoben werden. %2")
                .arg(installed, kvx::TextFile::WriteErrorReason(errno))
                .trimmed());
    try {
        Step(QStringLiteral("moved-away"));
        if (!kvx::disk::Rename(unpackFolder, installed)) {
            // Another disk: copy, and take back what a failed copy left.
            QString error;
            if (errno != EXDEV || !CopyFolder(unpackFolder, installed, &error)) {
                const QString reason = error.isEmpty() ? kvx::TextFile::WriteErrorReason(errno) : error;
                kvx::OwnFolder::Remove(installed);
                throw kvx::FileError(
                    QStringLiteral("Die neue Grafikbibliothek konnte nicht nach \"%1\" gebracht werden. %2")
                        .arg(installed, reason)
                        .trimmed());
            }
        }
        Step(QStringLiteral("moved-in"));
        SyncFolders({QFileInfo(installed).absolutePath(), QFileInfo(side).absolutePath()});
    } catch (...) {
        if (hadLibrary) {
            kvx::OwnFolder::Remove(installed);
            kvx::disk::Rename(side, installed);
        }
        throw;
    }
    // The new library is in place; what of the old one cannot be removed
    // now, the next start removes.
    if (hadLibrary)
        Remove(side);
}

void VLUpdater::restoreInterruptedSwap() {
    const QString installed = InstalledFolder();
    const QString side = SideFolder();
    if (kvx::OwnFolder::Examine(side) != kvx::OwnFolder::State::Own)
        return;
    // Without a library in place the swap was cut off between its two moves:
    // the old library goes back. With one, only the removal of the old
    // library after the swap was.
    if (!Exists(installed))
        kvx::disk::Rename(side, installed);
    else
        Remove(side);
}

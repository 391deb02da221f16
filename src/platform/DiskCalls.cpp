/*
 * Carries out the system calls that change the disk, lets the fault seam stop them, and adds a
 * German reason where a caller wants a text. The lower calls first ask FileFaults::Fails, which
 * sets errno itself when it strikes, so a simulated failure reaches the caller just as a real one
 * does. MakePath, RemoveFile and RenameFile build on these calls and turn errno into a message. As
 * errno carries the cause from layer to layer, the code that still has work to do after a failure
 * saves it first and puts it back before returning.
 */
#include "platform/DiskCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileFaults.h"
#include "platform/TextFile.h"

namespace kvx::disk {

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString FdName(int fd) {
    return QStringLiteral("fd %1").arg(fd);
}

} // namespace

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

int Open(const QString& path, int flags, unsigned mode) {
    if (FileFaults::Fails(FileStep::Open, path))
        return -1;
    int fd = -1;
    do {
        // A signal can interrupt the open, which is then tried again. The seam was asked once,
        // before the loop, so the repeats still count as one step.
        fd = ::open(Native(path).constData(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenAt(int folder, const char* name, int flags, unsigned mode) {
    // The seam gets the name as passed, without the folder it is relative to, so a fault on this
    // call must be armed with that same text.
    if (FileFaults::Fails(FileStep::Open, QString::fromLocal8Bit(name)))
        return -1;
    int fd = -1;
    do {
        fd = ::openat(folder, name, flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        // Asked in each round, also after an interrupted write, so one call can count as several
        // steps.
        if (FileFaults::Fails(FileStep::Write, FdName(fd)))
            return false;
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress and no error would keep the loop running for ever. EIO is set here because
        // write reports no cause of its own in this case.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        // write may take only a part: if it takes 4 of 10 bytes, the next round starts 4 bytes
        // further on with 6 left.
        data += n;
        size -= n;
    }
    return true;
}

bool DataSync(int fd) {
    if (FileFaults::Fails(FileStep::Sync, FdName(fd)))
        return false;
    if (::fdatasync(fd) == 0)
        return true;
    return errno == EINVAL;
}

bool SyncFile(const QString& path) {
    if (FileFaults::Fails(FileStep::Sync, path))
        return false;
    // This open does not go through Open above, so the whole call stays a single step Sync.
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fdatasync(fd) == 0 || errno == EINVAL;
    // close may overwrite errno, so the code of the flush is kept across it.
    const int code = errno;
    ::close(fd);
    errno = code;
    return synced;
}

bool SyncFolder(const QString& folder) {
    if (FileFaults::Fails(FileStep::Sync, folder))
        return false;
    // An empty name means the current folder, since open refuses an empty path. O_DIRECTORY makes
    // the call fail on anything that is not a folder.
    const int fd = ::open(Native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int code = errno;
    ::close(fd);
    errno = code;
    return synced;
}

bool Close(int fd) {
    // Linux frees the descriptor whatever close reports: it is never
    // closed twice.
    return ::close(fd) == 0 || errno == EINTR;
}

bool Rename(const QString& from, const QString& to) {
    // The seam is given the new name: a fault is armed on the target, not on the source.
    if (FileFaults::Fails(FileStep::Rename, to))
        return false;
    return ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

bool Unlink(const QString& path) {
    if (FileFaults::Fails(FileStep::Remove, path))
        return false;
    return ::unlink(Native(path).constData()) == 0;
}

bool UnlinkAt(int folder, const char* name, int flags) {
    if (FileFaults::Fails(FileStep::Remove, QString::fromLocal8Bit(name)))
        return false;
    return ::unlinkat(folder, name, flags) == 0;
}

bool RemoveFolder(const QString& path) {
    if (FileFaults::Fails(FileStep::Remove, path))
        return false;
    return ::rmdir(Native(path).constData()) == 0;
}

bool MakeFolder(const QString& path, unsigned mode) {
    if (FileFaults::Fails(FileStep::MakeFolder, path))
        return false;
    return ::mkdir(Native(path).constData(), static_cast<mode_t>(mode)) == 0;
}

bool MakePath(const QString& folder, QString* error) {
    if (folder.isEmpty())
        return true;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The folders to make, outermost first.
    QStringList missing;
    // Climbs until it meets a folder that exists: with only /a there, /a/b/c gives the list /a/b,
    // /a/b/c. A file in the way is no folder either, so it joins the list and its mkdir fails
    // below.
    for (QString current = clean; !QFileInfo(current).isDir();) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).absolutePath();
        // The root is its own parent, so the climb must end here.
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& part : missing) {
        // Another process may have made the folder since the climb; that is as good as making it,
        // provided it really is a folder.
        if (MakeFolder(part) || (errno == EEXIST && QFileInfo(part).isDir()))
            continue;
        // Taken before the look at the folder and the building of the text, both of which may
        // change errno.
        const int systemError = errno;
        if (error) {
            QString reason = QFileInfo(part).exists() && !QFileInfo(part).isDir()
                                 ? QStringLiteral("\"%1\" ist eine Datei, kein Ordner.").arg(Shown(part))
                                 : TextFile::WriteFailureReason(part, systemError);
            if (reason.isEmpty())
                reason = QStringLiteral("Das System verweigert das Anlegen.");
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden. %2")
                         .arg(QDir::toNativeSeparators(folder), reason);
        }
        errno = systemError;
        return false;
    }
    return true;
}

bool RemoveFile(const QString& path, QString* error) {
    if (Unlink(path) || errno == ENOENT)
        return true;
    const int systemError = errno;
    if (error)
        *error = RemoveFailure(path, systemError);
    errno = systemError;
    return false;
}

bool RenameFile(const QString& from, const QString& to, QString* error) {
    if (Rename(from, to))
        return true;
    const int systemError = errno;
    if (error) {
        const QString reason = TextFile::WriteFailureReason(to, systemError);
        *error = reason.isEmpty() ? TextFile::CannotWriteMessage(to)
                                  : TextFile::CannotWriteMessage(to) + u' ' + reason;
    }
    errno = systemError;
    return false;
}

QString RemoveFailure(const QString& path, int systemError) {
    QString reason;
    // Only the causes that need their own words for deleting are listed; the others share the
    // reasons used for writing.
    switch (systemError) {
    case EACCES:
    case EPERM:
        reason = QStringLiteral("Die Berechtigung zum Löschen fehlt.");
        break;
    case EBUSY:
        reason = QStringLiteral("Es wird gerade verwendet.");
        break;
    case EROFS:
        reason = QStringLiteral("Der Datenträger ist schreibgeschützt.");
        break;
    default:
        reason = TextFile::WriteErrorReason(systemError);
        break;
    }
    return QStringLiteral("\"%1\" konnte nicht gelöscht werden. %2").arg(Shown(path), reason);
}

} // namespace kvx::disk

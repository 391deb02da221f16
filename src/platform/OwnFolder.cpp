/*
 * Creates, checks and deletes folders without following a link that lies at the given path. Make
 * creates the folder or accepts what is there, then lets Examine decide in both cases and throws
 * the text of RefusalText for a state other than Own. Remove deletes a file or link directly and
 * passes a folder to RemoveBelow, which on Unix works down the tree through open folder
 * descriptors. Elsewhere Qt calls do the work, and neither owner nor write permissions are
 * compared.
 */
#include "platform/OwnFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/DiskCalls.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kvx {

namespace {

// The path as the system takes it, without a closing "/": with one, the
// system would follow a link at the path to what it points to.
QByteArray Native(const QString& path) {
    return QFile::encodeName(QDir::cleanPath(path));
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString RemoveFailure(const QString& path, int code) {
    return disk::RemoveFailure(path, code);
}

#ifdef Q_OS_UNIX

// Empties the folder open as `folder` and removes it from `parent` under
// `name`. Every step goes through the open folders, never through a path
// again, so a folder swapped for a link on the way is never entered: the
// link is removed like a file.
bool RemoveBelow(int parent, const char* name, const QString& shown, QString* error) {
    // O_NOFOLLOW makes the open fail on a link and O_DIRECTORY makes it fail on a file, so the
    // check and the opening are one step. What is read later comes from this descriptor, even if
    // the name is changed meanwhile.
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        if (errno == ENOENT)
            return true;
        // Not a folder (any more): a file or a link goes as it is.
        if ((errno == ENOTDIR || errno == ELOOP) && disk::UnlinkAt(parent, name, 0))
            return true;
        if (error)
            *error = RemoveFailure(shown, errno);
        return false;
    }
    // On success the listing owns the descriptor and closedir closes it. On failure it must be
    // closed here, after errno is saved, since close may change it.
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        const int code = errno;
        close(folder);
        if (error)
            *error = RemoveFailure(shown, code);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(listing)) {
        const char* child = entry->d_name;
        if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0)
            continue;
        const QString childShown = shown + u'/' + QFile::decodeName(child);
        struct stat info;
        // Describes a link itself, not its target, so a link to a folder is no S_ISDIR and gets
        // unlinked below. An entry that vanished meanwhile counts as removed.
        if (fstatat(folder, child, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            if (ok && error)
                *error = RemoveFailure(childShown, errno);
            ok = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // The loop goes on after a failure to remove as much as it can. Only the first failure
            // is reported: once ok is false, deeper calls get no error pointer.
            if (!RemoveBelow(folder, child, childShown, ok ? error : nullptr))
                ok = false;
        } else if (!disk::UnlinkAt(folder, child, 0) && errno != ENOENT) {
            if (ok && error)
                *error = RemoveFailure(childShown, errno);
            ok = false;
        }
    }
    closedir(listing); // closes `folder` too
    // Something is left inside, so removing the folder itself would fail too, and its message
    // would replace the one that names the cause.
    if (!ok)
        return false;
    if (!disk::UnlinkAt(parent, name, AT_REMOVEDIR) && errno != ENOENT) {
        if (error)
            *error = RemoveFailure(shown, errno);
        return false;
    }
    return true;
}

#endif

} // namespace

// The order decides which state is reported: link, then kind, then owner, then write permissions.
// On Unix a failing lstat gives Missing whatever its reason.
OwnFolder::State OwnFolder::Examine(const QString& path, bool othersMayNotWrite) {
#ifdef Q_OS_UNIX
    struct stat info;
    if (lstat(Native(path).constData(), &info) != 0)
        return State::Missing;
    if (S_ISLNK(info.st_mode))
        return State::Link;
    if (!S_ISDIR(info.st_mode))
        return State::NotAFolder;
    if (info.st_uid != geteuid())
        return State::Foreign;
    if (othersMayNotWrite && OthersMayWrite(info.st_mode, info.st_gid))
        return State::OpenToOthers;
    return State::Own;
#else
    Q_UNUSED(othersMayNotWrite);
    const QFileInfo info(path);
    // Comes before exists(), which looks at the target and would report a link to nothing as
    // Missing.
    if (info.isSymLink())
        return State::Link;
    if (!info.exists())
        return State::Missing;
    return info.isDir() ? State::Own : State::NotAFolder;
#endif
}

bool OwnFolder::OthersMayWrite(unsigned mode, unsigned group) {
#ifdef Q_OS_UNIX
    // 0777 gives true for each group and 0755 gives false. 0775 gives true only when the group is
    // not the effective group of the process.
    return (mode & S_IWOTH) != 0 || ((mode & S_IWGRP) != 0 && group != getegid());
#else
    Q_UNUSED(mode);
    Q_UNUSED(group);
    return false;
#endif
}

QString OwnFolder::RefusalText(const QString& path, State state) {
    QString reason;
    switch (state) {
    case State::Missing:
        reason = QStringLiteral("er existiert nicht.");
        break;
    case State::Own:
        return {};
    case State::Link:
        reason = QStringLiteral("er ist eine Verknüpfung.");
        break;
    case State::NotAFolder:
        reason = QStringLiteral("unter diesem Namen liegt eine Datei.");
        break;
    case State::Foreign:
        reason = QStringLiteral("er gehört einem anderen Benutzer.");
        break;
    case State::OpenToOthers:
        reason = QStringLiteral("auch andere Benutzer dürfen in ihm schreiben.");
        break;
    }
    // Both values go in with one arg call, so a "%2" inside the path is not taken for the place of
    // the reason.
    return QStringLiteral("Der Ordner \"%1\" wird nicht verwendet: %2").arg(Shown(path), reason);
}

void OwnFolder::Make(const QString& path, bool othersMayNotWrite) {
#ifdef Q_OS_UNIX
    // mkdir either makes a new folder of ours or fails because something is
    // there already; what is there is then looked at, not trusted.
    if (!disk::MakeFolder(QDir::cleanPath(path), 0700) && errno != EEXIST) {
        const int code = errno;
        const QString reason = TextFile::WriteFailureReason(path, code);
        const QString message =
            QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(Shown(path));
        throw FileError(reason.isEmpty() ? message : message + u' ' + reason);
    }
#else
    // The result is not needed: Examine below sees whether a folder is there, new or old.
    QDir().mkdir(path);
#endif
    const State state = Examine(path, othersMayNotWrite);
    if (state != State::Own)
        throw FileError(RefusalText(path, state));
}

bool OwnFolder::Remove(const QString& path, QString* error) {
#ifdef Q_OS_UNIX
    const QByteArray native = Native(path);
    struct stat info;
    if (lstat(native.constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        if (error)
            *error = RemoveFailure(path, errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (disk::Unlink(QDir::cleanPath(path)) || errno == ENOENT)
            return true;
        if (error)
            *error = RemoveFailure(path, errno);
        return false;
    }
    // AT_FDCWD lets the path work as an absolute one or relative to the working folder. If a link
    // has replaced the folder since lstat, RemoveBelow removes that link without entering it.
    return RemoveBelow(AT_FDCWD, native.constData(), Shown(path), error);
#else
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return !info.exists() && !info.isSymLink() ? true : QFile::remove(path);
    if (!QDir(path).removeRecursively()) {
        if (error)
            *error = QStringLiteral("\"%1\" konnte nicht gelöscht werden.").arg(Shown(path));
        return false;
    }
    return true;
#endif
}

} // namespace kvx

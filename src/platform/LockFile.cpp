#include "platform/LockFile.h"

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DiskCalls.h"
#include "platform/TextFile.h"

namespace kvx {

LockFile::LockFile(const QString& path) : path_(path) {}

LockFile::~LockFile() {
    Unlock();
}

LockFile::Result LockFile::TryLock(QString* error) {
    if (fd_ >= 0)
        return Result::Locked;
    // A holder may remove the file between our open and our lock: then the
    // lock is on a file nobody sees any more, and it is taken again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = disk::Open(path_, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (error) {
                const QString reason = TextFile::WriteFailureReason(path_, errno);
                const QString message = QStringLiteral("Die Sperrdatei \"%1\" kann nicht angelegt werden.")
                                            .arg(QDir::toNativeSeparators(path_));
                *error = reason.isEmpty() ? message : message + u' ' + reason;
            }
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            const int code = errno;
            ::close(fd);
            if (busy)
                return Result::Busy;
            if (error)
                *error = QStringLiteral("Die Sperrdatei \"%1\" kann nicht gesperrt werden. %2")
                             .arg(QDir::toNativeSeparators(path_), TextFile::WriteErrorReason(code))
                             .trimmed();
            return Result::Failed;
        }
        struct stat held;
        struct stat named;
        if (::fstat(fd, &held) == 0 && ::stat(disk::Native(path_).constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            fd_ = fd;
            return Result::Locked;
        }
        ::close(fd);
    }
    return Result::Busy;
}

void LockFile::Unlock() {
    if (fd_ < 0)
        return;
    // Removed while held, so that no one takes a lock on it in between.
    disk::Unlink(path_);
    ::close(fd_);
    fd_ = -1;
}

} // namespace kvx

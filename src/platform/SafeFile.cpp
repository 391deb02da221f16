#include "platform/SafeFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/DiskCalls.h"
#include "platform/TextFile.h"

namespace kvx {

namespace {

// Pieces are collected up to this size before they are written: writers
// hand over a few bytes at a time.
constexpr qsizetype kBufferSize = 64 * 1024;

QString RandomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, u'x');
    for (QChar& c : suffix)
        c = QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    return suffix;
}

} // namespace

SafeFile::SafeFile(const QString& path) : path_(path), target_(path) {
    // A link keeps pointing where it did: the file it names is replaced.
    const QFileInfo info(path);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        target_ = info.symLinkTarget();
    if (QFileInfo(target_).isDir()) {
        errno = EISDIR;
        Fail();
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString partial = target_ + u'.' + RandomSuffix();
        fd_ = disk::Open(partial, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd_ >= 0) {
            partial_ = partial;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        Fail();
        return;
    }
    // The new file takes the old one's permissions, as a file written over
    // in place would keep them.
    struct stat old;
    if (::stat(disk::Native(target_).constData(), &old) == 0)
        ::fchmod(fd_, old.st_mode & 07777);
    buffer_.reserve(kBufferSize);
}

SafeFile::~SafeFile() {
    Discard();
}

void SafeFile::Fail() {
    systemError_ = errno;
    failed_ = true;
}

void SafeFile::Discard() {
    if (fd_ >= 0) {
        disk::Close(fd_);
        fd_ = -1;
    }
    if (!partial_.isEmpty()) {
        disk::Unlink(partial_);
        partial_.clear();
    }
}

bool SafeFile::Flush() {
    if (buffer_.isEmpty())
        return true;
    const bool written = disk::WriteAll(fd_, buffer_.constData(), buffer_.size());
    buffer_.clear();
    return written;
}

bool SafeFile::Write(const char* data, qsizetype size) {
    if (failed_)
        return false;
    if (buffer_.size() + size > kBufferSize) {
        if (!Flush()) {
            Fail();
            return false;
        }
        // A large piece goes to the file as it is.
        if (size >= kBufferSize) {
            if (!disk::WriteAll(fd_, data, size)) {
                Fail();
                return false;
            }
            return true;
        }
    }
    buffer_.append(data, size);
    return true;
}

bool SafeFile::Commit(QString* error) {
    if (!failed_) {
        // The bytes reach the disk before the name does: after a crash the
        // target is the old file or the whole new one.
        if (!Flush() || !disk::DataSync(fd_)) {
            Fail();
        } else {
            const bool closed = disk::Close(fd_);
            fd_ = -1;
            if (!closed || !disk::Rename(partial_, target_)) {
                Fail();
            } else {
                partial_.clear();
                replaced_ = true;
                if (disk::SyncFolder(QFileInfo(target_).absolutePath()))
                    return true;
                Fail();
            }
        }
    }
    Discard();
    if (error)
        *error = Failure();
    return false;
}

QString SafeFile::Failure() const {
    if (!failed_)
        return {};
    const QString reason = TextFile::WriteFailureReason(path_, systemError_);
    const QString message =
        replaced_ ? QStringLiteral("Die Datei \"%1\" wurde geschrieben, doch der Datenträger hat nicht "
                                   "bestätigt, dass sie gespeichert ist.")
                        .arg(path_)
                  : TextFile::CannotWriteMessage(path_);
    return reason.isEmpty() ? message : message + u' ' + reason;
}

} // namespace kvx

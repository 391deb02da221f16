#include "platform/SafeFile.h"

#include <cerrno>

#include "platform/TextFile.h"

namespace kvx {

SafeFile::SafeFile(const QString& path) : path_(path), file_(path) {
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly)) {
        failed_ = true;
        systemError_ = errno;
    }
}

bool SafeFile::Write(const char* data, qsizetype size) {
    if (failed_)
        return false;
    errno = 0;
    if (file_.write(data, size) != size) {
        failed_ = true;
        systemError_ = errno;
    }
    return !failed_;
}

bool SafeFile::Commit(QString* error) {
    // QSaveFile's commit does not notice when the last buffered bytes cannot
    // be written (a full disk): it would put the short file in place and
    // report success. So the buffer is flushed and checked first.
    if (!failed_) {
        errno = 0;
        if (file_.flush() && file_.commit())
            return true;
        failed_ = true;
        systemError_ = errno;
    }
    if (error)
        *error = Failure();
    return false;
}

QString SafeFile::Failure() const {
    if (!failed_)
        return {};
    const QString reason = TextFile::WriteFailureReason(path_, systemError_);
    return reason.isEmpty() ? TextFile::CannotWriteMessage(path_)
                            : TextFile::CannotWriteMessage(path_) + u' ' + reason;
}

} // namespace kvx

#pragma once

#include <QSaveFile>
#include <QString>

namespace kvx {

// A file written in pieces that replaces its target whole or not at all: the
// pieces go into a new file beside the target, which Commit flushes to the
// disk and only then puts in place of the old one. Without Commit, or when
// a piece could not be written (a full disk), the target stays as it was
// and the new file is thrown away.
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Appends the bytes; false once anything failed (nothing more is written).
    bool Write(const char* data, qsizetype size);
    // False, with TextFile's German message naming the file and the reason
    // in *error, when the file could not be made, written or put in place.
    bool Commit(QString* error = nullptr);
    // The message Commit would give, once a piece could not be written;
    // empty while everything went well. Commits nothing.
    QString Failure() const;

private:
    QString path_;
    QSaveFile file_;
    bool failed_ = false;
    // errno of the step that failed.
    int systemError_ = 0;
};

} // namespace kvx

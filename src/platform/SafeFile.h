#pragma once

#include <QByteArray>
#include <QString>

namespace kvx {

// A file written in pieces that replaces its target whole or not at all: the
// pieces go into a new file beside the target, which Commit flushes to the
// disk (and checks that the disk took it) and only then renames over the old
// one, and then flushes the folder, so that the new name lasts. Without
// Commit, or when a piece could not be written (a full disk), the target
// stays as it was and the new file is removed.
//
// Every step goes through DiskCalls, so the fault seam reaches each of them.
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Appends the bytes; false once anything failed (nothing more is written).
    bool Write(const char* data, qsizetype size);
    // False, with TextFile's German message naming the file and the reason
    // in *error, when the file could not be made, written, flushed or put in
    // place.
    bool Commit(QString* error = nullptr);
    // The message Commit would give, once a step failed; empty while
    // everything went well. Commits nothing.
    QString Failure() const;
    // Whether the target holds the new bytes: true after a successful
    // Commit, and after one whose last step, the flush of the folder,
    // failed (the new file is in place, but the disk has not confirmed its
    // name).
    bool Replaced() const { return replaced_; }

private:
    bool Flush();
    void Fail();
    void Discard();

    QString path_;    // as given, for the messages
    QString target_;  // the file replaced: the path, a link resolved
    QString partial_; // the new file beside it
    int fd_ = -1;
    QByteArray buffer_;
    bool failed_ = false;
    bool replaced_ = false;
    // errno of the step that failed.
    int systemError_ = 0;
};

} // namespace kvx

#pragma once

#include <QString>

namespace kvx {

// A lock that one process holds at a time, on a file that stands for it.
// The system holds the lock for the process (flock), so a process that is
// killed leaves a free lock behind and never a stale one. The file is made
// when it is missing and removed when the lock is given back.
class LockFile {
public:
    enum class Result {
        Locked, // this process holds the lock now
        Busy,   // another process holds it
        Failed, // the file cannot be made or opened: *error says why
    };

    explicit LockFile(const QString& path);
    // Gives the lock back.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock without waiting. With Failed, *error (when given) names
    // the file and the reason in German: "Die Sperrdatei "…" kann nicht
    // angelegt werden. Der Datenträger ist voll."
    Result TryLock(QString* error = nullptr);
    // Removes the file and gives the lock back; nothing when not held.
    void Unlock();

private:
    QString path_;
    int fd_ = -1;
};

} // namespace kvx

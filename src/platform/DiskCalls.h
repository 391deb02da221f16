#pragma once

#include <QByteArray>
#include <QString>

namespace kvx::disk {

// The system calls by which the program changes the disk, each one asking
// the fault seam (FileFaults.h) first. Nothing of the program opens a file
// for writing, writes, flushes, renames, removes or makes a folder past
// them: so a test can make any one of those steps fail, and what the
// program then does is what it does on a full or failing disk.
//
// Each call returns as the system call does (false, or -1 for a
// descriptor, with errno set) and reports nothing itself.

// The path as the system takes it.
QByteArray Native(const QString& path);

// open(2) for writing (the flags carry O_WRONLY or O_RDWR, O_CREAT ...);
// O_CLOEXEC is always added. Step Open.
int Open(const QString& path, int flags, unsigned mode = 0666);
int OpenAt(int folder, const char* name, int flags, unsigned mode = 0666);
// write(2) until every byte is written; each write(2) is one step Write.
bool WriteAll(int fd, const char* data, qint64 size);
// fdatasync(2) of an open file. Step Sync. A file system that cannot flush
// (EINVAL: a pipe, a special file) counts as flushed.
bool DataSync(int fd);
// The data of a file that another writer made (Ghostscript) flushed: the
// file is opened for reading and flushed. Step Sync.
bool SyncFile(const QString& path);
// fsync(2) of a folder, so that the names renamed or made in it last.
// Step Sync.
bool SyncFolder(const QString& folder);
// close(2); not a step, but its failure (a network disk that only now
// writes) is reported.
bool Close(int fd);
// rename(2), replacing a file of the target's name in one step. Step Rename.
bool Rename(const QString& from, const QString& to);
// unlink(2) of a file or link. Step Remove.
bool Unlink(const QString& path);
bool UnlinkAt(int folder, const char* name, int flags);
// rmdir(2) of an empty folder. Step Remove.
bool RemoveFolder(const QString& path);
// mkdir(2). Step MakeFolder.
bool MakeFolder(const QString& path, unsigned mode = 0777);

// --- With the reason in German --------------------------------------------

// Makes the folder with every missing folder above it (true when it is
// there). Otherwise *error (when given) names the folder that could not be
// made and why: "Der Ordner "…" kann nicht angelegt werden. Der Datenträger
// ist voll."
bool MakePath(const QString& folder, QString* error = nullptr);
// Removes a file or link; true when nothing is left under the name (also
// when there was nothing). Otherwise *error says which and why.
bool RemoveFile(const QString& path, QString* error = nullptr);
// Renames a file over another in one step; otherwise *error names the
// target and why it could not be written.
bool RenameFile(const QString& from, const QString& to, QString* error = nullptr);

// ""x" konnte nicht gelöscht werden. <reason>" for the system's error.
QString RemoveFailure(const QString& path, int systemError);

} // namespace kvx::disk

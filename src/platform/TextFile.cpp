/*
 * Reads and writes whole files and turns failures into German sentences for the user. Reading goes
 * through QFile, at once or in pieces, and throws FileError; writing goes through SafeFile, whose
 * Commit decides whether it succeeded. ReadLines and WriteLines put TextCodec on top of the byte
 * functions. The reason functions look at the path first and at the system error second, so errno
 * has to be picked up right after the failed call, before other calls can change it.
 */
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/DiskCalls.h"
#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/SafeFile.h"

namespace kvx {

QString TextFile::CannotReadMessage(const QString& path) {
    return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path);
}

QString TextFile::CannotWriteMessage(const QString& path) {
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
}

// The state of the path is asked before the error number, as it gives the more precise answer: a
// missing folder is named rather than just the missing file. An empty result means that no reason
// is known.
QString TextFile::ReadFailureReason(const QString& path, int systemError) {
    const QFileInfo target(path);
    if (!target.exists()) {
        const QFileInfo folder(target.absolutePath());
        if (!folder.isDir())
            return QStringLiteral("Der Ordner \"%1\" existiert nicht.")
                .arg(QDir::toNativeSeparators(folder.filePath()));
        return QStringLiteral("Sie wurde nicht gefunden.");
    }
    if (target.isDir())
        return QStringLiteral("Unter diesem Namen steht ein Ordner, keine Datei.");
    switch (systemError) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return QStringLiteral("Die Berechtigung zum Lesen fehlt.");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    default:
        return QStringLiteral("Das System meldet den Fehler %1.").arg(systemError);
    }
}

namespace {

// With an empty reason the message ends after its first sentence, without a trailing blank.
FileError ReadError(const QString& path, int systemError) {
    const QString reason = TextFile::ReadFailureReason(path, systemError);
    return FileError(reason.isEmpty() ? TextFile::CannotReadMessage(path)
                                      : TextFile::CannotReadMessage(path) + u' ' + reason);
}

} // namespace

QByteArray TextFile::ReadBytes(const QString& path) {
    QFile file(path);
    // Cleared so that a failure that sets no errno is not explained by a number left from an
    // earlier call; 0 gives no reason at all.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(path, errno);
    errno = 0;
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when it breaks off, so only the error state tells a partial
    // result from a whole file. An empty file is no error.
    if (file.error() != QFileDevice::NoError)
        throw ReadError(path, errno);
    return bytes;
}

void TextFile::ReadPieces(const QString& path, qsizetype pieceBytes,
                          const std::function<bool(const char* data, qsizetype size)>& take,
                          qsizetype firstPieceBytes) {
    Pieces pieces(path);
    // The first piece may have its own size, for instance a short one to look at a file's
    // beginning; 0 or less means the usual size.
    qsizetype want = firstPieceBytes > 0 ? firstPieceBytes : pieceBytes;
    for (;;) {
        const QByteArrayView piece = pieces.Next(want);
        want = pieceBytes;
        // An empty piece is the end of the file, so take is never called with one. When take
        // returns false, reading ends early without an error.
        if (piece.isEmpty() || !take(piece.data(), piece.size()))
            return;
    }
}

TextFile::Pieces::Pieces(const QString& path) : path_(path), file_(path) {
    errno = 0;
    if (!file_.open(QIODevice::ReadOnly))
        throw ReadError(path, errno);
}

// The buffer grows but never shrinks, and the next call overwrites it: a returned view holds only
// until then. It is as long as what was read, which may be less than size, and empty at the end of
// the file.
QByteArrayView TextFile::Pieces::Next(qsizetype size) {
    if (piece_.size() < size)
        piece_.resize(size);
    errno = 0;
    // A fault reported by FileFaults counts as a failed read, so it takes the same path to the
    // exception as a real one.
    const qint64 got = FileFaults::Fails(FileStep::Read, path_) ? -1 : file_.read(piece_.data(), size);
    if (got < 0 || file_.error() != QFileDevice::NoError)
        throw ReadError(path_, errno);
    return QByteArrayView(piece_.constData(), got);
}

QStringList TextFile::ReadLines(const QString& path, TextEncoding* encoding) {
    // Decode goes by the mark alone, so UTF-8 without a mark is read as Windows-1252 here.
    return TextCodec::SplitLines(TextCodec::Decode(ReadBytes(path), encoding));
}

void TextFile::WriteLines(const QString& path, const QStringList& lines, TextEncoding encoding,
                          QStringView lineBreak) {
    // The text is encoded completely before the file is touched: a character that does not fit
    // throws while the old content is still in place. Only Windows-1252 can clear ok, which is why
    // the message names it.
    bool ok = true;
    const QByteArray bytes = TextCodec::Encode(TextCodec::JoinLines(lines, lineBreak), encoding, &ok);
    if (!ok) {
        throw FileError(
            CannotWriteMessage(path) +
            QStringLiteral(" Der Text enthält Zeichen, die in Windows-1252 nicht darstellbar sind."));
    }
    WriteBytes(path, bytes);
}

// Checks the path from target to folder first; only when the folder exists and is one does the
// error number decide. WriteErrorReason relies on that order for its ENOENT text.
QString TextFile::WriteFailureReason(const QString& path, int systemError) {
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("Unter diesem Namen gibt es bereits einen Ordner.");
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("Der Ordner \"%1\" existiert nicht.")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("\"%1\" ist kein Ordner.").arg(QDir::toNativeSeparators(folder.filePath()));
    return WriteErrorReason(systemError);
}

QString TextFile::WriteErrorReason(int systemError) {
    switch (systemError) {
    case 0:
        return {};
    case ENOSPC:
        return QStringLiteral("Der Datenträger ist voll.");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Der Speicherplatz des Benutzers auf dem Datenträger ist erschöpft.");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("Die Berechtigung zum Schreiben fehlt.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOENT:
        // The folder is there, yet takes no new file (a system folder).
        return QStringLiteral("In diesem Ordner können keine Dateien angelegt werden.");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß für den Datenträger.");
    default:
        return QStringLiteral("Das System meldet den Fehler %1.").arg(systemError);
    }
}

// An empty result means that a file could be created in the folder and removed again.
QString TextFile::FolderWriteProblem(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(QDir::toNativeSeparators(folder));
    if (!info.isDir())
        return QStringLiteral("\"%1\" ist kein Ordner.").arg(QDir::toNativeSeparators(folder));
    // Permission bits do not tell it all (an administrator writes anyway, a
    // drive may be read-only or full): a file made there does.
    QString probe;
    int fd = -1;
    // O_EXCL makes the call fail on an existing name, so a file already there is neither opened
    // nor removed later. Only EEXIST leads to the next of ten names; another error would meet them
    // all alike. The process id keeps two running programs apart.
    for (int attempt = 0; fd < 0 && attempt < 10; ++attempt) {
        probe = QDir(folder).filePath(QStringLiteral(".kvx-probe-%1-%2").arg(getpid()).arg(attempt));
        fd = disk::Open(probe, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd >= 0) {
        disk::Close(fd);
        // A probe that stays would be a stray hidden file in the planner's
        // folder; a folder whose files cannot be removed is no place to
        // write into either (a failed write could not clean up after itself).
        QString leftOver;
        if (!disk::RemoveFile(probe, &leftOver))
            return QStringLiteral("Im Ordner \"%1\" bleibt eine Prüfdatei zurück: %2 Bitte löschen Sie sie "
                                  "von Hand.")
                .arg(QDir::toNativeSeparators(folder), leftOver);
        return {};
    }
    // Saved before WriteFailureReason queries the path, which could change errno.
    const int systemError = errno;
    const QString reason = WriteFailureReason(probe, systemError);
    // Both values go into one arg call, so a "%2" inside the folder's name is not taken for a
    // placeholder.
    return QStringLiteral("Im Ordner \"%1\" kann keine Datei angelegt werden. %2")
        .arg(QDir::toNativeSeparators(folder),
             reason.isEmpty() ? QStringLiteral("Das System verweigert es.") : reason)
        .trimmed();
}

// The result of Write is not looked at; what Commit returns is the outcome. Replaced is asked
// after Commit, and on failure too.
bool TextFile::SaveBytes(const QString& path, const QByteArray& bytes, QString* error, bool* replaced) {
    SafeFile file(path);
    file.Write(bytes.constData(), bytes.size());
    const bool saved = file.Commit(error);
    if (replaced)
        *replaced = file.Replaced();
    return saved;
}

bool TextFile::CopyFile(const QString& from, const QString& to, QString* error) {
    try {
        // In pieces: a copy of a large file holds little of it at a time.
        SafeFile file(to);
        // A failed Write returns false and stops the reading, after which Commit gives the result.
        // A failed read throws instead, so Commit is not reached and the handler passes on the
        // message.
        ReadPieces(from, 1024 * 1024,
                   [&file](const char* data, qsizetype size) { return file.Write(data, size); });
        return file.Commit(error);
    } catch (const FileError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
}

// The throwing form of SaveBytes, for callers such as WriteLines that report failures by
// exception.
void TextFile::WriteBytes(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!SaveBytes(path, bytes, &error))
        throw FileError(error);
}

} // namespace kvx

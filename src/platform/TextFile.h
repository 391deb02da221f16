#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/TextCodec.h"

namespace kvx {

// Reading and writing whole text files. Failures throw FileError with a
// German message that names the file.
class TextFile {
public:
    // The file's lines (see TextCodec::SplitLines), decoded by its byte-order
    // mark, else as Windows-1252; *encoding receives the encoding found.
    static QStringList ReadLines(const QString& path, TextEncoding* encoding = nullptr);
    static QByteArray ReadBytes(const QString& path);
    // The file in pieces of at most pieceBytes (the first of at most
    // firstPieceBytes, when given), in order, each handed to take while it
    // is valid; take returns false to read no further. The whole file is
    // never held. Fails as ReadBytes does.
    static void ReadPieces(const QString& path, qsizetype pieceBytes,
                           const std::function<bool(const char* data, qsizetype size)>& take,
                           qsizetype firstPieceBytes = 0);

    // A file read from start to end a piece at a time, for a reader that
    // asks for the next piece when it wants it; the whole file is never
    // held. Fails as ReadBytes does.
    class Pieces {
    public:
        // Opens the file.
        explicit Pieces(const QString& path);
        // The next piece of at most size bytes (and of the size asked for
        // while the file lasts), valid until the next call; empty at the end.
        QByteArrayView Next(qsizetype size);

    private:
        QString path_;
        QFile file_;
        QByteArray piece_;
    };

    // Replaces the file whole, every line followed by the line break. Refuses
    // (FileError) a text that the encoding cannot hold rather than writing "?".
    static void WriteLines(const QString& path, const QStringList& lines,
                           TextEncoding encoding = TextEncoding::Windows1252,
                           QStringView lineBreak = u"\r\n");
    // Writes a new file beside the old one, flushes it to the disk and only
    // then renames it over the old one, so that a crash, a kill or a full
    // disk never leaves half a file behind: the old file or the new one.
    static void WriteBytes(const QString& path, const QByteArray& bytes);
    // The same without exception: false, and in *error the message of
    // CannotWriteMessage with the reason. *replaced (when given) says
    // whether the file holds the new bytes all the same: when only the last
    // step, the flush of its folder, failed (see SafeFile::Replaced).
    static bool SaveBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                          bool* replaced = nullptr);
    // Copies a file whole over the target, as WriteBytes writes it, read
    // and written in pieces; false with the message naming the file that
    // could not be read or written (the target then stays as it was).
    static bool CopyFile(const QString& from, const QString& to, QString* error = nullptr);

    static QString CannotReadMessage(const QString& path);
    static QString CannotWriteMessage(const QString& path);
    // Why a file could not be written, in German, from what the path is and
    // the system's error number right after the failed call (0 when there
    // was none): "Der Datenträger ist voll.", empty when nothing is known.
    static QString WriteFailureReason(const QString& path, int systemError);
    // The same from the error number alone (a folder that could not be
    // flushed): empty for 0.
    static QString WriteErrorReason(int systemError);
    // Why a file could not be read, the same way: "Sie wurde nicht gefunden.",
    // "Die Berechtigung zum Lesen fehlt."; empty when nothing is known.
    static QString ReadFailureReason(const QString& path, int systemError);
    // Why no file can be written into the folder, tried with a file that is
    // made and removed at once: "Der Ordner ... existiert nicht.", "Die
    // Berechtigung zum Schreiben fehlt."; empty when the folder takes files.
    static QString FolderWriteProblem(const QString& folder);
};

} // namespace kvx

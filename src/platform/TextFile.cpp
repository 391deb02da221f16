#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "platform/Exception.h"
#include "platform/SafeFile.h"

namespace kvx {

QString TextFile::CannotReadMessage(const QString& path) {
    return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path);
}

QString TextFile::CannotWriteMessage(const QString& path) {
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
}

QByteArray TextFile::ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(CannotReadMessage(path));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(CannotReadMessage(path));
    return bytes;
}

QStringList TextFile::ReadLines(const QString& path, TextEncoding* encoding) {
    return TextCodec::SplitLines(TextCodec::Decode(ReadBytes(path), encoding));
}

void TextFile::WriteLines(const QString& path, const QStringList& lines, TextEncoding encoding,
                          QStringView lineBreak) {
    bool ok = true;
    const QByteArray bytes = TextCodec::Encode(TextCodec::JoinLines(lines, lineBreak), encoding, &ok);
    if (!ok) {
        throw FileError(
            CannotWriteMessage(path) +
            QStringLiteral(" Der Text enthält Zeichen, die in Windows-1252 nicht darstellbar sind."));
    }
    WriteBytes(path, bytes);
}

QString TextFile::WriteFailureReason(const QString& path, int systemError) {
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("Unter diesem Namen gibt es bereits einen Ordner.");
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("\"%1\" ist kein Ordner.").arg(QDir::toNativeSeparators(folder.filePath()));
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

bool TextFile::SaveBytes(const QString& path, const QByteArray& bytes, QString* error) {
    SafeFile file(path);
    file.Write(bytes.constData(), bytes.size());
    return file.Commit(error);
}

void TextFile::WriteBytes(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!SaveBytes(path, bytes, &error))
        throw FileError(error);
}

} // namespace kvx

#include "platform/TextFile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/Exception.h"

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

void TextFile::WriteBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(CannotWriteMessage(path));
}

} // namespace kvx

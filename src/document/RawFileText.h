#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A raw-data file's bytes as the import reads them: the text, decoded by
// byte-order mark, else as UTF-8 when the bytes are UTF-8 beyond ASCII, else
// as Windows-1252; and its lines, split at CR LF, LF and CR as
// kvx::TextCodec::SplitLines splits them, but as views into the text rather
// than copies. Moving the whole keeps the views valid (the text's characters
// stay where they are); a line kept beyond the text must be copied.
struct RawFileText {
    QString Text;
    QStringList Lines;
    // The bytes are no text: a NUL outside UTF-16, or more control
    // characters than one in a hundred bytes (tab, the line breaks, form
    // feed and the end-of-file mark 0x1A apart). The text and lines are then
    // of no use.
    bool Binary = false;
};

RawFileText DecodeRawFile(const QByteArray& bytes);

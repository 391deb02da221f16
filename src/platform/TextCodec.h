#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kvx {

// How a text file is stored. A file without byte-order mark is Windows-1252,
// as the program's files have always been; UTF-8 without mark is only written
// where a format asks for it or back into a file that came so.
enum class TextEncoding { Windows1252, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Conversion between QString and the bytes of text files.
class TextCodec {
public:
    // Windows-1252 with our own table (Qt has no codec for it). The five byte
    // values that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
    // 0x9D) map to the control characters of the same number and back, so
    // every byte survives a round trip.
    static QString DecodeWindows1252(const QByteArray& bytes);
    // The character of one byte, as DecodeWindows1252 gives it.
    static char16_t Windows1252Char(unsigned char byte);
    // Characters that Windows-1252 cannot hold become "?"; *ok (when given)
    // tells whether there was any, so that a caller can refuse or choose UTF-8.
    static QByteArray EncodeWindows1252(const QString& text, bool* ok = nullptr);
    static bool CanEncodeWindows1252(const QString& text);

    // The encoding of a file's bytes by its byte-order mark; Windows-1252
    // when there is none.
    static TextEncoding EncodingOf(const QByteArray& fileBytes);
    // A whole file's bytes as text, by its byte-order mark (which is not part
    // of the text), else as Windows-1252. *encoding (when given) receives the
    // encoding found, so that the file can be written back the same way.
    static QString Decode(const QByteArray& fileBytes, TextEncoding* encoding = nullptr);
    // The same for files that other systems export or edit (raw data,
    // settings files saved by an editor on Linux): a file
    // without byte-order mark whose bytes are valid UTF-8 and not plain ASCII
    // is UTF-8 (a Windows-1252 text with umlauts practically never is); every
    // other file is read as by Decode.
    static QString DecodeDetectingUtf8(const QByteArray& fileBytes, TextEncoding* encoding = nullptr);
    // Whether the bytes are valid UTF-8 (shortest forms, no surrogates,
    // nothing above U+10FFFF) holding at least one character beyond ASCII.
    static bool IsUtf8BeyondAscii(QByteArrayView bytes);
    // The bytes of a whole file, with the byte-order mark where the encoding
    // has one. *ok is false when a character could not be stored (only
    // possible for Windows-1252; it is then written as "?").
    static QByteArray Encode(const QString& text, TextEncoding encoding, bool* ok = nullptr);

    // Splits at CR LF, LF and CR alike. A line break ends a line rather than
    // starting one: "a\r\nb\r\n" gives two lines, "a\r\n\r\n" gives "a" and
    // one empty line, the empty text gives no line at all.
    static QStringList SplitLines(const QString& text);
    // The opposite: every line followed by the line break.
    static QString JoinLines(const QStringList& lines, QStringView lineBreak = u"\r\n");
};

// Calls visit(char32_t) for every character of the text as QString::toUcs4
// gives them, without making the list: a pair of surrogates is one
// character, half a pair the replacement character.
template <typename Visit> void ForEachCodePoint(QStringView text, Visit&& visit) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t ch = text[i].unicode();
        if (QChar::isSurrogate(ch)) {
            if (QChar::isHighSurrogate(ch) && i + 1 < n && text[i + 1].isLowSurrogate()) {
                ch = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
                ++i;
            } else {
                ch = QChar::ReplacementCharacter;
            }
        }
        visit(ch);
    }
}

} // namespace kvx

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "document/RawFileText.h"
#include "platform/TextCodec.h"

// The raw import reads a file's bytes sixteen at a time: whether they look
// binary and where its lines end must not depend on where in such a block a
// control character or a line break stands, nor on whether it falls into the
// last bytes that are read one by one.
namespace {

// What the file must give, byte by byte: the text and lines as the codec
// decodes and splits them, and the verdict counted one byte at a time.
bool BinaryByBytes(const QByteArray& bytes) {
    const kvx::TextEncoding encoding = kvx::TextCodec::EncodingOf(bytes);
    if (encoding == kvx::TextEncoding::Utf16LE || encoding == kvx::TextEncoding::Utf16BE)
        return false;
    qsizetype controls = 0;
    for (char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c == 0)
            return true;
        const bool allowed = c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x1A;
        if ((c < 0x20 && !allowed) || c == 0x7F)
            ++controls;
    }
    return controls * 100 > bytes.size();
}

std::string Shown(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// Checks one file against the byte-by-byte reading; the lines only where
// the file is text.
void ExpectReadAsBytesSay(const QByteArray& bytes) {
    const RawFileText file = DecodeRawFile(bytes);
    const bool binary = BinaryByBytes(bytes);
    ASSERT_EQ(file.Binary, binary) << Shown(bytes);
    if (binary)
        return;
    const QString text = kvx::TextCodec::DecodeDetectingUtf8(bytes);
    ASSERT_EQ(file.Text, text) << Shown(bytes);
    ASSERT_EQ(file.Lines, kvx::TextCodec::SplitLines(text)) << Shown(bytes);
    // Views into the file's text, no copies.
    const QChar* const begin = file.Text.constData();
    for (const QString& line : file.Lines) {
        if (!line.isEmpty()) {
            EXPECT_GE(line.constData(), begin) << Shown(bytes);
            EXPECT_LE(line.constData() + line.size(), begin + file.Text.size()) << Shown(bytes);
        }
    }
}

QByteArray Letters(qsizetype size) {
    QByteArray bytes(size, 'x');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

// One byte of every kind at every place of a file: in each of a block's
// sixteen positions, in the last bytes, on both sides of the one-in-a-hundred
// limit (a file of 99 bytes holds one control character too many, one of
// 100 does not).
TEST(RawFileTextTest, EveryByteCountsWhereverItStands) {
    const unsigned char kinds[] = {0x00, 0x01, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x19, 0x1A, 0x1B,
                                   0x1F, 0x20, 0x7E, 0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xDF, 0xFE, 0xFF};
    for (const qsizetype size : {1, 15, 16, 17, 47, 48, 99, 100, 101, 131}) {
        for (const unsigned char kind : kinds) {
            for (qsizetype at = 0; at < size; ++at) {
                QByteArray bytes = Letters(size);
                bytes[at] = char(kind);
                ExpectReadAsBytesSay(bytes);
            }
        }
    }
}

// Exactly one control character in a hundred bytes is still text, one more
// byte of them makes the file binary, wherever the last one stands; CR and
// LF among them count for nothing.
TEST(RawFileTextTest, OneControlCharacterInAHundredBytesIsTheLimit) {
    const struct {
        const char* what;
        qsizetype size;
        qsizetype controls;
        bool binary;
    } cases[] = {
        {"1 in 100", 100, 1, false},  {"1 in 99", 99, 1, true},        {"3 in 300", 300, 3, false},
        {"3 in 299", 299, 3, true},   {"20 in 2000", 2000, 20, false}, {"21 in 2000", 2000, 21, true},
        {"none in 10", 10, 0, false},
    };
    for (const auto& c : cases) {
        for (const char control : {'\x01', '\x1B', '\x7F'}) {
            // The last control character at every place of the last two
            // blocks, the others spread before it.
            for (qsizetype last = std::max<qsizetype>(0, c.size - 33); c.controls > 0 && last < c.size;
                 ++last) {
                QByteArray bytes = Letters(c.size);
                for (qsizetype i = 0; i + 1 < c.controls; ++i)
                    bytes[i * 7 % std::max<qsizetype>(1, last)] = control;
                bytes[last] = control;
                for (qsizetype i = 3; i < c.size; i += 11) {
                    if (bytes[i] != control)
                        bytes[i] = i % 2 ? '\r' : '\n';
                }
                ASSERT_EQ(DecodeRawFile(bytes).Binary, c.binary) << c.what << " at " << last;
                ExpectReadAsBytesSay(bytes);
            }
        }
        if (c.controls == 0) {
            EXPECT_FALSE(DecodeRawFile(Letters(c.size)).Binary) << c.what;
        }
    }
}

// Line breaks of every shape (CR, LF, CR LF, LF CR, runs of them) across
// the edges of the blocks, and at the file's start and end.
TEST(RawFileTextTest, LineBreaksOfEveryShapeAcrossTheBlocksEdges) {
    const char* const breaks[] = {"\r", "\n", "\r\n", "\n\r", "\r\r", "\n\n", "\r\n\r\n", "\r\r\n", "\n\r\n"};
    for (const char* lineBreak : breaks) {
        for (const qsizetype size : {0, 3, 16, 30, 33, 64}) {
            for (qsizetype at = 0; at <= size; ++at) {
                QByteArray bytes = Letters(size);
                bytes.insert(at, lineBreak);
                ExpectReadAsBytesSay(bytes);
                // Every sixteenth byte a break of the same shape.
                QByteArray many = Letters(size);
                for (qsizetype i = at; i <= many.size(); i += 16 + qsizetype(std::strlen(lineBreak)))
                    many.insert(i, lineBreak);
                ExpectReadAsBytesSay(many);
            }
        }
    }
    // Only breaks, two blocks of them; and far more lines than a file of
    // that size usually has.
    for (const char* lineBreak : breaks) {
        ExpectReadAsBytesSay(QByteArray(lineBreak).repeated(40 / int(std::strlen(lineBreak))));
        ExpectReadAsBytesSay(QByteArray(lineBreak).repeated(5000));
        ExpectReadAsBytesSay((QByteArray("ab") + lineBreak).repeated(3000));
    }
}

// Files in UTF-8 (with and without byte-order mark) and UTF-16 give the
// text's lines, not the bytes'; UTF-16's NULs are no binary data, UTF-8's
// control characters are counted as in any other file.
TEST(RawFileTextTest, FilesInUtf8AndUtf16) {
    const QString lines[] = {
        QStringLiteral("KVX-Rohdaten;LUM;LUM;Lümetra Hbf;"),
        QStringLiteral("\"1\";'07.05';'ICE$595';'Zürich-Express';'Vallmora Süd|VMS'"),
        QString(),
        QStringLiteral("€ zwölf Zeichen und mehr, über zwei Blöcke hinweg"),
    };
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        QString text;
        for (const QString& line : lines)
            text += line + QString::fromLatin1(lineBreak);
        const struct {
            const char* what;
            QByteArray bytes;
            kvx::TextEncoding encoding;
        } cases[] = {
            {"UTF-8", text.toUtf8(), kvx::TextEncoding::Utf8},
            {"UTF-8 with BOM", kvx::TextCodec::Encode(text, kvx::TextEncoding::Utf8Bom),
             kvx::TextEncoding::Utf8Bom},
            {"UTF-16 LE", kvx::TextCodec::Encode(text, kvx::TextEncoding::Utf16LE),
             kvx::TextEncoding::Utf16LE},
            {"UTF-16 BE", kvx::TextCodec::Encode(text, kvx::TextEncoding::Utf16BE),
             kvx::TextEncoding::Utf16BE},
            {"Windows-1252", kvx::TextCodec::EncodeWindows1252(text), kvx::TextEncoding::Windows1252},
        };
        for (const auto& c : cases) {
            kvx::TextEncoding found = kvx::TextEncoding::Windows1252;
            kvx::TextCodec::DecodeDetectingUtf8(c.bytes, &found);
            ASSERT_EQ(found, c.encoding) << c.what;
            const RawFileText file = DecodeRawFile(c.bytes);
            EXPECT_FALSE(file.Binary) << c.what;
            EXPECT_EQ(file.Text, text) << c.what;
            EXPECT_EQ(file.Lines, QStringList(std::begin(lines), std::end(lines))) << c.what;
            ExpectReadAsBytesSay(c.bytes);
            // A stray control character at every place.
            for (qsizetype at = 0; at < c.bytes.size(); at += 5) {
                QByteArray stray = c.bytes;
                stray[at] = '\x01';
                ExpectReadAsBytesSay(stray);
            }
        }
    }
    // UTF-8 full of control characters is binary; UTF-16 never is.
    const QString controls = QStringLiteral("ä\x01\x02\x03\x04");
    EXPECT_TRUE(DecodeRawFile(controls.toUtf8()).Binary);
    EXPECT_TRUE(DecodeRawFile(kvx::TextCodec::Encode(controls, kvx::TextEncoding::Utf8Bom)).Binary);
    EXPECT_FALSE(DecodeRawFile(kvx::TextCodec::Encode(controls, kvx::TextEncoding::Utf16LE)).Binary);
}

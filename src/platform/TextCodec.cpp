/*
 * Converts whole texts between QString and the bytes of a file, and between a text and its lines.
 * Reading starts with EncodingOf, which looks at the first bytes only; Decode then skips the mark
 * and hands the rest to the matching decoder. DecodeDetectingUtf8 puts a check of the full content
 * before that, for bytes without a mark. Encode goes the other way and puts the mark back. The
 * shared data is constant: the table for 0x80 to 0x9F, used in both directions, and the three
 * marks.
 */
#include "platform/TextCodec.h"

#include <cstring>

namespace kvx {

namespace {

// Characters of the bytes 0x80 to 0x9F. The undefined bytes keep their own
// value as a control character.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The byte for a character, or -1 when Windows-1252 has none.
int Windows1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // Searches the table backwards, from character to byte: U+20AC is entry 0 and gives 0x80,
    // U+201C is entry 19 and gives 0x93. U+0081 is found as its own entry, whereas U+0080 is not
    // in the table and ends at -1.
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == c)
            return 0x80 + i;
    }
    return -1;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEBom("\xFF\xFE", 2);
const QByteArray kUtf16BEBom("\xFE\xFF", 2);

// The caller passes the length of the mark as from, which keeps the mark out of the text. Two
// bytes make one QChar: 0x20 0xAC is U+20AC in big-endian order. Surrogate pairs need no extra
// care, as both halves pass through in sequence.
QString DecodeUtf16(const QByteArray& bytes, qsizetype from, bool bigEndian) {
    QString text;
    text.reserve((bytes.size() - from) / 2 + 1);
    qsizetype i = from;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a)));
    }
    if (i < bytes.size()) // a lone last byte cannot be a character
        text.append(QChar::ReplacementCharacter);
    return text;
}

// The result begins as a copy of the mark; appending detaches that copy, so the shared constant
// stays as it is.
QByteArray EncodeUtf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? kUtf16BEBom : kUtf16LEBom;
    bytes.reserve(bytes.size() + text.size() * 2);
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const char hi = char(c >> 8);
        const char lo = char(c & 0xFF);
        bytes.append(bigEndian ? hi : lo);
        bytes.append(bigEndian ? lo : hi);
    }
    return bytes;
}

} // namespace

QString TextCodec::DecodeWindows1252(const QByteArray& bytes) {
    // Windows-1252 is Latin-1 except for the bytes 0x80 to 0x9F: the
    // library widens the whole text at vector speed, and the few bytes of
    // that range are put right afterwards. A text of several hundred
    // kilobytes then decodes in a fraction of a byte-by-byte loop's time.
    QString text = QString::fromLatin1(bytes);
    // fromLatin1 makes one QChar per byte, so an index means the same place in both buffers. The
    // writable pointer is fetched only at the first byte to correct; a text without such bytes
    // never asks for it.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    char16_t* out = nullptr;
    qsizetype at = 0;
    for (; at + 8 <= n; at += 8) {
        // memcpy may read from an unaligned address. The mask tests the top bit of all eight bytes
        // at once, whatever the machine's byte order. A set bit can also come from 0xA0 to 0xFF,
        // which are right already, hence the narrower test per byte below.
        quint64 word;
        std::memcpy(&word, in + at, sizeof word);
        if ((word & 0x8080808080808080ULL) == 0)
            continue;
        for (qsizetype k = at; k < at + 8; ++k) {
            // The top three bits are 100 for exactly 0x80 to 0x9F. For 0x93 the masked value is
            // 0x80, and entry 0x13 of the table is U+201C.
            if ((in[k] & 0xE0) == 0x80) {
                if (out == nullptr)
                    out = reinterpret_cast<char16_t*>(text.data());
                out[k] = kHighTable[in[k] - 0x80];
            }
        }
    }
    // The up to seven bytes left after the last full word get the same correction.
    for (; at < n; ++at) {
        if ((in[at] & 0xE0) == 0x80) {
            if (out == nullptr)
                out = reinterpret_cast<char16_t*>(text.data());
            out[at] = kHighTable[in[at] - 0x80];
        }
    }
    return text;
}

char16_t TextCodec::Windows1252Char(unsigned char byte) {
    return (byte & 0xE0) == 0x80 ? kHighTable[byte - 0x80] : char16_t(byte);
}

QByteArray TextCodec::EncodeWindows1252(const QString& text, bool* ok) {
    QByteArray bytes;
    bytes.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const int b = Windows1252Byte(ch.unicode());
        if (b >= 0) {
            bytes.append(char(b));
            continue;
        }
        // Encoding goes on after a miss, so the result covers the whole text even when *ok ends as
        // false.
        all = false;
        bytes.append('?');
        // A character beyond the 16-bit range is two QChars but one "?".
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    if (ok)
        *ok = all;
    return bytes;
}

bool TextCodec::CanEncodeWindows1252(const QString& text) {
    for (QChar ch : text) {
        if (Windows1252Byte(ch.unicode()) < 0)
            return false;
    }
    return true;
}

TextEncoding TextCodec::EncodingOf(const QByteArray& fileBytes) {
    if (fileBytes.startsWith(kUtf8Bom))
        return TextEncoding::Utf8Bom;
    if (fileBytes.startsWith(kUtf16LEBom))
        return TextEncoding::Utf16LE;
    if (fileBytes.startsWith(kUtf16BEBom))
        return TextEncoding::Utf16BE;
    // Utf8 is never the answer here, since bytes without a mark are not examined further.
    return TextEncoding::Windows1252;
}

QString TextCodec::Decode(const QByteArray& fileBytes, TextEncoding* encoding) {
    const TextEncoding found = EncodingOf(fileBytes);
    if (encoding)
        *encoding = found;
    switch (found) {
    case TextEncoding::Utf8Bom:
        // EncodingOf has already found the mark, so the slice cannot start past the end.
        return QString::fromUtf8(QByteArrayView(fileBytes).sliced(kUtf8Bom.size()));
    case TextEncoding::Utf16LE:
        return DecodeUtf16(fileBytes, kUtf16LEBom.size(), false);
    case TextEncoding::Utf16BE:
        return DecodeUtf16(fileBytes, kUtf16BEBom.size(), true);
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return DecodeWindows1252(fileBytes);
}

// The view must hold a whole text: a character cut off at its end makes the answer false.
bool TextCodec::IsUtf8BeyondAscii(QByteArrayView bytes) {
    bool beyondAscii = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Most of a text is ASCII: eight bytes at a time pass it.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The lead byte fixes the length and the range of the second byte. 0xC3 0xA4 passes as two
        // bytes; 0xE4 followed by "r" (0x72) asks for three bytes and fails at the second.
        beyondAscii = true;
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // The length is compared first, so that p[1] and the bytes after it are read only when
        // they exist.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return beyondAscii;
}

QString TextCodec::DecodeDetectingUtf8(const QByteArray& fileBytes, TextEncoding* encoding) {
    // One malformed sequence sends the whole file to Decode; there is no mixed reading. Plain
    // ASCII goes there too and is reported as Windows1252.
    if (EncodingOf(fileBytes) == TextEncoding::Windows1252 && IsUtf8BeyondAscii(fileBytes)) {
        if (encoding)
            *encoding = TextEncoding::Utf8;
        return QString::fromUtf8(fileBytes);
    }
    return Decode(fileBytes, encoding);
}

QByteArray TextCodec::Encode(const QString& text, TextEncoding encoding, bool* ok) {
    // Set beforehand because only the Windows-1252 branch can change it.
    if (ok)
        *ok = true;
    switch (encoding) {
    case TextEncoding::Windows1252:
        return EncodeWindows1252(text, ok);
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return kUtf8Bom + text.toUtf8();
    case TextEncoding::Utf16LE:
        return EncodeUtf16(text, false);
    case TextEncoding::Utf16BE:
        return EncodeUtf16(text, true);
    }
    return {};
}

QStringList TextCodec::SplitLines(const QString& text) {
    QStringList lines;
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Most characters are above CR: one comparison passes them.
        const char16_t c = data[i];
        if (c > u'\r' || (c != u'\r' && c != u'\n'))
            continue;
        lines.append(QString(reinterpret_cast<const QChar*>(data + start), i - start));
        // CR LF counts as one break: in "a\r\nb" the break at index 1 moves start to 3. Without
        // this step the LF would add an empty line.
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(QString(reinterpret_cast<const QChar*>(data + start), n - start));
    return lines;
}

// The last line gets a break as well, so a text that ended without one comes back from SplitLines
// and JoinLines with one added.
QString TextCodec::JoinLines(const QStringList& lines, QStringView lineBreak) {
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + lineBreak.size();
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += lineBreak;
    }
    return text;
}

} // namespace kvx

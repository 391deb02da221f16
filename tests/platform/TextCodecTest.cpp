#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/TextCodec.h"

using kvx::TextCodec;
using kvx::TextEncoding;

TEST(TextCodec, EveryWindows1252ByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = TextCodec::DecodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    bool ok = false;
    EXPECT_EQ(TextCodec::EncodeWindows1252(text, &ok), all);
    EXPECT_TRUE(ok);
}

TEST(TextCodec, Windows1252TableHasTheSpecialCharacters) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x80, u'€'}, {0x82, u'‚'}, {0x84, u'„'}, {0x8C, u'Œ'}, {0x9C, u'œ'},      {0x9F, u'Ÿ'},
        {0x93, u'“'}, {0x96, u'–'}, {0x8A, u'Š'}, {0xE4, u'ä'}, {0xF6, u'ö'},      {0xFC, u'ü'},
        {0xC4, u'Ä'}, {0xD6, u'Ö'}, {0xDC, u'Ü'}, {0xDF, u'ß'}, {0xA0, u'\u00A0'}, {0x41, u'A'},
    };
    for (const Case& c : cases) {
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(TextCodec::DecodeWindows1252(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(TextCodec::EncodeWindows1252(QString(QChar(c.character))), byte) << int(c.byte);
    }
}

TEST(TextCodec, CharactersOutsideWindows1252AreReported) {
    bool ok = true;
    EXPECT_EQ(TextCodec::EncodeWindows1252(QStringLiteral("Łódź"), &ok), QByteArray("?\xF3"
                                                                                    "d?"));
    EXPECT_FALSE(ok);
    // A character beyond 16 bits is one "?", not two.
    EXPECT_EQ(TextCodec::EncodeWindows1252(QStringLiteral("a\U0001F682b"), &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(TextCodec::CanEncodeWindows1252(QStringLiteral("Gdańsk")));
    EXPECT_TRUE(TextCodec::CanEncodeWindows1252(QStringLiteral("Köln € „Hbf“ Œuvre")));

    TextEncoding found;
    TextCodec::Encode(QStringLiteral("ł"), TextEncoding::Utf8Bom, &ok);
    EXPECT_TRUE(ok);
    TextCodec::Decode(QByteArray(), &found);
    EXPECT_EQ(found, TextEncoding::Windows1252);
}

TEST(TextCodec, FilesAreDecodedByTheirByteOrderMark) {
    const QString text = QStringLiteral("Grüße € ł\r\nZeile 2");
    struct Case {
        TextEncoding encoding;
        QByteArray prefix;
    };
    const Case cases[] = {
        {TextEncoding::Utf8Bom, QByteArray("\xEF\xBB\xBF")},
        {TextEncoding::Utf16LE, QByteArray("\xFF\xFE")},
        {TextEncoding::Utf16BE, QByteArray("\xFE\xFF")},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = TextCodec::Encode(text, c.encoding);
        EXPECT_TRUE(bytes.startsWith(c.prefix)) << int(c.encoding);
        EXPECT_EQ(TextCodec::EncodingOf(bytes), c.encoding);
        TextEncoding found = TextEncoding::Utf8;
        EXPECT_EQ(TextCodec::Decode(bytes, &found), text) << int(c.encoding);
        EXPECT_EQ(found, c.encoding);
    }
    // The mark is not part of the text; bytes without a mark are Windows-1252,
    // also when they would be valid UTF-8.
    EXPECT_EQ(TextCodec::Decode(QByteArray("\xEF\xBB\xBF"
                                           "a")),
              QStringLiteral("a"));
    EXPECT_EQ(TextCodec::Decode(QByteArray("Gr\xFC\xDF"
                                           "e")),
              QStringLiteral("Grüße"));
    EXPECT_EQ(TextCodec::Decode(QByteArray("\xC3\xBC")), QStringLiteral("Ã¼"));
    EXPECT_EQ(TextCodec::Encode(QStringLiteral("ü"), TextEncoding::Utf8), QByteArray("\xC3\xBC"));
}

TEST(TextCodec, SplitLinesTreatsEveryLineBreakAlike) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\nb\rc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        // A trailing line break ends the last line and makes no extra one.
        {QStringLiteral("a\r\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\n\r\n"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("\r\n"), {QString()}},
        // LF CR is two breaks, CR CR LF too.
        {QStringLiteral("a\n\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\r\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral(" x \t\r\n y"), {QStringLiteral(" x \t"), QStringLiteral(" y")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCodec::SplitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(TextCodec, JoinLinesEndsEveryLine) {
    const QStringList lines{QStringLiteral("a"), QString(), QStringLiteral("b")};
    EXPECT_EQ(TextCodec::JoinLines(lines), QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(TextCodec::JoinLines(lines, u"\n"), QStringLiteral("a\n\nb\n"));
    EXPECT_EQ(TextCodec::SplitLines(TextCodec::JoinLines(lines)), lines);
    EXPECT_EQ(TextCodec::JoinLines({}), QString());
}

// Files from other systems: UTF-8 is recognised by its bytes only when they
// are valid UTF-8 and hold something beyond ASCII; everything else reads as
// Windows-1252, as it always has.
TEST(TextCodec, Utf8WithoutMarkIsRecognisedByItsBytes) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"plain ASCII", "Gleis 5;ICE 595\r\n", false},
        {"umlauts",
         "Z\xC3\xBCrich S\xC3\xBC"
         "d",
         true},
        {"euro sign, three bytes", "5 \xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x9A\x86", true},
        {"Windows-1252 umlaut", "Z\xFCrich", false},
        {"UTF-8 and one Windows-1252 byte", "Z\xC3\xBCrich \xE4", false},
        {"lead byte at the end", "Zug \xC3", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation byte", "a\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kvx::TextCodec::IsUtf8BeyondAscii(c.bytes), c.utf8) << c.what;
        kvx::TextEncoding found = kvx::TextEncoding::Utf16BE;
        const QString text = kvx::TextCodec::DecodeDetectingUtf8(c.bytes, &found);
        EXPECT_EQ(found, c.utf8 ? kvx::TextEncoding::Utf8 : kvx::TextEncoding::Windows1252) << c.what;
        EXPECT_EQ(text, c.utf8 ? QString::fromUtf8(c.bytes) : kvx::TextCodec::DecodeWindows1252(c.bytes))
            << c.what;
    }
    // A byte-order mark decides before the content.
    kvx::TextEncoding found = kvx::TextEncoding::Windows1252;
    EXPECT_EQ(kvx::TextCodec::DecodeDetectingUtf8("\xEF\xBB\xBFZ\xC3\xBCrich", &found),
              QStringLiteral("Zürich"));
    EXPECT_EQ(found, kvx::TextEncoding::Utf8Bom);
}

// The codec reads long texts several bytes at a time: a special byte gives
// its character wherever it stands, also across such a group.
TEST(TextCodec, SpecialBytesDecodeTheSameAtEveryPosition) {
    for (const char special : {'\x80', '\x8D', '\x9F', '\xA0', '\xE4', '\xFF'}) {
        const QString alone = TextCodec::DecodeWindows1252(QByteArray(1, special));
        for (int at = 0; at < 40; ++at) {
            QByteArray bytes(40, 'a');
            bytes[at] = special;
            QString expected(40, u'a');
            expected[at] = alone[0];
            EXPECT_EQ(TextCodec::DecodeWindows1252(bytes), expected)
                << int(static_cast<unsigned char>(special)) << " at " << at;
        }
    }
    // UTF-8 is told by the whole text: a character beyond ASCII or a byte
    // that breaks it after a long stretch of ASCII still counts.
    const QByteArray ascii(21, 'x');
    EXPECT_TRUE(TextCodec::IsUtf8BeyondAscii(ascii + "\xC3\xBC"));
    EXPECT_TRUE(TextCodec::IsUtf8BeyondAscii(QByteArray(7, 'x') + "\xE2\x82\xAC" + ascii));
    EXPECT_FALSE(TextCodec::IsUtf8BeyondAscii(ascii + "\xC3\xBC" + ascii + "\xFC"));
    EXPECT_FALSE(TextCodec::IsUtf8BeyondAscii(ascii + ascii));
}

// The characters of a text one by one, as QString::toUcs4 lists them: a
// surrogate pair is one character beyond the BMP, half a pair the
// replacement character.
TEST(TextCodec, ForEachCodePointGivesTheCharactersOfToUcs4) {
    const QString texts[] = {
        QString(),
        QStringLiteral("Zürich"),
        QStringLiteral("a\U0001F600b"),
        QStringLiteral("\U00010000\U0010FFFF"),
        QString(QChar(0xD800)) + u'x',
        QString(QChar(0xDC00)) + u'y',
        QStringLiteral("z") + QChar(0xD83D),
    };
    for (const QString& text : texts) {
        QList<uint> visited;
        kvx::ForEachCodePoint(text, [&visited](char32_t ch) { visited.append(uint(ch)); });
        EXPECT_EQ(visited, text.toUcs4()) << text.toStdString();
    }
}

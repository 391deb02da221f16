#include <gtest/gtest.h>

#include <QFile>
#include <QList>

#include <set>

#include "common/TestSupport.h"
#include "platform/TrueTypeFont.h"

namespace {

QByteArray ProgramFont() {
    QFile file(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts/ZR.ttf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

quint32 U32(const QByteArray& d, qsizetype at) {
    return (quint32(quint8(d[at])) << 24) | (quint32(quint8(d[at + 1])) << 16) |
           (quint32(quint8(d[at + 2])) << 8) | quint32(quint8(d[at + 3]));
}

void Put32(QByteArray& d, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = char(v >> (24 - 8 * i));
}

// The directory record of a table: offset of its length field.
qsizetype LengthField(const QByteArray& font, const char* tag) {
    const int tables = (quint8(font[4]) << 8) | quint8(font[5]);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (font.mid(record, 4) == QByteArray(tag))
            return record + 12;
    }
    ADD_FAILURE() << "the program font has no table " << tag;
    return -1;
}

} // namespace

// A font whose table is shorter than the part every font of that table has
// (its fixed part, or what the fixed parts of others say it holds) is
// refused with a message naming the table, instead of being read (and, for
// "head", written) past the table's end when a poster embeds it.
TEST(TrueTypeFont, ATableShorterThanItsFixedPartIsRefusedWithAMessage) {
    const QByteArray good = ProgramFont();
    QString error;
    const auto font = kvx::TrueTypeFont::FromData(good, QStringLiteral("ZR.ttf"), &error);
    ASSERT_TRUE(font) << error.toStdString();
    ASSERT_GT(font->GlyphCount(), 2);

    struct Case {
        const char* table;
        quint32 length; // given in the table directory
    };
    const Case cases[] = {
        {"head", 20}, {"head", 53}, {"hhea", 35}, {"maxp", 5}, {"cmap", 3}, {"hmtx", 2}, {"loca", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " of " + std::to_string(c.length) + " bytes");
        QByteArray damaged = good;
        const qsizetype field = LengthField(damaged, c.table);
        ASSERT_GE(field, 0);
        ASSERT_GT(U32(damaged, field), c.length);
        Put32(damaged, field, c.length);
        error.clear();
        EXPECT_FALSE(kvx::TrueTypeFont::FromData(damaged, QStringLiteral("ZR.ttf"), &error));
        EXPECT_EQ(error, QStringLiteral("Die Schriftdatei \"ZR.ttf\" ist beschädigt: die Tabelle \"%1\" ist "
                                        "zu kurz.")
                             .arg(QString::fromLatin1(c.table)));
    }
}

// A file that ends inside its table directory is no font.
TEST(TrueTypeFont, AFileEndingInItsTableDirectoryIsRefused) {
    const QByteArray good = ProgramFont();
    for (const qsizetype size : {0, 4, 12, 20, 12 + 16 * 3}) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(kvx::TrueTypeFont::FromData(good.left(size), QStringLiteral("ZR.ttf"), &error));
        EXPECT_EQ(error,
                  QStringLiteral("Die Schriftdatei \"ZR.ttf\" ist keine brauchbare TrueType-Schrift."));
    }
}

// The sound font still measures and embeds.
TEST(TrueTypeFont, TheProgramFontMeasuresAndEmbeds) {
    const auto font = kvx::TrueTypeFont::FromData(ProgramFont(), QStringLiteral("ZR.ttf"));
    ASSERT_TRUE(font);
    const int glyph = font->GlyphIndex(U'A');
    EXPECT_GT(glyph, 0);
    EXPECT_GT(font->AdvanceEm(glyph), 0);
    const std::vector<QByteArray> strings = font->Type42Strings({glyph});
    ASSERT_FALSE(strings.empty());
    EXPECT_EQ(U32(strings.front(), 0), 0x00010000u);
}

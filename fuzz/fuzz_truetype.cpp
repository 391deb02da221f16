// TrueType fonts: any bytes as a font file that the poster embeds (the
// text fonts and our pictogram font). Read and checked, measured, and cut
// down to the glyphs of a poster text as a Type 42 font. Input must never
// crash; a font that cannot be used is refused with a message.

#include "FuzzWorld.h"

#include <QList>

#include <set>

#include "platform/TrueTypeFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    QString error;
    const auto font =
        kvx::TrueTypeFont::FromData(kvxfuzz::Bytes(data, size), QStringLiteral("fuzz.ttf"), &error);
    if (!font) {
        if (error.isEmpty())
            kvxfuzz::Fail("a refused font comes with a message");
        return 0;
    }
    const QString text = QStringLiteral("Gleis 5 ICE 595 Lumetra Hbf – Größe ÄÖÜ € \u00A0\U0001F686");
    font->TextWidthEm(text);
    font->AscentEm();
    std::set<int> glyphs;
    for (const char32_t ch : text.toUcs4())
        glyphs.insert(font->GlyphIndex(ch));
    glyphs.insert(font->GlyphCount() - 1);
    glyphs.insert(font->GlyphCount());
    for (const QByteArray& part : font->Type42Strings(glyphs)) {
        if (part.size() >= 65535)
            kvxfuzz::Fail("every Type 42 string stays below 64 KB");
    }
    return 0;
}

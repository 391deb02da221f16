#include "platform/TextMeasure.h"

#include "platform/FontMap.h"
#include "platform/ShortTextHash.h"

#include <array>

namespace kvx {

namespace {

std::unique_ptr<TextMeasure>& Installed() {
    static std::unique_ptr<TextMeasure> measure = std::make_unique<FontFileTextMeasure>();
    return measure;
}

} // namespace

const TextMeasure& TextMeasure::Instance() {
    return *Installed();
}

void TextMeasure::Install(std::unique_ptr<TextMeasure> measure) {
    Installed() = measure ? std::move(measure) : std::make_unique<FontFileTextMeasure>();
}

double FontFileTextMeasure::WidthPoints(const TextFont& font, const QString& text) const {
    const FontFace* face = FontMap::Instance().Face(font);
    return face ? WidthEm(*face, text) * font.pointSize : 0.5 * font.pointSize * text.size();
}

double FontFileTextMeasure::WidthEm(const FontFace& face, const QString& text) {
    // A poster measures the same texts again and again (every label while it
    // is laid out and fitted): each text is measured once per face. A small
    // table that forgets on collision; the hash kept beside the text settles
    // most look-ups.
    struct Known {
        const FontFace* face = nullptr;
        size_t hash = 0;
        QString text;
        double width = 0;
    };
    thread_local std::array<Known, 4096> known;
    const size_t hash = ShortTextHash(text, reinterpret_cast<size_t>(&face));
    Known& slot = known[(hash ^ (hash >> 17)) % known.size()];
    if (slot.face != &face || slot.hash != hash || slot.text != text) {
        slot.face = &face;
        slot.hash = hash;
        slot.text = text;
        slot.width = face.font->TextWidthEm(text);
    }
    return slot.width;
}

double FontFileTextMeasure::AscentPoints(const TextFont& font) const {
    const FontFace* face = FontMap::Instance().Face(font);
    return (face ? face->font->AscentEm() : 0.9) * font.pointSize;
}

double FontFileTextMeasure::DescentPoints(const TextFont& font) const {
    const FontFace* face = FontMap::Instance().Face(font);
    return (face ? face->font->DescentEm() : 0.2) * font.pointSize;
}

} // namespace kvx

#include "platform/TextMeasure.h"

#include "platform/FontMap.h"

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
    return face ? face->font->TextWidthEm(text) * font.pointSize : 0.5 * font.pointSize * text.size();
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

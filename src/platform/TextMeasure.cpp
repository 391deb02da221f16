#include "platform/TextMeasure.h"

#include "platform/FontMap.h"

#include <QHash>

#include <unordered_map>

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
    // is laid out and fitted): each text is measured once per face. The
    // table forgets everything when it grows large.
    thread_local std::unordered_map<const FontFace*, QHash<QString, double>> widths;
    QHash<QString, double>& known = widths[&face];
    const auto found = known.constFind(text);
    if (found != known.constEnd())
        return found.value();
    if (known.size() >= 4096)
        known.clear();
    const double width = face.font->TextWidthEm(text);
    known.insert(text, width);
    return width;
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

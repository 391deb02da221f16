#include "document/TextFitFonts.h"

#include <cmath>
#include <utility>

#include "platform/TextMeasure.h"

namespace {

std::function<TextFitFonts()>& Source() {
    static std::function<TextFitFonts()> source;
    return source;
}

} // namespace

TextFitFonts TextFitFonts::LayoutDefaults() {
    kvx::TextFont font;
    font.family = QStringLiteral("ZA Vuve Zeze");
    font.pointSize = 14;
    TextFitFonts fonts{font, font, font};
    fonts.Destination.bold = true;
    return fonts;
}

TextFitFonts TextFitFonts::Current() {
    const auto& source = Source();
    return source ? source() : LayoutDefaults();
}

void TextFitFonts::SetSource(std::function<TextFitFonts()> source) {
    Source() = std::move(source);
}

int TextFitFonts::Width(const kvx::TextFont& font, const QString& text) {
    return static_cast<int>(std::lround(kvx::TextMeasure::Instance().WidthScreenPixels(font, text)));
}

#include "document/TextFitFonts.h"

#include <cmath>

#include "platform/TextMeasure.h"

TextFitFonts TextFitFonts::LayoutDefaults() {
    kvx::TextFont font;
    font.family = QStringLiteral("ZA Vuve Zeze");
    font.pointSize = 14;
    TextFitFonts fonts{font, font, font};
    fonts.Destination.bold = true;
    return fonts;
}

int TextFitFonts::Width(const kvx::TextFont& font, const QString& text) {
    return static_cast<int>(std::lround(kvx::TextMeasure::Instance().WidthScreenPixels(font, text)));
}

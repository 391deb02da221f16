/*
 * Measures texts for the track's text fit and turns the measured widths into the poster's screen
 * pixels. PartWidth builds on the other two measures, so a change to either also moves where a
 * destination is cut.
 */
#include "document/TextFitFonts.h"

#include <cmath>

#include "platform/TextMeasure.h"
#include "platform/report/ReportUnits.h"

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

double TextFitFonts::FollowingOffset(const kvx::TextFont& font, const QString& before) {
    // The width is rounded to whole pixels before it is tripled, so its rounding error is tripled
    // too.
    return 3 * Width(font, before) * kvx::units::kScreenPixelsPerMm / kvx::units::kReportPixelsPerMm;
}

int TextFitFonts::PartWidth(const TextFitFonts& fonts, const QString& range, const QString& destination) {
    kvx::TextFont bold = fonts.Via;
    bold.bold = true;
    const double width = destination.isEmpty()
                             ? Width(fonts.Via, range)
                             : FollowingOffset(fonts.Via, range) +
                                   kvx::TextMeasure::Instance().WidthScreenPixels(bold, destination);
    // Part of a pixel takes a whole one; the small deduction keeps 40.0000000001 at 40 instead of
    // 41.
    return static_cast<int>(std::ceil(width - 1e-9));
}

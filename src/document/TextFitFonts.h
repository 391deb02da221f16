#pragma once

#include <QString>

#include <functional>

#include "platform/TextFont.h"

// The fonts in which the text fit of a track is measured: those the poster
// prints the remark lines and the destination lines in. The poster report
// owns them; until it installs its own source (SetSource), the fonts of its
// layout stand in: "ZA Vuve Zeze" 14 for the remark memo and the via labels,
// bold for the destination label.
struct TextFitFonts {
    // The remark memo; its size is set per train (12 or 14 points).
    kvx::TextFont Remark;
    // The labels of the via lines.
    kvx::TextFont Via;
    // The label of the destination (the last row of the direction field).
    kvx::TextFont Destination;

    // The fonts of the source in use. A source may create what it needs
    // first (the poster creates its report window).
    static TextFitFonts Current();
    // The poster's layout fonts, as they stand before any source is set.
    static TextFitFonts LayoutDefaults();
    // Installs a source; an empty function puts the layout fonts back.
    static void SetSource(std::function<TextFitFonts()> source);

    // Width of a text in the screen pixels that the gauges and the poster
    // layout count in, through the program's one measuring service.
    static int Width(const kvx::TextFont& font, const QString& text);
};

#pragma once

#include <QString>

#include "platform/TextFont.h"

// The fonts in which the text fit of a track is measured: those the poster
// prints the remark lines and the destination lines in. A poster's report
// window hands in its own (TPrintForm::FitFonts); the editors measure in
// the fonts of the report's layout, which a fresh report window has:
// "ZA Vuve Zeze" 14 for the remark memo and the via labels, bold for the
// destination label.
struct TextFitFonts {
    // The remark memo; its size is set per train (12 or 14 points).
    kvx::TextFont Remark;
    // The labels of the via lines.
    kvx::TextFont Via;
    // The label of the destination (the last row of the direction field).
    kvx::TextFont Destination;

    // The poster's layout fonts, as a fresh report window has them.
    static TextFitFonts LayoutDefaults();

    // Width of a text in the screen pixels that the gauges and the poster
    // layout count in, through the program's one measuring service.
    static int Width(const kvx::TextFont& font, const QString& text);

    // Where the poster starts a text that follows another on the same line
    // (the destination of a train part after its range, a mark glyph after
    // its destination), in screen pixels from the start of the text before
    // it: three report pixels of the print for every measured pixel of it.
    static double FollowingOffset(const kvx::TextFont& font, const QString& before);
    // Width in screen pixels of a part of a dividing train's destinations as
    // the poster prints it: the range in the via font, then the destination
    // in bold after it. The gauge of the part and the poster's cut of it
    // both count with it, so that what the gauge calls cut is cut.
    static int PartWidth(const TextFitFonts& fonts, const QString& range, const QString& destination);
};

#pragma once

#include <QString>

#include <memory>

#include "platform/TextFont.h"

namespace kvx {

// The one service that measures text, for text-fit gauges, report layout and
// posters alike. The installed service takes its metrics from the very font
// files that the PostScript output embeds (glyph advances, no kerning, as
// "show" places them), so what fits on the screen's gauge fits on the poster.
// Tests install a service of their own.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;

    // Width of the text in points at the font's size.
    virtual double WidthPoints(const TextFont& font, const QString& text) const = 0;
    // Line metrics in points: baseline to top, baseline to bottom (positive).
    virtual double AscentPoints(const TextFont& font) const = 0;
    virtual double DescentPoints(const TextFont& font) const = 0;

    double LineHeightPoints(const TextFont& font) const { return AscentPoints(font) + DescentPoints(font); }
    double WidthMm(const TextFont& font, const QString& text) const {
        return WidthPoints(font, text) * 25.4 / 72;
    }
    // Width in pixels of a 96-dpi screen: the unit of the program's text
    // widths (3.78 pixels per millimetre).
    double WidthScreenPixels(const TextFont& font, const QString& text) const {
        return WidthPoints(font, text) * 96.0 / 72.0;
    }
    double LineHeightMm(const TextFont& font) const { return LineHeightPoints(font) * 25.4 / 72; }
    double AscentMm(const TextFont& font) const { return AscentPoints(font) * 25.4 / 72; }

    // The service in use.
    static const TextMeasure& Instance();
    // Replaces the service (tests); null puts the font-file service back.
    static void Install(std::unique_ptr<TextMeasure> measure);
};

struct FontFace;

// The service that reads the fonts of FontMap.
class FontFileTextMeasure : public TextMeasure {
public:
    double WidthPoints(const TextFont& font, const QString& text) const override;
    double AscentPoints(const TextFont& font) const override;
    double DescentPoints(const TextFont& font) const override;

private:
    // The text's width in the face as a fraction of the font size, measured
    // once per text and face.
    static double WidthEm(const FontFace& face, const QString& text);
};

} // namespace kvx

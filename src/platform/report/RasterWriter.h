#pragma once

#include <QImage>
#include <QString>

#include "platform/report/DisplayList.h"
#include "platform/report/PsWriter.h"

class QPainter;

namespace kvx {

// Draws display lists with QPainter: to look at posters in tests and on the
// screen. Text is placed glyph by glyph with the same font files and
// advances as the PostScript output, so both agree on every position.
class RasterWriter {
public:
    // Draws the page; the painter's coordinates must be millimetres of the
    // report page (y downwards).
    static void Paint(QPainter& painter, const DisplayPage& page);
    // The page on its paper (white), at the resolution and print scale given.
    static QImage Render(const DisplayPage& page, double dpi, const PrintSetup& setup = {});
    static bool WritePng(const DisplayPage& page, const QString& file, double dpi,
                         const PrintSetup& setup = {}, QString* error = nullptr);
};

} // namespace kvx

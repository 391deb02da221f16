/*
 * Draws a display page as pixels, either into an image or on to a PNG file. WritePng calls Render,
 * which prepares white paper and a scale from millimetres to pixels, and Render hands its painter
 * to Paint, which draws the items in list order. Text is filled as glyph outlines placed by the
 * font's own advances.
 */
#include "platform/report/RasterWriter.h"

#include <QBuffer>
#include <QDir>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <map>

#include "platform/FontMap.h"
#include "platform/TextFile.h"
#include "platform/report/ReportUnits.h"

namespace kvx {

namespace {

const QRawFont& RawFont(const FontFace& face) {
    static std::map<QString, QRawFont> cache;
    // Faces from the same file share one entry. A file that did not load leaves an invalid font
    // here, so the next call tries it again.
    QRawFont& font = cache[face.font->File()];
    if (!font.isValid())
        font = QRawFont(face.font->File(), 1000, QFont::PreferNoHinting);
    return font;
}

QPen MakePen(const QColor& color, double width) {
    QPen pen(color, width);
    // Flat caps end a line exactly at its end points and miter joins keep rectangle corners
    // square, as PsWriter does with "0 setlinejoin 0 setlinecap".
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

// Expects a painter whose unit is one report millimetre, and leaves its state as it was.
void RasterWriter::Paint(QPainter& painter, const DisplayPage& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const DisplayItem& item : page.items) {
        switch (item.kind) {
        case DisplayItem::Kind::Rect:
        case DisplayItem::Kind::Ellipse: {
            const bool ellipse = item.kind == DisplayItem::Kind::Ellipse;
            if (item.fill.isValid()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(item.fill);
                ellipse ? painter.drawEllipse(item.rect) : painter.drawRect(item.rect);
            }
            if (item.penColor.isValid() && item.penWidth > 0) {
                const double w = item.penWidth;
                painter.setPen(MakePen(item.penColor, w));
                painter.setBrush(Qt::NoBrush);
                // Moved in by half the pen width so the stroke stays inside the box: with a 1 mm
                // pen, a box from 0 to 10 gets a path from 0.5 to 9.5.
                const QRectF in = item.rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
                ellipse ? painter.drawEllipse(in) : painter.drawRect(in);
            }
            break;
        }
        case DisplayItem::Kind::Line:
            if (item.penColor.isValid() && item.penWidth > 0) {
                painter.setPen(MakePen(item.penColor, item.penWidth));
                painter.drawLine(item.from, item.to);
            }
            break;
        case DisplayItem::Kind::Text: {
            const FontFace* face = FontMap::Instance().Face(item.font);
            if (!face || item.text.isEmpty())
                break;
            // Glyph outlines at 1000 units, scaled to the font size in mm.
            const QRawFont& raw = RawFont(*face);
            const double size = units::PointsToMm(item.font.pointSize);
            QPainterPath path;
            double x = 0;
            for (char32_t ch : item.text.toUcs4()) {
                const int g = face->font->GlyphIndex(ch);
                QPainterPath glyph = raw.pathForGlyph(quint32(g));
                // x counts ems, the outlines 1000 units per em: after advances of 0.5 and 0.25 the
                // third glyph moves by 750.
                glyph.translate(x * 1000, 0);
                path.addPath(glyph);
                x += face->font->AdvanceEm(g);
            }
            painter.save();
            if (item.clipped)
                painter.setClipRect(item.rect, Qt::IntersectClip);
            // Must come before the scaling, since the origin is in millimetres.
            painter.translate(item.origin);
            painter.scale(size / 1000, size / 1000);
            painter.setPen(Qt::NoPen);
            painter.setBrush(item.font.color);
            painter.drawPath(path);
            painter.restore();
            break;
        }
        case DisplayItem::Kind::Image:
            if (!item.image.isNull())
                painter.drawImage(item.rect, item.image);
            break;
        }
    }
    painter.restore();
}

QImage RasterWriter::Render(const DisplayPage& page, double dpi, const PrintSetup& setup) {
    const QSizeF paper = setup.paperSize.isEmpty() ? page.size : setup.paperSize;
    const double pxPerMm = dpi / 25.4;
    // The small subtraction keeps a rounding error from adding a pixel: 254 mm at 100 dpi stays
    // 1000 wide.
    QImage image(int(std::ceil(paper.width() * pxPerMm - 1e-6)),
                 int(std::ceil(paper.height() * pxPerMm - 1e-6)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The percentage scales the drawing, not the paper.
    painter.scale(pxPerMm * setup.scalePercent / 100, pxPerMm * setup.scalePercent / 100);
    Paint(painter, page);
    return image;
}

bool RasterWriter::WritePng(const DisplayPage& page, const QString& file, double dpi, const PrintSetup& setup,
                            QString* error) {
    QByteArray png;
    QBuffer buffer(&png);
    // Encoded in memory first, so a failure here leaves the target file untouched.
    if (!buffer.open(QIODevice::WriteOnly) || !Render(page, dpi, setup).save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("Die Bilddatei \"%1\" kann nicht geschrieben werden.")
                         .arg(QDir::toNativeSeparators(file));
        return false;
    }
    // Whole or not at all, as every file of the program.
    return TextFile::SaveBytes(file, png, error);
}

} // namespace kvx

#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

#include "platform/TextFont.h"

namespace kvx {

// One drawing operation of a printed page. Lengths are millimetres from the
// top-left corner of the report page, y downwards.
struct DisplayItem {
    enum class Kind { Rect, Ellipse, Line, Text, Image };
    Kind kind = Kind::Rect;

    QRectF rect;         // Rect, Ellipse, Image: the box; Text: the clip box when clipped
    QPointF from, to;    // Line
    QColor fill;         // Rect, Ellipse: invalid means not filled
    QColor penColor;     // Rect, Ellipse, Line: invalid means no outline
    double penWidth = 0; // mm

    TextFont font; // Text (its colour is the text colour)
    QString text;
    QPointF origin; // Text: start of the baseline
    bool clipped = false;

    QImage image; // Image, drawn stretched into rect

    static DisplayItem FilledRect(const QRectF& r, const QColor& fill);
    static DisplayItem LineItem(const QPointF& a, const QPointF& b, const QColor& color, double width);
    static DisplayItem TextItem(const QPointF& origin, const TextFont& font, const QString& text);
};

// What one report page draws, in drawing order (later items over earlier).
struct DisplayPage {
    int number = 0; // from 1
    QSizeF size;    // report page width x length, mm
    std::vector<DisplayItem> items;
};

struct DisplayDocument {
    std::vector<DisplayPage> pages;
};

} // namespace kvx

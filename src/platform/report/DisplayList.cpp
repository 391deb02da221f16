/*
 * Builds display items for filled rectangles, lines and text, setting the kind and the fields that
 * kind needs and leaving the others at their defaults, so a FilledRect has no outline and a
 * TextItem is not clipped.
 */
#include "platform/report/DisplayList.h"

namespace kvx {

DisplayItem DisplayItem::FilledRect(const QRectF& r, const QColor& fill) {
    DisplayItem item;
    item.kind = Kind::Rect;
    item.rect = r;
    item.fill = fill;
    return item;
}

DisplayItem DisplayItem::LineItem(const QPointF& a, const QPointF& b, const QColor& color, double width) {
    DisplayItem item;
    item.kind = Kind::Line;
    item.from = a;
    item.to = b;
    item.penColor = color;
    item.penWidth = width;
    return item;
}

DisplayItem DisplayItem::TextItem(const QPointF& origin, const TextFont& font, const QString& text) {
    DisplayItem item;
    item.kind = Kind::Text;
    item.origin = origin;
    item.font = font;
    item.text = text;
    return item;
}

} // namespace kvx

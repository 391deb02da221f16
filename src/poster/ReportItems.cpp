/*
 * Builds report shapes and labels that are styled but not yet on any container, so the caller
 * still has to give them a parent and a position.
 */
#include "poster/ReportItems.h"

#include "platform/TextMeasure.h"

namespace posteritems {

std::shared_ptr<kvx::ReportShape> Shape(WinColor brush) {
    auto shape = std::make_shared<kvx::ReportShape>();
    shape->SetBrushColor(Colour(brush));
    // A default-constructed QColor is invalid, which stands here for no outline.
    shape->SetPenColor(QColor());
    return shape;
}

kvx::TextFont Font(const QString& family, double points, bool bold, bool italic, const QColor& colour) {
    kvx::TextFont font;
    font.family = family;
    font.pointSize = points;
    font.bold = bold;
    font.italic = italic;
    font.color = colour;
    return font;
}

void MoveOnto(kvx::ReportControl* control, kvx::ReportContainer* container) {
    // Both offsets are read before the change of parent and written back after it, so the place
    // holds even if SetParent alters them.
    const double left = control->Left(), top = control->Top();
    control->SetParent(container);
    control->SetLeft(left);
    control->SetTop(top);
}

std::shared_ptr<kvx::ReportLabel> Label(const QString& family, double points, WinColor colour, bool autoSize,
                                        const QString& text) {
    auto label = std::make_shared<kvx::ReportLabel>();
    const kvx::TextFont font = Font(family, points, false, false, Colour(colour));
    label->SetFont(font);
    label->SetTransparent(true);
    label->SetText(text);
    label->SetAutoSize(autoSize);
    // Without auto size the height is fixed at one line of this font; the width is left to the
    // caller.
    if (!autoSize)
        label->SetHeight(kvx::TextMeasure::Instance().LineHeightMm(font));
    return label;
}

} // namespace posteritems

#include "poster/ReportItems.h"

#include "platform/TextMeasure.h"

namespace posteritems {

std::shared_ptr<kvx::ReportShape> Shape(WinColor brush) {
    auto shape = std::make_shared<kvx::ReportShape>();
    shape->SetBrushColor(Colour(brush));
    shape->SetPenColor(QColor());
    return shape;
}

std::shared_ptr<kvx::ReportLabel> Label(const QString& family, double points, WinColor colour, bool autoSize,
                                        const QString& text) {
    auto label = std::make_shared<kvx::ReportLabel>();
    kvx::TextFont font;
    font.family = family;
    font.pointSize = points;
    font.color = Colour(colour);
    label->SetFont(font);
    label->SetTransparent(true);
    label->SetText(text);
    label->SetAutoSize(autoSize);
    if (!autoSize)
        label->SetHeight(kvx::TextMeasure::Instance().LineHeightMm(font));
    return label;
}

} // namespace posteritems

#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

#include "platform/report/ReportControls.h"
#include "settings/Colours.h"

// The report objects that the car symbols and the legend make for the poster
// report. They are made before the report takes them over, so they are
// shared: the maker's list and the report window each keep a reference, and
// whichever lets go last frees them. A control that outlives its band simply
// lies on nothing.
using ReportItem = std::shared_ptr<kvx::ReportControl>;
using ReportItemList = std::vector<ReportItem>;

namespace posteritems {

// A filled rectangle without outline.
std::shared_ptr<kvx::ReportShape> Shape(WinColor brush);
// A transparent label in the font given (family, points as whole numbers
// where the caller cuts them), with auto size on or off.
std::shared_ptr<kvx::ReportLabel> Label(const QString& family, double points, WinColor colour, bool autoSize,
                                        const QString& text = {});
inline QColor Colour(WinColor colour) {
    return Colours::ToQColor(colour);
}
kvx::TextFont Font(const QString& family, double points, bool bold = false, bool italic = false,
                   const QColor& colour = Qt::black);
// Puts a control onto another container at the same place relative to it.
void MoveOnto(kvx::ReportControl* control, kvx::ReportContainer* container);

} // namespace posteritems

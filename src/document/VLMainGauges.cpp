// Where the marks of the remark and destination editors' text-fit gauges
// stand on the active track; the editors place and colour them.

#include <algorithm>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"

namespace {

// The widths the remark and destination columns of a poster share.
constexpr double kShrinkWidth = 211.68021168; // a wider remark narrows the destination
constexpr double kCutWidth = 396.9003969;     // the widest remark printed whole
constexpr double kSharedWidth = 608.58060858; // both columns together

TVLTrack* GaugeTrack(const TVLMain& controller) {
    kvx::PageControl* pages = controller.TrackPageControl();
    if (!pages || pages->ActivePageIndex() < 0)
        return nullptr;
    return controller.FindTrack(TVLDataToGrid::Trim(pages->Caption(pages->ActivePageIndex())));
}

} // namespace

std::optional<TVLMain::TextGauge> TVLMain::RemarkGauge(int width) {
    TVLTrack* track = GaugeTrack(*this);
    if (!track)
        return std::nullopt;
    TextGauge gauge;
    gauge.Mark = width < 0 || width <= track->TextWidthMaxAnno ? track->TextWidthMaxAnno : width;
    gauge.Limit = kCutWidth;
    gauge.Shrink = kShrinkWidth;
    track->LengthMarkAnno = gauge.Mark;
    return gauge;
}

std::optional<TVLMain::TextGauge> TVLMain::DestinationGauge(int width) {
    TVLTrack* track = GaugeTrack(*this);
    if (!track)
        return std::nullopt;
    TextGauge gauge;
    gauge.Mark = width < 0 || width <= track->TextWidthMaxDest ? track->TextWidthMaxDest : width;
    gauge.Limit = kCutWidth;
    if (track->TextWidthMaxAnno > kCutWidth)
        gauge.Limit = kShrinkWidth;
    else if (track->TextWidthMaxAnno > kShrinkWidth)
        gauge.Limit = kSharedWidth - track->TextWidthMaxAnno;
    track->LengthMarkDest = gauge.Mark;
    return gauge;
}

int TVLMain::MaxLineWidth(const QFont& font, const QStringList& lines) {
    int widest = -1;
    for (const QString& line : lines)
        widest = std::max(widest, TextWidth(font, line.trimmed()));
    return widest;
}

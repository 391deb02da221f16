/*
 * Computes the horizontal layout of a train from settings that are converted to millimetres once,
 * when the object is made; later changes to the settings do not reach an existing object.
 * Formation walks the items from left to right and adds up their advances, while the width only
 * says how wide an item is drawn. Advance and Width use the same test for narrow cars and must
 * keep doing so.
 */
#include "poster/PosterGeometry.h"

#include "document/VLTrain.h"
#include "document/VLWaggon.h"
#include "platform/Exception.h"
#include "platform/report/ReportUnits.h"
#include "settings/VLConfigurationData.h"

using kvx::units::ReportPixelsToMm;

PosterGeometry::Measures PosterGeometry::FromSettings(const VLConfigurationData& s) {
    Measures m;
    // Both pixel values are added before the conversion: a sum of 94.5 pixels gives 10 mm.
    m.StartLeft = ReportPixelsToMm(s.KORREKTUR_WIN7_STARTTRAIN_LEFT + s.POSITION_StartTrain_LEFT);
    m.StartTop = ReportPixelsToMm(s.KORREKTUR_WIN7_STARTTRAIN_TOP + s.POSITION_StartTrain_TOP);
    m.ShortAdvance = ReportPixelsToMm(s.TRAINSPLITTER_SHORT_WIN7);
    m.LongAdvance = ReportPixelsToMm(s.TRAINSPLITTER_LONG_WIN7);
    m.ShortAdvance1 = ReportPixelsToMm(s.TRAINSPLITTER_SHORT_1_WIN7);
    m.LongAdvance1 = ReportPixelsToMm(s.TRAINSPLITTER_LONG_1_WIN7);
    m.LetterLeft = ReportPixelsToMm(s.POSITION_StartTrain_LEFT);
    // From here on the settings are already millimetres and must not be divided again.
    m.LetterStep = s.TRAINSPLITTER_SHORT;
    m.ShortWidth = s.SIZE_Wagon_Short_WIDTH;
    m.LongWidth = s.SIZE_Wagon_Long_WIDTH;
    m.ShortWidth1 = s.SIZE_Wagon_Short_WIDTH_1;
    m.LongWidth1 = s.SIZE_Wagon_Long_WIDTH_1;
    return m;
}

namespace {


} // namespace

PosterGeometry::PosterGeometry() : m_(FromSettings(VLConfigurationData::Required())) {}

double PosterGeometry::Advance(const TVLWaggon& item) const {
    // The width variant counts for cars only; heads and arrows take the normal advance. Any length
    // other than 1 is treated as long.
    const bool narrow = item.IsWaggon && item.DiffWidthIndex != 0;
    if (item.Length == 1)
        return narrow ? m_.ShortAdvance1 : m_.ShortAdvance;
    return narrow ? m_.LongAdvance1 : m_.LongAdvance;
}

double PosterGeometry::Width(const TVLWaggon& item) const {
    if (!item.IsWaggon)
        return item.Length == 1 ? m_.ShortWidth : m_.LongWidth;
    // A car of width variant 1 is as narrow as its advance; it would
    // otherwise run into the car after it.
    if (item.DiffWidthIndex != 0)
        return item.Length == 1 ? m_.ShortWidth1 : m_.LongWidth1;
    // A car carries the width of its train category; one read from a file
    // may lack the width of its length, and then has the settings' one.
    if (item.Length == 1)
        return item.SizeWagonShortWidth > 0 ? item.SizeWagonShortWidth : m_.ShortWidth;
    return item.SizeWagonLongWidth > 0 ? item.SizeWagonLongWidth : m_.LongWidth;
}

std::vector<PosterGeometry::Place> PosterGeometry::Formation(const TVLTrain& train) const {
    // Begin index 7 starts at StartLeft, index 9 two short advances further right.
    double x = m_.StartLeft + m_.ShortAdvance * (train.TrainBeginIndex - 7);
    if (train.TrainAlignment == 1)
        for (const auto& item : train.Waggons)
            if (item->IsWaggon && item->DiffWidthIndex != 0)
                x +=
                    item->Length == 1 ? m_.ShortAdvance - m_.ShortAdvance1 : m_.LongAdvance - m_.LongAdvance1;
    std::vector<Place> places;
    places.reserve(train.Waggons.size());
    for (const auto& item : train.Waggons) {
        Place place;
        // Points into the train, so a place is valid only as long as the train keeps the item.
        place.Item = item.get();
        place.Left = x;
        place.Advance = Advance(*item);
        place.Width = Width(*item);
        places.push_back(place);
        // The next item follows after the advance, not the width.
        x += place.Advance;
    }
    return places;
}

double PosterGeometry::LetterColumnLeft(int gridColumn) const {
    // Column 7 gives LetterLeft itself, and column 51 the right end of the 44-column train area.
    return m_.LetterLeft + m_.LetterStep * (gridColumn - 7);
}

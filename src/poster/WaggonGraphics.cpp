/*
 * Refills the station's map from formation item to car-symbol container for a print job. One track
 * is found by the active page's caption, or several are taken from the caller's list; the map is
 * emptied and then filled from the trains of these tracks. The keys are raw item pointers, so an
 * entry must not be used once its item is gone.
 */
#include "poster/WaggonGraphics.h"

#include <algorithm>
#include <memory>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/PageControl.h"
#include "poster/VLGraphicContainer.h"
#include "settings/VLErrorManagement.h"

namespace {

// The track whose trimmed name equals the text.
TVLTrack* TrackNamed(const TrackList& tracks, const QString& name) {
    for (const auto& track : tracks)
        if (track->No.trimmed() == name)
            return track.get();
    return nullptr;
}

} // namespace

bool PrepareWaggonGraphics(TVLMain& controller, kvx::PageControl* pageControl, bool collective,
                           const std::vector<TVLTrack*>* trackList) {
    if (!pageControl || pageControl->ActivePageIndex() < 0)
        return false;
    try {
        const auto& tracks = controller.Station().Tracks;
        // A station without a track list counts as success, and its map stays as it was.
        if (!tracks)
            return true;
        // Null when no track bears the caption: a single print then leaves the map empty and still
        // returns true.
        const TVLTrack* active = TrackNamed(*tracks, pageControl->Caption(pageControl->ActivePageIndex()));
        // The old symbols go before the new ones are made.
        controller.Station().WaggonGraphics.clear();
        for (const auto& track : *tracks) {
            if (track->No == kTrainStore)
                continue;
            // Tracks are compared by address. A collective print without a list chooses none.
            const bool printed = collective ? trackList && std::find(trackList->begin(), trackList->end(),
                                                                     track.get()) != trackList->end()
                                            : track.get() == active;
            if (!printed)
                continue;
            for (const auto& train : track->Trains)
                for (const auto& item : train->Waggons)
                    controller.Station().WaggonGraphics[item.get()] =
                        std::make_unique<TVLGraphicContainer>(item.get());
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(&controller, "Code\\ClassMain", "TVLMain::PrepareWaggonGraphics", &e);
        return false;
    }
}

#pragma once

#include <vector>

class TVLMain;
class TVLTrack;
namespace kvx {
class PageControl;
}

// The poster's part of a print job: gives every formation item of the
// tracks to print a new car-symbol container and frees the old ones of all
// tracks of the controller's station (the train store's excepted). The
// tracks to print: those of the list (collective poster) or the track of
// the active page. False without an active page or after a failure (logged
// for the controller).
bool PrepareWaggonGraphics(TVLMain& controller, kvx::PageControl* pageControl, bool collective,
                           const std::vector<TVLTrack*>* trackList);

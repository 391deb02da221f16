#pragma once

#include <vector>

class TVLTrack;

// What the post-processor reads of the poster report after it has printed:
// the track being printed, the tracks of a collective poster and the left
// margin of the report page. The job driver fills it from the report window
// before it runs the post-processor; the tracks are not owned.
struct TVLPrintedReport {
    // The report's current track (the first track of a collective poster).
    const TVLTrack* CurrentTrack = nullptr;
    // The tracks of a collective poster, in print order; empty otherwise.
    std::vector<const TVLTrack*> PrintTracks;
    // Left margin of the report page in millimetres.
    double LeftMargin = 0;
};

#pragma once

#include <vector>

class TVLTrack;
class TVLTrain;

// What the post-processor reads of the poster report after it has printed:
// the track being printed, the tracks of a collective poster, the left
// margin of the report page and where each train row was printed. The job
// driver fills it from the report window before it runs the post-processor;
// tracks and trains are not owned.
struct TVLPrintedReport {
    // The report's current track (the first track of a collective poster).
    const TVLTrack* CurrentTrack = nullptr;
    // The tracks of a collective poster, in print order; empty otherwise.
    std::vector<const TVLTrack*> PrintTracks;
    // Left margin of the report page in millimetres.
    double LeftMargin = 0;

    // One printed train row: the train, its page (from 1) and its band's
    // place on the report page in millimetres (top-left corner and height).
    struct Row {
        const TVLTrain* Train = nullptr;
        int Page = 0;
        double Left = 0;
        double Top = 0;
        double Height = 0;
    };
    // Every printed train row, in print order.
    std::vector<Row> Rows;
};

#pragma once

#include <memory>

#include "document/VLShowCase.h"
#include "document/VLTrack.h"

// The one track-to-grid renderer of the process. It owns the document's
// track list and order header and keeps the train store "Zugspeicher",
// which survives every change of document.
class TVLDataToGrid {
public:
    static TVLDataToGrid* Instance();
    // Destroys the renderer so that the next Instance() makes a new one.
    // For tests only: the program keeps its renderer to the end.
    static void ReleaseInstance();

    ~TVLDataToGrid();
    TVLDataToGrid(const TVLDataToGrid&) = delete;
    TVLDataToGrid& operator=(const TVLDataToGrid&) = delete;

    // Frees the list and starts a new one that holds only the train store.
    void NewTrackList();
    // Frees the list and adopts the given one; the train store is appended
    // when the list does not hold it.
    void SetTrackList(std::unique_ptr<TrackList> tracks);
    // Takes the train store out of the list, frees the list with all other
    // tracks and leaves no list.
    void FreeTrackList();

    // The train store track; in Tracks whenever Tracks exists.
    TVLTrack* TrainStore = nullptr;
    // All tracks in page order, the train store included; may be null.
    std::unique_ptr<TrackList> Tracks;
    // The document's order header; may be null.
    std::unique_ptr<TVLShowCase> OrderHeader;
    // Height of every train row in pixels.
    int RowHeight = 50;

private:
    TVLDataToGrid();

    // Holds the train store while it is in no list.
    std::unique_ptr<TVLTrack> trainStoreKept_;
};

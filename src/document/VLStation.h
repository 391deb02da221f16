#pragma once

#include <memory>

#include "document/VLShowCase.h"
#include "document/VLTrack.h"

// One open station: its tracks in page order with the train store
// "Zugspeicher", and its order header.
//
// The main window owns the station it shows (through its document,
// TShellDocument) and hands it on: the controller is made with it and gives
// it to its renderer and mover; the transfer reader and writer, the station
// export, the poster jobs, the showcase dialogs and the order wizard are
// given it, or the controller that holds it. Tests make their own.
//
// The station object lives as long as its owner; a document read from a
// file is read into a new station first, which the open one adopts only when
// the read succeeded (AdoptDocument). The train store is the planner's own
// and stays with the open station whatever is opened or imported.
class TVLStation {
public:
    // A station with the empty train store as its only track.
    TVLStation();
    ~TVLStation();
    TVLStation(const TVLStation&) = delete;
    TVLStation& operator=(const TVLStation&) = delete;

    // --- the track list ---------------------------------------------------

    // Frees the list and starts a new one that holds only the train store.
    void NewTrackList();
    // Frees the list and adopts the given one; the train store is appended
    // when the list does not hold it.
    void SetTrackList(std::unique_ptr<TrackList> tracks);
    // Takes the train store out of the list, frees the list with all other
    // tracks and leaves no list.
    void FreeTrackList();
    // Takes the open list out without freeing it, so that a new document can
    // be read and the open one put back when that fails. The train store
    // stays with the station; its place in the taken list is kept empty.
    std::unique_ptr<TrackList> TakeTrackList();
    // Frees the list that is there now and puts a taken list back, the train
    // store in its old place. A null list leaves no list.
    void PutTrackListBack(std::unique_ptr<TrackList> tracks);

    // The track whose name, trimmed, equals the text exactly (the text itself
    // is not trimmed); null when none.
    TVLTrack* FindTrack(const QString& name) const;

    // --- a document read into a new station ---------------------------------

    // Takes over the document of the station read (its tracks and order
    // header) and hands it this station's document in exchange, so that the
    // replaced document lives on until its pages are gone. The train store
    // stays here: it takes the place that the read station's own (empty)
    // store had in the read list, which goes with the replaced document.
    void AdoptDocument(TVLStation& read);

    // The train store track; in Tracks whenever Tracks exists.
    TVLTrack* TrainStore = nullptr;
    // All tracks in page order, the train store included; may be null.
    std::unique_ptr<TrackList> Tracks;
    // The document's order header; may be null.
    std::unique_ptr<TVLShowCase> OrderHeader;

private:
    // Holds the train store while it is in no list.
    std::unique_ptr<TVLTrack> trainStoreKept_;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

#include "document/VLShowCase.h"
#include "document/VLTrack.h"

class VLClassVitrineData;

// The two pages behind the tracks: the train store (a track of its own,
// named as its page) and the order sheet.
inline const QString kTrainStore = QStringLiteral("Zugspeicher");
inline const QString kOrderPage = QStringLiteral("Vitrinenangabe");

// One open station: its tracks in page order with the train store
// "Zugspeicher", its order header and its showcases.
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
    // Gives the track a new name and takes its showcases along: a showcase
    // names its track without "Gleis " (Track), the collective showcase lists
    // it in AUX; both follow. A showcase named after the track ("Gleis 2",
    // "Gleis 2, D, Aufgang") takes the new number into its name, unless
    // another listed showcase has that name already.
    void RenameTrack(TVLTrack& track, const QString& newName);

    // --- a document read into a new station ---------------------------------

    // Takes over the document of the station read (its tracks, order header
    // and showcases) and hands it this station's document in exchange, so
    // that the replaced document lives on until its pages are gone. The
    // train store stays here: it takes the place that the read station's
    // own (empty) store had in the read list, which goes with the replaced
    // document.
    void AdoptDocument(TVLStation& read);

    // The train store track; in Tracks whenever Tracks exists.
    TVLTrack* TrainStore = nullptr;
    // All tracks in page order, the train store included; may be null.
    std::unique_ptr<TrackList> Tracks;
    // The document's order header; may be null.
    std::unique_ptr<TVLShowCase> OrderHeader;

    // The car symbols a poster job made for the formation items it prints
    // (the poster's PrepareWaggonGraphics), by item: kept beside the items, not
    // in each of them, as only a poster being made has any. Freed when the
    // job ends, by the next job's preparation, and with the track list.
    std::unordered_map<const TVLWaggon*, std::unique_ptr<TVLWaggonGraphic>> WaggonGraphics;

    // --- the showcases ------------------------------------------------------

    // The showcases of the document in insertion order. The station keeps
    // every showcase it was given, listed or not: taking one out of the list
    // frees nothing (a dialog may still show it); FreeVitrineList and the
    // station's end free them.
    QList<VLClassVitrineData*> VitrineList;

    // Starts the empty list (a new station has it).
    void InitVitrineList();
    // Frees every showcase the station keeps and empties the list: the
    // showcases go with the document they belong to.
    void FreeVitrineList();
    // Takes the showcase into the station's keeping without listing it
    // (the transfer reader lists what it read without the name check);
    // returns it.
    VLClassVitrineData* AdoptVitrine(std::unique_ptr<VLClassVitrineData> vitrine);
    // Lists a showcase of the station unless one of the same name (exact) is
    // listed; a refused showcase stays in the station's keeping, unlisted.
    // True when it was listed (or is listed already).
    bool AddToVitrineList(VLClassVitrineData* vitrine);
    // Adopts the showcase and lists it as above; the showcase when it was
    // listed, null when its name was taken.
    VLClassVitrineData* AddToVitrineList(std::unique_ptr<VLClassVitrineData> vitrine);
    // Takes the showcase out of the list; the station keeps it.
    void RemoveFromVitrineList(VLClassVitrineData* vitrine);
    // The first listed showcase whose VitrineName equals the name exactly.
    VLClassVitrineData* getVitrineByName(const QString& name) const;
    // The names of the listed showcases in list order.
    QStringList getVitrineNames() const;

private:
    // Holds the train store while it is in no list.
    std::unique_ptr<TVLTrack> trainStoreKept_;
    // Every showcase of the station, listed or not.
    std::vector<std::unique_ptr<VLClassVitrineData>> vitrines_;
};

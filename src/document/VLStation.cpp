/*
 * Keeps a station's tracks, train store and showcases, and decides who owns each at any moment.
 * The train store moves between the track list and trainStoreKept_, while TrainStore points at the
 * same object throughout. Replacing a list therefore begins by pulling the store out, and ends by
 * putting it into the new one. Showcases are owned by vitrines_, and VitrineList only points at
 * them, so both are cleared or swapped together.
 */
#include "document/VLStation.h"

#include <algorithm>
#include <exception>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "platform/Ui.h"

namespace {} // namespace

TVLStation::TVLStation() {
    // The store must exist before NewTrackList runs, which moves it from here into the first list.
    trainStoreKept_ = std::make_unique<TVLTrack>();
    TrainStore = trainStoreKept_.get();
    TrainStore->SetHeader(QString(), QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"), kTrainStore);
    NewTrackList();
    InitVitrineList();
}

// The list goes before the showcases it names.
TVLStation::~TVLStation() {
    FreeVitrineList();
}

// --- the track list -----------------------------------------------------------

void TVLStation::NewTrackList() {
    try {
        // Freeing first brings the store back into trainStoreKept_, from where it enters the new
        // list.
        FreeTrackList();
        Tracks = std::make_unique<TrackList>();
        Tracks->push_back(std::move(trainStoreKept_));
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Anlegen der Gleisliste (VL-1376)!"));
    }
}

void TVLStation::SetTrackList(std::unique_ptr<TrackList> tracks) {
    try {
        FreeTrackList();
        if (!tracks)
            tracks = std::make_unique<TrackList>();
        // Checked after the freeing: when the given list already holds the store, trainStoreKept_
        // is empty, and appending it would add a null track.
        const bool holdsStore = std::any_of(tracks->begin(), tracks->end(),
                                            [this](const auto& track) { return track.get() == TrainStore; });
        Tracks = std::move(tracks);
        if (!holdsStore)
            Tracks->push_back(std::move(trainStoreKept_));
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Setzen der Gleisliste (VL-1353)!"));
    }
}

void TVLStation::FreeTrackList() {
    try {
        // The symbols are keyed by item address, so they go before the items do.
        WaggonGraphics.clear();
        if (!Tracks)
            return;
        for (auto& track : *Tracks) {
            if (track.get() == TrainStore) {
                // Moved out before the reset below, which would otherwise destroy the store and
                // leave TrainStore dangling.
                trainStoreKept_ = std::move(track);
                break;
            }
        }
        Tracks.reset();
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Löschen der Gleisliste (VL-1364)!"));
    }
}

std::unique_ptr<TrackList> TVLStation::TakeTrackList() {
    WaggonGraphics.clear();
    if (!Tracks)
        return nullptr;
    // A list of A, store, B becomes A, null, B; PutTrackListBack looks for that null.
    for (auto& track : *Tracks) {
        if (track.get() == TrainStore) {
            trainStoreKept_ = std::move(track); // leaves the empty place
            break;
        }
    }
    return std::move(Tracks);
}

void TVLStation::PutTrackListBack(std::unique_ptr<TrackList> tracks) {
    FreeTrackList();
    if (!tracks)
        return;
    const auto place = std::find(tracks->begin(), tracks->end(), nullptr);
    // With no store at hand, empty places are dropped, since code walking Tracks dereferences each
    // entry. Otherwise the store fills the first empty place, or goes to the end when there is
    // none.
    if (!trainStoreKept_)
        tracks->erase(std::remove(tracks->begin(), tracks->end(), nullptr), tracks->end());
    else if (place != tracks->end())
        *place = std::move(trainStoreKept_);
    else
        tracks->push_back(std::move(trainStoreKept_));
    Tracks = std::move(tracks);
}

TVLTrack* TVLStation::FindTrack(const QString& name) const {
    if (!Tracks)
        return nullptr;
    for (const auto& track : *Tracks) {
        if (TVLDataToGrid::Trim(track->No) == name)
            return track.get();
    }
    return nullptr;
}

void TVLStation::RenameTrack(TVLTrack& track, const QString& newName) {
    const QString prefix = QStringLiteral("Gleis ");
    const QString oldName = TVLDataToGrid::Trim(track.No);
    track.No = newName;
    // Showcases find their track as "Gleis " + number; a name without the
    // prefix can be the track of none.
    if (!oldName.startsWith(prefix) || !newName.startsWith(prefix))
        return;
    const QString oldNumber = oldName.mid(prefix.size());
    const QString newNumber = newName.mid(prefix.size());
    for (VLClassVitrineData* vitrine : VitrineList) {
        if (!vitrine)
            continue;
        QStringList listed = vitrine->AUX.split(u',');
        // Whole entries are compared: renaming 2 to 7 turns "1,2,12" into "1,7,12".
        if (listed.contains(oldNumber)) {
            std::replace(listed.begin(), listed.end(), oldNumber, newNumber);
            vitrine->AUX = listed.join(u',');
        }
        if (vitrine->Track != oldNumber)
            continue;
        vitrine->Track = newNumber;
        const QString& name = vitrine->VitrineName;
        const QString oldStart = prefix + oldNumber;
        // The ", " keeps "Gleis 21" from being taken for a showcase of "Gleis 2".
        if (name != oldStart && !name.startsWith(oldStart + QStringLiteral(", ")))
            continue;
        const QString renamed = prefix + newNumber + name.mid(oldStart.size());
        // A showcase whose new name is taken keeps its old name, though its Track already has the
        // new number.
        if (!getVitrineByName(renamed))
            vitrine->VitrineName = renamed;
    }
}

// --- a document read into a new station -----------------------------------------

void TVLStation::AdoptDocument(TVLStation& read) {
    // Each list gives up its train store, keeping its place; each store then
    // goes into the place of the other list.
    std::unique_ptr<TrackList> open = TakeTrackList();
    // Both lists are taken before either is put back, so each store is free to fill the empty
    // place in the other list.
    std::unique_ptr<TrackList> fresh = read.TakeTrackList();
    PutTrackListBack(std::move(fresh));
    read.PutTrackListBack(std::move(open));
    std::swap(OrderHeader, read.OrderHeader);
    // The list and the owners must change sides together, or one station would list showcases that
    // the other frees.
    std::swap(VitrineList, read.VitrineList);
    std::swap(vitrines_, read.vitrines_);
}

// --- the showcases ------------------------------------------------------------------

void TVLStation::InitVitrineList() {
    VitrineList.clear();
}

void TVLStation::FreeVitrineList() {
    VitrineList.clear();
    vitrines_.clear();
}

// The returned pointer stays valid until FreeVitrineList or the station's end, or moves with the
// document in AdoptDocument.
VLClassVitrineData* TVLStation::AdoptVitrine(std::unique_ptr<VLClassVitrineData> vitrine) {
    if (!vitrine)
        return nullptr;
    vitrines_.push_back(std::move(vitrine));
    return vitrines_.back().get();
}

bool TVLStation::AddToVitrineList(VLClassVitrineData* vitrine) {
    if (!vitrine)
        return false;
    // Asked before the name check, which would find the showcase itself and refuse it.
    if (VitrineList.contains(vitrine))
        return true;
    // Only a showcase the station keeps is listed: the list names no
    // showcase that another owner may free.
    const bool kept = std::any_of(vitrines_.begin(), vitrines_.end(),
                                  [vitrine](const auto& held) { return held.get() == vitrine; });
    if (!kept || getVitrineByName(vitrine->VitrineName))
        return false;
    VitrineList.append(vitrine);
    return true;
}

VLClassVitrineData* TVLStation::AddToVitrineList(std::unique_ptr<VLClassVitrineData> vitrine) {
    VLClassVitrineData* kept = AdoptVitrine(std::move(vitrine));
    // Null does not mean the showcase was freed: one refused for its name stays in vitrines_.
    return AddToVitrineList(kept) ? kept : nullptr;
}

void TVLStation::RemoveFromVitrineList(VLClassVitrineData* vitrine) {
    VitrineList.removeAll(vitrine);
}

// Searches listed showcases only, so an unlisted one does not block its name.
VLClassVitrineData* TVLStation::getVitrineByName(const QString& name) const {
    for (VLClassVitrineData* vitrine : VitrineList) {
        if (vitrine->VitrineName == name)
            return vitrine;
    }
    return nullptr;
}

QStringList TVLStation::getVitrineNames() const {
    QStringList names;
    for (const VLClassVitrineData* vitrine : VitrineList)
        names << vitrine->VitrineName;
    return names;
}

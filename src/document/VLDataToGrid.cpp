#include "document/VLDataToGrid.h"

#include <algorithm>

namespace {
TVLDataToGrid* instance = nullptr;
}

TVLDataToGrid* TVLDataToGrid::Instance() {
    if (!instance)
        instance = new TVLDataToGrid();
    return instance;
}

void TVLDataToGrid::ReleaseInstance() {
    delete instance;
    instance = nullptr;
}

TVLDataToGrid::TVLDataToGrid() {
    trainStoreKept_ = std::make_unique<TVLTrack>();
    TrainStore = trainStoreKept_.get();
    TrainStore->SetHeader(QString(), QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"),
                          QStringLiteral("Zugspeicher"));
    NewTrackList();
}

TVLDataToGrid::~TVLDataToGrid() {
    FreeTrackList();
}

void TVLDataToGrid::NewTrackList() {
    FreeTrackList();
    Tracks = std::make_unique<TrackList>();
    Tracks->push_back(std::move(trainStoreKept_));
}

void TVLDataToGrid::SetTrackList(std::unique_ptr<TrackList> tracks) {
    FreeTrackList();
    if (!tracks)
        tracks = std::make_unique<TrackList>();
    const bool holdsStore = std::any_of(tracks->begin(), tracks->end(),
                                        [this](const auto& track) { return track.get() == TrainStore; });
    Tracks = std::move(tracks);
    if (!holdsStore)
        Tracks->push_back(std::move(trainStoreKept_));
}

void TVLDataToGrid::FreeTrackList() {
    if (!Tracks)
        return;
    for (auto& track : *Tracks) {
        if (track.get() == TrainStore) {
            trainStoreKept_ = std::move(track);
            break;
        }
    }
    Tracks.reset();
}

#pragma once

#include <QWidget>

#include "EditTestSupport.h"
#include "GridTestSupport.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"

namespace kvxtest {

// Tracks with trains drawn into pages and the controller linked to a window.
class CellPagesTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Controller().MainWindow.TrackPages = &pages;
    }

    // Builds the pages of the tracks and shows the first.
    void Show(std::unique_ptr<TrackList> tracks) {
        Station().SetTrackList(std::move(tracks));
        ASSERT_TRUE(Renderer().BuildPages(&pages, 2));
        pages.SetActivePageIndex(0);
    }
    // One track "Gleis 1" with the trains; the first train lies in row 2.
    TrackList& ShowTrains(TrainList trains, const QString& name = QStringLiteral("Gleis 1")) {
        auto list = std::make_unique<TrackList>();
        list->push_back(Track(name, std::move(trains)));
        Show(std::move(list));
        return *Station().Tracks;
    }
    TVLTrain& FirstTrain() { return *Station().Tracks->front()->Trains.front(); }
    kvx::StringGrid* Grid() { return Controller().ActiveGrid(&pages); }

    // The column of the item.
    static int ColumnOf(const TVLTrain& train, int index) { return train.Waggons[index]->GridCol; }

    QWidget owner; // parent of the dialogs a test makes
    kvx::PageControl pages;
};

} // namespace kvxtest

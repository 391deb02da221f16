#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "EditTestSupport.h"
#include "GridTestSupport.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "shell/CellEditors.h"
#include "shell/FormCellImage.h"
#include "shell/FormChangeDateTime.h"
#include "shell/FormEditDestStation.h"
#include "shell/FormEditWagon.h"
#include "shell/FormManyDest.h"
#include "shell/FormRefers.h"
#include "shell/FormTrainHead.h"
#include "shell/FormZuggattung_ZugNr.h"
#include "shell/FrameDateChange.h"

namespace kvxtest {

// Tracks with trains drawn into pages, the cell editors made as the main
// window makes them, and the controller linked to a window.
class CellTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        window.pages = &pages;
        TVLMain::Instance()->MainWindow = &window;
        CreateCellEditors(&owner, &pages);
    }
    void TearDown() override {
        delete FormChangeDateTime;
        delete FormZuggattung_ZugNr;
        delete FormTrainHead;
        delete FormCellImage;
        delete FormEditWagon;
        delete FormRefers;
        delete FormEditDestStation;
        delete FormManyDest;
        delete FrameDateChange;
        TVLMain::OrderSheetEditor = nullptr;
        GridTest::TearDown();
    }

    // Builds the pages of the tracks and shows the first.
    void Show(std::unique_ptr<TrackList> tracks) {
        TVLDataToGrid::Instance()->SetTrackList(std::move(tracks));
        ASSERT_TRUE(TVLDataToGrid::Instance()->BuildPages(&pages, 2));
        pages.SetActivePageIndex(0);
    }
    // One track "Gleis 1" with the trains; the first train lies in row 2.
    TrackList& ShowTrains(TrainList trains, const QString& name = QStringLiteral("Gleis 1")) {
        auto list = std::make_unique<TrackList>();
        list->push_back(Track(name, std::move(trains)));
        Show(std::move(list));
        return *TVLDataToGrid::Instance()->Tracks;
    }
    TVLTrain& FirstTrain() { return *TVLDataToGrid::Instance()->Tracks->front()->Trains.front(); }
    kvx::StringGrid* Grid() { return TVLMain::Instance()->ActiveGrid(&pages); }
    TVLMain& Controller() { return *TVLMain::Instance(); }

    // The column of the item.
    static int ColumnOf(const TVLTrain& train, int index) { return train.Waggons[index]->GridCol; }

    QWidget owner;
    kvx::PageControl pages;
    EditWindow window; // lends the page control to the controller
};

// Records the objectName of each dialog shown and cancels it (or runs the step).
inline std::function<int(QDialog&)> Press(const QString& button) {
    return [button](QDialog& dialog) {
        if (auto* b = dialog.findChild<QPushButton*>(button))
            b->click();
        return dialog.result();
    };
}

} // namespace kvxtest

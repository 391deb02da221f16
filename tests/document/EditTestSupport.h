#pragma once

#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"

namespace kvxtest {

// Trains on track pages as the renderer draws them, for the edit operations.
class EditTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        renderer = &Renderer();
        controller = &Controller();
        // A main window that only lends its page control.
        controller->MainWindow.TrackPages = &pages;
    }

    // A car of the class with a number, so that tests can tell cars apart.
    static std::unique_ptr<TVLWaggon> NumberedCar(const QString& no) { return Car(QStringLiteral("2"), no); }

    // A train of the given time whose items are the codes; a code that is a
    // number stands for a second-class car with that number.
    static std::unique_ptr<TVLTrain> CodeTrain(const QString& time, const QStringList& codes) {
        auto train = Train(time, QStringLiteral("IC"), time.left(2), {});
        for (const QString& code : codes) {
            bool isNumber = false;
            code.toInt(&isNumber);
            train->Waggons.push_back(isNumber ? NumberedCar(code) : Items({code}).front()->Clone());
        }
        return train;
    }

    // The tracks with their trains; the first page becomes active.
    void Build(std::vector<std::pair<QString, std::vector<std::unique_ptr<TVLTrain>>>> tracks) {
        auto list = std::make_unique<TrackList>();
        for (auto& [name, trains] : tracks) {
            TrainList owned;
            for (auto& train : trains)
                owned.push_back(std::move(train));
            list->push_back(Track(name, std::move(owned)));
        }
        Station().SetTrackList(std::move(list));
        ASSERT_TRUE(renderer->BuildPages(&pages, 2));
        pages.SetActivePageIndex(0);
    }

    // One track "Gleis 1" with trains of these formations (times 08.00, 09.00, ...).
    void BuildOne(const std::vector<QStringList>& formations) {
        pages.Clear();
        std::vector<std::unique_ptr<TVLTrain>> trains;
        int hour = 8;
        for (const QStringList& codes : formations)
            trains.push_back(CodeTrain(QStringLiteral("%1.00").arg(hour++, 2, 10, QLatin1Char('0')), codes));
        std::vector<std::pair<QString, std::vector<std::unique_ptr<TVLTrain>>>> tracks;
        tracks.emplace_back(QStringLiteral("Gleis 1"), std::move(trains));
        Build(std::move(tracks));
    }

    TVLTrack* TrackNamed(const QString& name) const { return controller->FindTrack(name); }
    kvx::StringGrid* Grid() const { return pages.ActiveGrid(); }
    TVLTrain* TrainAt(int row) const { return Grid()->Object<TVLTrain>(0, row); }

    // "No" of cars, Type of everything else, in list order.
    static QStringList Codes(const TVLTrain& train) {
        QStringList codes;
        for (const auto& item : train.Waggons)
            codes.append(item->IsWaggon && !item->No.isEmpty() ? item->No : item->Type);
        return codes;
    }
    static QList<int> Columns(const TVLTrain& train) {
        QList<int> columns;
        for (const auto& item : train.Waggons)
            columns.append(item->GridCol);
        return columns;
    }

    TVLDataToGrid* renderer = nullptr;
    TVLMain* controller = nullptr;
    kvx::PageControl pages;
};

} // namespace kvxtest

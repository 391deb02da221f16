// Operations of the controller on whole trains: moving, copying and deleting
// the trains of a row range, inserting an empty train, aligning a train to a
// section letter, and which end of a train is relevant.

#include <algorithm>
#include <exception>

#include "document/SortComparers.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kNoTrack = QStringLiteral("Fehler beim Ermitteln des Gleises.");
const QString kNoTrain = QStringLiteral("Fehler beim Ermitteln des Zugs.");
const QString kDeletedTrains = QStringLiteral("gelöschte Züge");

// Column 0 of a row carries the pointer to its train. A null grid, a row outside the grid and a
// row without a train all give null, so callers test one result. The pointer is borrowed: the
// track's Trains list owns the train.
TVLTrain* TrainAtRow(const kvx::StringGrid* grid, int row) {
    if (!grid || row < 0 || row >= grid->RowCount())
        return nullptr;
    return grid->Object<TVLTrain>(0, row);
}

// The name a target typed by the user stands for.
QString TargetTrackName(const QString& typed) {
    // Blanks typed around the name would make a second track beside the one
    // meant ("Gleis 5 " beside "Gleis 5").
    const QString name = typed.trimmed();
    // The upper-case copy serves the comparisons only, so "z" and "Z" both mean the train store
    // while the returned name keeps its typed case. "5" becomes "Gleis 5", and "gleis 5" stays as
    // it is.
    const QString upper = name.toUpper();
    if (upper == QStringLiteral("Z"))
        return kTrainStore;
    if (upper == QStringLiteral("O"))
        return QStringLiteral("ohne Gleisnummer");
    // The train store is exempt by name, so that it does not depend on its name containing "Gleis"
    // to escape the prefix.
    if (name != kTrainStore && !upper.contains(QStringLiteral("GLEIS")))
        return QStringLiteral("Gleis ") + name;
    return name;
}

// Searches from the last page backwards, so of two pages with the same caption the later one is
// found. -1 means no page matches.
int PageOfCaption(const kvx::PageControl* pageControl, const QString& caption) {
    for (int i = pageControl->PageCount() - 1; i >= 0; --i) {
        if (pageControl->Caption(i).trimmed() == caption.trimmed())
            return i;
    }
    return -1;
}

} // namespace

// Moves or copies the trains of rows first to last to the target track, creating that track when
// it does not exist yet. The walk over the rows only collects trains to be moved or deleted;
// ownership changes afterwards. A target of "0" asks the user for the name. The result is false
// when no source track is found or an exception was logged.
bool TVLMain::TransferTrains(kvx::PageControl* pageControl, int first, int last, bool selectedOnly,
                             bool redrawNow, const QString& target, bool copy) {
    try {
        QString name = target;
        if (target == QStringLiteral("0")) {
            QString prompt = QStringLiteral("Bitte geben Sie einen Gleisnamen ein:\n('") +
                             QStringLiteral("z") + QStringLiteral("' für ") + kTrainStore +
                             QStringLiteral(")");
            name.clear();
            for (;;) {
                QString answer;
                // Cancelling counts as success. Nothing has been created or moved at this point,
                // so there is nothing to undo.
                if (!kvx::ui().InputBox(QStringLiteral("Züge verschieben"), prompt, answer))
                    return true;
                if (!answer.trimmed().isEmpty()) {
                    name = answer;
                    break;
                }
                prompt =
                    QStringLiteral("Gleisname zwingend erforderlich, bitte geben Sie einen Gleisnamen ein:");
            }
        }
        name = TargetTrackName(name);

        // The source is checked before the destination is created, so a failure here leaves no new
        // empty page behind.
        TVLTrack* source = ActiveTrack(pageControl);
        if (!source || !source->Grid) {
            kvx::ui().Error(kNoTrack);
            return false;
        }
        TVLDataToGrid* renderer = &Renderer();
        TVLTrack* destination = FindTrack(name);
        if (!destination) {
            auto track = std::make_unique<TVLTrack>();
            track->Grid = renderer->CreatePage(pageControl, name);
            track->SetHeader(source->Row1, source->Row2, name);
            // The plain pointer is taken before the track moves into the station's list. It stays
            // valid because only the owning unique_ptr moves, not the track itself.
            destination = track.get();
            if (!station_.Tracks)
                station_.NewTrackList();
            station_.Tracks->push_back(std::move(track));
        }
        kvx::StringGrid* sourceGrid = source->Grid;

        // The trains leave the source only after the walk, so the rows still
        // to read keep their trains; moving onto the own track thus leaves
        // every train there once.
        std::vector<TVLTrain*> moved;
        std::vector<TVLTrain*> deleted;
        // Moving from the track of deleted trains onto itself means deleting for good. Both names
        // are tested by containment, so text around the term does not matter.
        const bool fromDeleted = source->No.contains(kDeletedTrains) && name.contains(kDeletedTrains);
        bool asked = false;
        bool confirmed = false;
        for (int row = first; row <= last; ++row) {
            if (selectedOnly && !IsRowSelected(sourceGrid, row))
                continue;
            TVLTrain* train = TrainAtRow(sourceGrid, row);
            if (!train)
                continue;
            if (fromDeleted) {
                // The question comes up once, at the first train found, and its answer holds for
                // the rest of the range. A range without trains asks nothing.
                if (!asked) {
                    asked = true;
                    confirmed = kvx::ui().Confirm(
                        QStringLiteral("Wollen Sie den markierten Zug / Züge wirklich löschen?"));
                }
                if (confirmed)
                    deleted.push_back(train);
                continue;
            }
            if (copy) {
                // Copies can be appended at once, even when source and destination are the same
                // track, because the loop walks grid rows and not the Trains list that grows here.
                if (auto duplicate = train->CopyTo())
                    destination->Trains.push_back(std::move(duplicate));
            } else {
                moved.push_back(train);
            }
        }

        if (!copy) {
            // Hands the ownership of one train from the source track to the caller. The train must
            // be in source->Trains. The grid is told to forget the pointer while the train still
            // exists, because the caller may drop the result and so destroy it.
            const auto takeOut = [&](TVLTrain* train) {
                auto it = std::find_if(source->Trains.begin(), source->Trains.end(),
                                       [train](const auto& t) { return t.get() == train; });
                std::unique_ptr<TVLTrain> owned = std::move(*it);
                source->Trains.erase(it);
                sourceGrid->ForgetObject(owned.get());
                return owned;
            };
            for (TVLTrain* train : moved)
                destination->Trains.push_back(takeOut(train));
            // The returned owner is not kept, which destroys the train right here.
            for (TVLTrain* train : deleted)
                takeOut(train);
            // The end of the range is cut to the last existing row. With 8 rows, first 3 and last
            // 9, the count is 7 - 3 + 1 = 5, which covers rows 3 to 7.
            if (first <= last && first < sourceGrid->RowCount())
                sourceGrid->RemoveRows(first, std::min(last, sourceGrid->RowCount() - 1) - first + 1);
        }

        // Only the destination needs sorting, since trains were appended at its end. Taking trains
        // out leaves the order of the source intact.
        SortTrains(destination->Trains, CompareTrainsByTime);

        if (redrawNow) {
            RebuildTrackGrid(destination);
            RebuildTrackGrid(source);
            // The target page is activated first and the source page second, so the user ends up
            // on the source page whenever both exist.
            const int targetPage = PageOfCaption(pageControl, name);
            const int sourcePage = PageOfCaption(pageControl, source->No);
            if (targetPage >= 0)
                pageControl->SetActivePageIndex(targetPage);
            if (sourcePage >= 0)
                pageControl->SetActivePageIndex(sourcePage);
        } else {
            destination->Modified = true;
            source->Modified = true;
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::TransferTrains", &e);
        return false;
    }
}

// Puts the new train directly behind the train of the given row. When the row has no train nothing
// is inserted, but the grid is still rebuilt and the result is true.
bool TVLMain::InsertEmptyTrain(kvx::PageControl* pageControl, int row) {
    try {
        TVLTrack* track = ActiveTrack(pageControl);
        if (!track) {
            kvx::ui().Error(kNoTrack);
            return false;
        }
        if (TVLTrain* train = TrainAtRow(track->Grid, row)) {
            auto it = std::find_if(track->Trains.begin(), track->Trains.end(),
                                   [train](const auto& t) { return t.get() == train; });
            if (it != track->Trains.end())
                track->Trains.insert(it + 1, std::make_unique<TVLTrain>());
        }
        RebuildTrackGrid(track);
        return true;
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(QStringLiteral("Code\\ClassMain"), 4058),
                               QStringLiteral("TVLMain::InsertEmptyTrain"), &e);
        return false;
    }
}

// Joins the cells of grid row 1 from column 6 on into one string for AdjustTrain to search. An
// empty cell adds a blank, so as long as no cell holds more than one character, index i belongs to
// column 6 + i. Without a page or a second row the string is empty.
QString TVLMain::ReadSectionLine(kvx::PageControl* pageControl) {
    try {
        kvx::StringGrid* grid =
            pageControl && pageControl->PageCount() > 0 ? ActiveGrid(pageControl) : nullptr;
        if (!grid || grid->RowCount() < 2)
            return {};
        QString line;
        for (int col = 6; col < grid->ColCount(); ++col) {
            const QString text = grid->Cell(col, 1).trimmed();
            line += text.isEmpty() ? QStringLiteral(" ") : text;
        }
        return line;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ReadSectionLine", &e);
        return {};
    }
}

// Shifts a whole train so that the item at the given column lines up with a section letter.
// Returns the train's begin column, unchanged if the user declines the reset, or 0 when the
// alignment could not be tried.
int TVLMain::AdjustTrain(kvx::PageControl* pageControl, int row, int column, const QString& letter) {
    try {
        const QString line = ReadSectionLine(pageControl);
        TVLTrack* track = ActiveTrack(pageControl);
        if (!track) {
            kvx::ui().Error(kNoTrack);
            return 0;
        }
        kvx::StringGrid* grid = ActiveGrid(pageControl);
        TVLTrain* train = TrainAtRow(grid, row);
        if (!train) {
            kvx::ui().Error(kNoTrain);
            return 0;
        }
        // A column to the left of the train is taken as its first column.
        if (train->TrainBeginIndex > column)
            column = train->TrainBeginIndex;
        if (letter.trimmed().isEmpty())
            return 0;
        const QChar wanted = letter.trimmed().toUpper().at(0);
        const int p = line.indexOf(wanted);
        if (p == 0) {
            kvx::ui().Error(QStringLiteral("Objekt kann nicht ausgerichtet werden"));
            return 0;
        }
        // The second try looks one column to the left, which still finds the last item when the
        // column lies just behind the train.
        TVLWaggon* chosen = train->ItemAtColumn(column);
        if (!chosen)
            chosen = train->ItemAtColumn(column - 1);
        if (!chosen) {
            kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln des Objekts."));
            return 0;
        }
        // Sums the lengths of the items in front of the chosen one. With lengths 2, 3 and 1 and
        // the third item chosen, the offset is 5.
        int offset = 0;
        for (const auto& item : train->Waggons) {
            if (item.get() == chosen)
                break;
            offset += item->Length;
        }
        // The new begin would be p + 7 - offset, which falls below column 7 exactly when offset
        // exceeds p. With p = 3 and offset 5 it would be column 5, so the user is offered column 7
        // instead.
        if (offset > p) {
            if (kvx::ui().Confirm(QStringLiteral("Ausrichten ist nicht möglich, da Zug \naußerhalb des "
                                                 "zulässigen Bereichs!\nMöchten Sie den Zug an den Anfang "
                                                 "setzen?"))) {
                train->TrainBeginIndex = 7;
                RefreshTrainRow(grid, train, row);
            }
        } else {
            // The whole train shifts, so the lengths ahead of the chosen item are subtracted: p =
            // 8 and offset 5 give a begin of 10.
            train->TrainBeginIndex = p + 7 - offset;
            RefreshTrainRow(grid, train, row);
        }
        RefreshTrainRow(grid, train, row);
        return train->TrainBeginIndex;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::AdjustTrain", &e);
        return 0;
    }
}

// Reads from the grid of the active track page; -1 means that the row has no train.
int TVLMain::GetTrainAlignment(int row) {
    const TVLTrain* train = TrainAtRow(ActiveGrid(TrackPageControl()), row);
    return train ? train->TrainAlignment : -1;
}

// Changes the train's field only and redraws nothing. The result is 0 whether or not a train was
// found.
int TVLMain::SetTrainAlignment(int row, int value) {
    if (TVLTrain* train = TrainAtRow(ActiveGrid(TrackPageControl()), row))
        train->TrainAlignment = value;
    return 0;
}

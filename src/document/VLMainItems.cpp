// Operations of the controller on the formation items of one train row: cut,
// copy and paste through the controller's clipboard train, mirror, delete and
// insert.

#include <algorithm>
#include <exception>

#include "document/VLMain.h"
#include "document/VLTrack.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/VLErrorManagement.h"

namespace {

// The two messages Locate shows; its callers return false without a box of their own.
const QString kNoTrack = QStringLiteral("Fehler beim Ermitteln des Gleises.");
const QString kNoTrain = QStringLiteral("Fehler beim Ermitteln des Zugs.");

// Compares addresses only and does not read the item, so InsertObject can ask about an item its
// editor may have removed in the meantime. -1 means the train no longer holds it.
int IndexOfItem(const TVLTrain& train, const TVLWaggon* item) {
    for (std::size_t i = 0; i < train.Waggons.size(); ++i) {
        if (train.Waggons[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

// The item at the column, else the long car whose second column it is.
TVLWaggon* ItemAtOrBefore(const TVLTrain& train, int column, bool tryBefore) {
    TVLWaggon* item = train.ItemAtColumn(column);
    if (!item && tryBefore)
        item = train.ItemAtColumn(column - 1);
    return item;
}

// Where paste and insert put new items: before the item at the column (the
// column raised to the train's first formation column), or before the long
// car whose second column it is; the end of the list without one.
std::size_t InsertPosition(const TVLTrain& train, int& column, const TVLWaggon*& target) {
    // The raised column also goes back through the reference: with TrainBeginIndex 3, column 1
    // becomes 3.
    if (train.TrainBeginIndex > column)
        column = train.TrainBeginIndex;
    // At the first formation column there is no car before to look for, so the step back is
    // allowed only to the right of it.
    target = ItemAtOrBefore(train, column, column > train.TrainBeginIndex);
    return target ? IndexOfItem(train, target) : train.Waggons.size();
}

} // namespace

// The track and train every item operation starts from; the boxes of a
// failed look-up are shown here.
static bool Locate(TVLMain* controller, kvx::PageControl* pageControl, int row, kvx::StringGrid*& grid,
                   TVLTrain*& train) {
    // ActiveTrack is null without a page control or an active page, so both cases end here before
    // a grid is asked for.
    if (!controller->ActiveTrack(pageControl)) {
        kvx::ui().Error(kNoTrack);
        return false;
    }
    grid = controller->ActiveGrid(pageControl);
    // A row's train hangs on its cell in column 0. The range check keeps a row outside the grid
    // from being looked up, and a row that holds no train fails the same way.
    train = grid && row >= 0 && row < grid->RowCount() ? grid->Object<TVLTrain>(0, row) : nullptr;
    if (!train) {
        kvx::ui().Error(kNoTrain);
        return false;
    }
    return true;
}

// With copyOnly the clipboard gets clones and the train stays as it is; otherwise the items
// themselves move into the clipboard and the row is redrawn.
bool TVLMain::CopyMarkedObjects(kvx::PageControl* pageControl, int row, int left, int right, bool copyOnly) {
    try {
        if (!ClipboardTrain)
            ClipboardTrain = std::make_unique<TVLTrain>();
        // Cleared before the look-up, so a call that fails afterwards leaves an empty clipboard
        // and not the items of an earlier copy.
        ClipboardTrain->Waggons.clear();
        kvx::StringGrid* grid = nullptr;
        TVLTrain* train = nullptr;
        if (!Locate(this, pageControl, row, grid, train))
            return false;
        // A marking may begin in the columns before the formation: with TrainBeginIndex 4, columns
        // 2 to 6 shrink to 4 to 6.
        if (train->TrainBeginIndex > left)
            left = train->TrainBeginIndex;
        // The marking ends before the formation starts. That counts as success, with nothing
        // taken.
        if (train->TrainBeginIndex > right)
            return true;
        // Adds up to the first column behind the formation: a start at 3 and lengths 2, 2 and 1
        // give 8. A right edge of 8 still passes below, 9 is refused.
        int endColumn = train->TrainBeginIndex;
        for (int c = train->TrainBeginIndex; c < grid->ColCount(); ++c) {
            if (const TVLWaggon* item = train->ItemAtColumn(c))
                endColumn += item->Length;
        }
        if (right > endColumn) {
            kvx::ui().Information(QStringLiteral("Es kann nur innerhalb eines Zuges verschoben werden"));
            return false;
        }
        std::vector<TVLWaggon*> taken;
        for (int c = left; c <= right; ++c) {
            // Only the first marked column looks back, so a marking that starts on the second
            // column of a long car takes the whole car. Looking back at later columns would clone
            // such a car twice.
            TVLWaggon* item = ItemAtOrBefore(*train, c, c == left);
            if (!item)
                continue;
            if (copyOnly)
                ClipboardTrain->Waggons.push_back(item->Clone());
            else if (std::find(taken.begin(), taken.end(), item) == taken.end())
                taken.push_back(item);
        }
        // Items leave the train only after the scan is done, because the look-up by column needs
        // the list complete and without emptied entries.
        if (!copyOnly) {
            for (TVLWaggon* item : taken) {
                // Searched anew for each item, since every erase shifts those behind it: of items
                // 1 and 2, the second stands at 1 once the first is gone.
                const int index = IndexOfItem(*train, item);
                // The clipboard takes ownership first; the erase then removes just the emptied
                // slot.
                ClipboardTrain->Waggons.push_back(std::move(train->Waggons[index]));
                train->Waggons.erase(train->Waggons.begin() + index);
            }
            RefreshTrainRow(grid, train, row);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::CopyMarkedObjects", &e);
        return false;
    }
}

// Inserts clones, so the same clipboard can be pasted repeatedly. Without a clipboard the row is
// merely redrawn.
bool TVLMain::PasteObjects(kvx::PageControl* pageControl, int row, int column) {
    try {
        kvx::StringGrid* grid = nullptr;
        TVLTrain* train = nullptr;
        if (!Locate(this, pageControl, row, grid, train))
            return false;
        const TVLWaggon* target = nullptr;
        std::size_t position = InsertPosition(*train, column, target);
        if (ClipboardTrain) {
            for (const auto& item : ClipboardTrain->Waggons) {
                position = std::min(position, train->Waggons.size());
                train->Waggons.insert(train->Waggons.begin() + static_cast<std::ptrdiff_t>(position),
                                      item->Clone());
                // Moving on by one keeps the clipboard's order: two items pasted at 2 land at 2
                // and 3, and the former item 2 becomes 4.
                ++position;
            }
        }
        RefreshTrainRow(grid, train, row);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::PasteObjects", &e);
        return false;
    }
}

bool TVLMain::MirrorObjects(kvx::PageControl* pageControl, int row, int left, int right) {
    // Mirroring works as a cut and a paste through ClipboardTrain, so what the user has copied is
    // set aside and put back on both ways out.
    std::unique_ptr<TVLTrain> userClipboard = std::move(ClipboardTrain);
    ClipboardTrain = std::make_unique<TVLTrain>();
    try {
        auto reversed = std::make_unique<TVLTrain>();
        CopyMarkedObjects(pageControl, row, left, right, false);
        for (auto it = ClipboardTrain->Waggons.rbegin(); it != ClipboardTrain->Waggons.rend(); ++it) {
            // Turning the order round also turns the direction of the items that are not cars, so
            // their type is exchanged; cars keep theirs.
            if (!(*it)->IsWaggon)
                (*it)->SetType(FormationCodes::HeadCounterpart((*it)->Type));
            reversed->Waggons.push_back(std::move(*it));
        }
        ClipboardTrain = std::move(reversed);
        PasteObjects(pageControl, row, left);
    } catch (...) {
        // CopyMarkedObjects and PasteObjects catch standard exceptions themselves; this covers the
        // steps between them, and the user's clipboard returns before the exception goes on.
        ClipboardTrain = std::move(userClipboard);
        throw;
    }
    ClipboardTrain = std::move(userClipboard);
    return true;
}

// Finds the train through the active track and its GridRow instead of Locate, so no box appears. A
// row without a train counts as done.
bool TVLMain::DeleteObjects(kvx::PageControl* pageControl, int row, int left, int right) {
    try {
        TVLTrack* track = ActiveTrack(pageControl);
        if (!track)
            return false;
        auto it = std::find_if(track->Trains.begin(), track->Trains.end(),
                               [row](const auto& t) { return t->GridRow == row; });
        if (it == track->Trains.end())
            return true;
        TVLTrain* train = it->get();
        kvx::StringGrid* grid = ActiveGrid(pageControl);
        auto& items = train->Waggons;
        for (auto item = items.begin(); item != items.end();) {
            // GridCol alone decides here, without the look back to the preceding column that
            // CopyMarkedObjects makes.
            if ((*item)->GridCol >= left && (*item)->GridCol <= right) {
                if (grid)
                    grid->ForgetObject(item->get());
                // The grid is told to forget the item first because this erase destroys it. The
                // iterator returned already points to the next item, so only the other branch
                // advances.
                item = items.erase(item);
            } else {
                ++item;
            }
        }
        RefreshTrainRow(grid, train, row);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::DeleteObjects", &e);
        return false;
    }
}

// kind matters in two ways: with notCar it picks the type of the item, and 0 opens the cell editor
// afterwards, for cars as well.
bool TVLMain::InsertObject(kvx::PageControl* pageControl, int row, int column, bool notCar, int kind) {
    try {
        kvx::StringGrid* grid = nullptr;
        TVLTrain* train = nullptr;
        if (!Locate(this, pageControl, row, grid, train))
            return false;
        const TVLWaggon* target = nullptr;
        std::size_t position = InsertPosition(*train, column, target);
        // On the last item the new one goes behind it rather than before it, which PasteObjects
        // does not do. A target implies a list that is not empty, so back() is valid.
        if (target && target == train->Waggons.back().get())
            position = train->Waggons.size();

        auto item = std::make_unique<TVLWaggon>();
        if (notCar && kind == 1) {
            item->SetType(QStringLiteral("&lt;"));
            item->Length = 1;
        } else if (notCar && kind == 2) {
            item->SetType(QStringLiteral(">"));
            item->Length = 1;
        } else if (notCar) {
            item->SetType(QStringLiteral("s"));
            item->Length = 2;
            // Marks the item as one that may be taken out again if the editor is cancelled.
            item->IsNew = true;
        } else {
            item->Length = 2;
            item->IsWaggon = true;
            item->IsNew = true;
        }
        // Kept because the list takes over the ownership below, while the editor step still needs
        // to reach the item.
        TVLWaggon* inserted = item.get();
        position = std::min(position, train->Waggons.size());
        train->Waggons.insert(train->Waggons.begin() + static_cast<std::ptrdiff_t>(position),
                              std::move(item));
        // Nothing in this method sets GridCol of the new item; the editor is given it only after
        // this redraw.
        RefreshTrainRow(grid, train, row);

        if (kind == 0) {
            // Without editors nothing can be cancelled: the item stays.
            const bool written = !CellEditor || CellEditor(row, inserted->GridCol, false, pageControl);
            // The dialog may have redrawn or replaced the items: look the new
            // one up again before taking it out.
            const int index = IndexOfItem(*train, inserted);
            // The index is tested before IsNew, so an item that has left the train is not read.
            if (!written && index >= 0 && inserted->IsNew) {
                grid->ForgetObject(inserted);
                train->Waggons.erase(train->Waggons.begin() + index);
                RefreshTrainRow(grid, train, row);
            }
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::InsertObject", &e);
        return false;
    }
}

bool TVLMain::SetDestinationOfObjects(kvx::PageControl* pageControl, int row, int& left, int right) {
    try {
        // Asked before the look-up: a missing callback or a blank answer ends the call without a
        // box and without a change.
        const QString destination = MarkedCarsDestination ? MarkedCarsDestination() : QString();
        if (destination.trimmed().isEmpty())
            return false;
        kvx::StringGrid* grid = nullptr;
        TVLTrain* train = nullptr;
        if (!Locate(this, pageControl, row, grid, train))
            return false;
        // left is a reference, so the caller sees the raised column too.
        if (train->TrainBeginIndex > left)
            left = train->TrainBeginIndex;
        for (const auto& item : train->Waggons) {
            if (item->GridCol >= left && item->GridCol <= right)
                item->SetDiffDest(destination);
        }
        RefreshTrainRow(grid, train, row);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::SetDestinationOfObjects", &e);
        return false;
    }
}

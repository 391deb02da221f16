// The mover of marked formation items and whole trains.

#include "document/VLMover.h"

#include <algorithm>
#include <exception>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLTrack.h"
#include "document/VLTrain.h"
#include "platform/Application.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace {

constexpr int kFirstFormationColumn = 7;
constexpr int kFirstTrainRow = 2;

// Finds the position in the track's list, which is what moving up or down swaps; -1 when the train
// is not in it.
int IndexOfTrain(const TVLTrack& track, const TVLTrain* train) {
    for (std::size_t i = 0; i < track.Trains.size(); ++i) {
        if (track.Trains[i].get() == train)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// Kind 1 reports a refused move and kind 3 a faulty marking, each returning the message box's
// result. Other kinds show nothing and return 0.
int TVLMove::ShowMoveMessage(int kind) {
    if (kind == 1)
        return static_cast<int>(
            kvx::ui().Message(kvx::MsgKind::Information,
                              QStringLiteral("Ein oder mehrere Züge dürfen nicht in die gewünschte Richtung "
                                             "verschoben werden !\nBitte überprüfen Sie ihre Auswahl.")));
    if (kind == 3)
        return static_cast<int>(
            kvx::ui().Message(kvx::MsgKind::Information, QStringLiteral("Fehlerhafte Markierung !")));
    return 0;
}

// Sets the member Train as a side effect. The other steps use Train without a check, so they may
// run only after this returned true.
bool TVLMove::SelectTrainAtRow(int row) {
    Train = (row >= kFirstTrainRow && row < Grid->RowCount()) ? Grid->Object<TVLTrain>(0, row) : nullptr;
    return Train != nullptr;
}

// Records the first and last index of the items in the column range and puts a clone of each into
// MoveList. MoveList must be empty beforehand, which ClearMarks sees to after each row. FirstIndex
// stays -1 when the range holds no item.
void TVLMove::CollectMarked(int left, int right) {
    FirstIndex = -1;
    LastIndex = -1;
    for (int c = std::max(Train->TrainBeginIndex, left); c <= right; ++c) {
        TVLWaggon* item = Train->ItemAtColumn(c);
        if (!item)
            continue;
        const int index = static_cast<int>(std::find_if(Train->Waggons.begin(), Train->Waggons.end(),
                                                        [item](const auto& w) { return w.get() == item; }) -
                                           Train->Waggons.begin());
        if (FirstIndex < 0)
            FirstIndex = index;
        LastIndex = index;
        item->Marked = true;
        MoveList.push_back(item->Clone());
    }
}

// Decides whether the train shifts as a unit instead of items changing places inside it. That is
// so for a block at the head going left with room before it, a block at the tail going right, a
// fully marked train, any vertical move and a range of several rows. With four items, marking the
// last two and moving right therefore shifts the whole train.
bool TVLMove::MovesWholeTrain(int direction, int top, int bottom) const {
    const int last = static_cast<int>(Train->Waggons.size()) - 1;
    const bool collected = FirstIndex >= 0;
    if (collected && FirstIndex == 0 && direction == Left && Train->TrainBeginIndex > kFirstFormationColumn)
        return true;
    if (collected && LastIndex == last && direction == Right)
        return true;
    if (collected && FirstIndex == 0 && LastIndex == last)
        return true;
    if (direction == Up || direction == Down)
        return true;
    return top != bottom;
}

bool TVLMove::MoveWholeTrain(int direction, int step, int row) {
    try {
        // Every item is marked so that MarkedColumnRange later measures the whole train and not
        // just the part the user had selected.
        for (const auto& item : Train->Waggons)
            item->Marked = true;
        bool refused = false;
        const int index = IndexOfTrain(*Track, Train);
        switch (direction) {
        case Right: {
            // The last column the train covers: a long car at the edge
            // would otherwise be pushed half out of the grid.
            const TVLWaggon* last = Train->Waggons.empty() ? nullptr : Train->Waggons.back().get();
            // An item at column 20 with length 2 ends at 20 + 2 - 1 = 21. A length below 1 counts
            // as one column, and a train without items is judged by its begin column.
            const int lastCol = last ? last->GridCol + std::max(last->Length, 1) - 1 : Train->TrainBeginIndex;
            if (lastCol >= Grid->ColCount() - 1)
                refused = true;
            else
                Train->TrainBeginIndex += step;
            break;
        }
        case Left:
            if (Train->TrainBeginIndex <= kFirstFormationColumn)
                refused = true;
            else if (Train->TrainBeginIndex - step >= 6)
                Train->TrainBeginIndex -= step;
            break;
        case Up:
            // The order in Track->Trains decides, so the move is a swap with the neighbour in the
            // list. The first train row and the first list entry cannot go further up.
            if (row <= kFirstTrainRow || index <= 0)
                refused = true;
            else
                std::swap(Track->Trains[index], Track->Trains[index - 1]);
            break;
        case Down:
            // A row must exist below: with 10 rows, row 8 is the last that can move down.
            if (row > Grid->RowCount() - 2 || index < 0 ||
                index + 1 >= static_cast<int>(Track->Trains.size()))
                refused = true;
            else
                std::swap(Track->Trains[index], Track->Trains[index + 1]);
            break;
        default:
            refused = true;
        }
        // A refused direction has changed nothing in this train, so nothing is redrawn. The false
        // result makes MoveMarkedObjects stop.
        if (refused) {
            ShowMoveMessage(1);
            return false;
        }
        controller_.Renderer().WriteTrains(Track);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMover", "TVLMove::MoveWholeTrain", &e);
        return false;
    }
}

// Must run before RemoveCollected, since it works out the later length from the still complete
// train. Five items with a block of two at index 1 leave three: moving right by 1 gives position
// 2, which is allowed, while moving by 3 gives 4 and is refused.
bool TVLMove::CanMoveCollected(int direction, int step) const {
    const int remaining = static_cast<int>(Train->Waggons.size() - MoveList.size());
    const int position = direction == Right ? FirstIndex + step : FirstIndex - step;
    return position >= 0 && position <= remaining;
}

// Destroys the original items; their clones in MoveList carry on. The block is taken as adjacent
// items starting at FirstIndex.
void TVLMove::RemoveCollected() {
    auto first = Train->Waggons.begin() + FirstIndex;
    Train->Waggons.erase(first, first + static_cast<std::ptrdiff_t>(MoveList.size()));
}

void TVLMove::InsertCollected(int direction, int step) {
    const int position = direction == Right ? FirstIndex + step : FirstIndex - step;
    // Inserting backwards at one fixed position keeps the order: for A and B, B goes in first and
    // A then lands in front of it. The position counts in the train already shortened by
    // RemoveCollected.
    for (auto it = MoveList.rbegin(); it != MoveList.rend(); ++it) {
        auto clone = (*it)->Clone();
        clone->Marked = true;
        Train->Waggons.insert(Train->Waggons.begin() + position, std::move(clone));
    }
}

void TVLMove::RefreshRow(int row) {
    Grid->BeginUpdate();
    Grid->ClearRow(row);
    controller_.WriteTrainCells(Grid, row, Train);
    controller_.Renderer().WriteFormation(row, Train, Grid);
    Grid->EndUpdate();
}

// Widens left and right to cover the marked items of all rows given. The first hit replaces the
// incoming values, and rangeStarted carries this over to later calls. Marks at columns 9 to 11 in
// one row and 8 to 10 in another give 8 to 11. The right edge is the start column of the last
// marked item.
void TVLMove::MarkedColumnRange(int firstRow, int lastRow, int& left, int& right, bool& rangeStarted) {
    for (int row = std::max(firstRow, kFirstTrainRow); row <= lastRow && row < Grid->RowCount(); ++row) {
        auto* train = Grid->Object<TVLTrain>(0, row);
        if (!train)
            continue;
        int first = -1;
        int last = -1;
        for (const auto& item : train->Waggons) {
            if (!item->Marked)
                continue;
            if (first < 0)
                first = item->GridCol;
            last = item->GridCol;
        }
        if (first < 0)
            continue;
        if (!rangeStarted) {
            left = first;
            right = last;
            rangeStarted = true;
        } else {
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
}

// Clears the marks of every train on the track, not only of the current one, and empties MoveList
// for the next row.
void TVLMove::ClearMarks() {
    if (Track) {
        for (const auto& train : Track->Trains) {
            for (const auto& item : train->Waggons)
                item->Marked = false;
        }
    }
    MoveList.clear();
}

// Moves the marked range one row at a time: select the train, collect its items, then shift the
// whole train or reorder items within it. The four range values come in as the current marking and
// are updated only when the move succeeds, so that the marking can follow the items.
bool TVLMove::MoveMarkedObjects(kvx::StringGrid* grid, int& left, int& right, int& top, int& bottom,
                                int direction, int step, TVLTrack* track) {
    try {
        if (!grid || !track)
            return false;
        Grid = grid;
        Track = track;
        Train = nullptr;
        grid->ClearSelection();
        ClearMarks();

        int newLeft = left;
        int newRight = right;
        bool rangeStarted = false;
        // Moving down starts at the bottom row. For rows 3 and 4, row 4 swaps with 5 first and
        // then 3 with 4. Starting at the top would push the train of row 3 into row 4 and pick it
        // up again there.
        int row = direction == Down ? bottom : top;
        const int rows = bottom - top + 1;
        for (int n = 0; n < rows; ++n) {
            // Rows without a train (the header rows, a row past the last
            // train) are stepped over.
            if (!SelectTrainAtRow(row)) {
                row += direction == Down ? -1 : 1;
                continue;
            }
            CollectMarked(left, right);
            if (MovesWholeTrain(direction, top, bottom)) {
                if (!MoveWholeTrain(direction, step, row)) {
                    ClearMarks();
                    return false;
                }
                row += direction == Down ? -1 : 1;
            } else if (FirstIndex >= 0 && (direction == Left || direction == Right)) {
                // A block that would leave the train is refused like a move
                // past the grid's edge, before anything is taken out.
                if (!CanMoveCollected(direction, step)) {
                    ShowMoveMessage(1);
                    ClearMarks();
                    return false;
                }
                RemoveCollected();
                InsertCollected(direction, step);
                RefreshRow(row);
                // Only left and right moves get here, because MovesWholeTrain claims every
                // vertical one, so the walk always goes downwards.
                ++row;
            } else {
                ++row;
            }
            // After a vertical move the trains sit one row higher or lower, so the rows to measure
            // shift along. This has to happen before ClearMarks, as the marks are what is
            // measured.
            if (direction == Up)
                MarkedColumnRange(top - 1, bottom - 1, newLeft, newRight, rangeStarted);
            else if (direction == Down)
                MarkedColumnRange(top, bottom + 1, newLeft, newRight, rangeStarted);
            else
                MarkedColumnRange(top, bottom, newLeft, newRight, rangeStarted);
            ClearMarks();
        }

        const int fixedRows = controller_.FixedRows;
        if (grid->RowCount() >= fixedRows)
            grid->SetFixedRows(fixedRows);

        // After a vertical move the range follows by one row and spans the full grid width. A
        // sideways move keeps its rows and takes the measured columns.
        switch (direction) {
        case Up:
            --top;
            --bottom;
            left = 0;
            right = grid->ColCount() - 1;
            break;
        case Down:
            ++top;
            ++bottom;
            left = 0;
            right = grid->ColCount() - 1;
            break;
        default:
            left = newLeft;
            right = newRight;
        }
        return true;
    } catch (const std::exception& e) {
        // The marks are cleared here too, so that a failed move leaves none behind for the next
        // one.
        ClearMarks();
        kvx::Application::ShowException(e);
        kvx::ui().Error(QStringLiteral("Verschieben der markierten Objekte fehlgeschlagen"));
        return false;
    }
}

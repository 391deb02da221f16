#pragma once

#include <memory>
#include <vector>

#include "document/VLWaggon.h"

class TVLMain;
class TVLTrack;
class TVLTrain;

namespace kvx {
class StringGrid;
}

// Moves what the user marked in a track grid by one step: the marked items
// of a train one position left or right within the train, or whole trains
// one column left or right or one row up or down. The items' Marked flag
// carries the selection through the redraw.
class TVLMove {
public:
    // Directions of a move.
    enum Direction { Right = 0, Left = 1, Up = 2, Down = 3 };

    // The mover of the controller, which makes it; the moves redraw through
    // the controller and its renderer.
    explicit TVLMove(TVLMain& controller) : controller_(controller) {}

    ~TVLMove() = default;
    TVLMove(const TVLMove&) = delete;
    TVLMove& operator=(const TVLMove&) = delete;

    // Moves the marked block by step (list positions for items, columns for
    // a whole train left or right, rows for up and down) and leaves the
    // selection of the moved block in the four bounds. A refused move shows
    // the message of kind 1 and leaves the bounds as they were. False when
    // the move was refused or failed (the user has been told), so that a
    // repeated move stops there.
    bool MoveMarkedObjects(kvx::StringGrid* grid, int& left, int& right, int& top, int& bottom, int direction,
                           int step, TVLTrack* track);
    // Kind 1: the move is refused; kind 3: the selection is unusable. Other
    // kinds show nothing.
    int ShowMoveMessage(int kind);

    // The grid, track and train of the current move; not owned.
    kvx::StringGrid* Grid = nullptr;
    TVLTrack* Track = nullptr;
    TVLTrain* Train = nullptr;
    // List positions of the first and last item collected in the row; -1
    // when the row collected nothing.
    int FirstIndex = -1;
    int LastIndex = -1;
    // Clones of the items collected in the row.
    std::vector<std::unique_ptr<TVLWaggon>> MoveList;

private:
    TVLMain& controller_;

    bool SelectTrainAtRow(int row);
    void CollectMarked(int left, int right);
    bool MovesWholeTrain(int direction, int top, int bottom) const;
    // False when the move is refused (message shown) or failed.
    bool MoveWholeTrain(int direction, int step, int row);
    // False when the block cannot move that far within the train.
    bool CanMoveCollected(int direction, int step) const;
    void RemoveCollected();
    void InsertCollected(int direction, int step);
    void RefreshRow(int row);
    // Widens the column range by the marked items of the rows; the first
    // row with marks of the whole call replaces the range.
    void MarkedColumnRange(int firstRow, int lastRow, int& left, int& right, bool& rangeStarted);
    void ClearMarks();
};

// The name the main window's move commands know the mover by.
using TVLMover = TVLMove;

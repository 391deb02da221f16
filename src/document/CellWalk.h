#pragma once

#include <functional>

class TVLMain;
class TVLTrain;
class TVLWaggon;
namespace kvx {
class StringGrid;
}

// The walk of the cell dialog exchange: the model object under a cell of the
// active page of the controller's main window, in the controller's station. Every track of that name is
// visited, so a name used twice is handled twice. The callbacks return false to end the walk.
namespace kvxcells {

// The first train of each such track whose GridRow is the row.
void ForEachTrainAtRow(const TVLMain& controller, int row, const std::function<bool(TVLTrain&)>& visit);
// Every item of every train of each such track at the row and column.
void ForEachItemAtCell(const TVLMain& controller, int row, int col,
                       const std::function<bool(TVLTrain&, TVLWaggon&)>& visit);

// The cell-text clipboard modes (TVLMain::CopyCellBlock, CutCellBlock,
// PasteCellBlock) for the train at the row: copy keeps a copy of the train,
// cut also empties the block, paste takes the held block when it was taken
// from this column. The name-and-remarks block (columns 3 and 4) and the
// destination block (5 and 6); other modes do nothing. False after a failure.
bool RefersBlockClipboard(TVLMain& controller, int mode, kvx::StringGrid* grid, int row, int col);
bool DestinationBlockClipboard(TVLMain& controller, int mode, kvx::StringGrid* grid, int row, int col);

} // namespace kvxcells

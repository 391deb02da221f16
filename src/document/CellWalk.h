#pragma once

#include <functional>

class TVLTrain;
class TVLWaggon;

// The walk of the cell dialog exchange: the model object under a cell of the
// main window's active page. Every track of that name is visited, so a name
// used twice is handled twice. The callbacks return false to end the walk.
namespace kvxcells {

// The first train of each such track whose GridRow is the row.
void ForEachTrainAtRow(int row, const std::function<bool(TVLTrain&)>& visit);
// Every item of every train of each such track at the row and column.
void ForEachItemAtCell(int row, int col, const std::function<bool(TVLTrain&, TVLWaggon&)>& visit);

} // namespace kvxcells

#pragma once

class TFormCellImage;
class TFormChangeDateTime;
class TFormEditDestStation;
class TFormEditWagon;
class TFormRefers;
class TFormTrainHead;
class TFormZuggattung_ZugNr;
class TVLMain;
namespace kvx {
class PageControl;
class StringGrid;
} // namespace kvx

// The exchange between the cell dialogs and the controller's station: with
// TVLMain::ModelToDialog a dialog is filled from the train (or item) at the
// cell, with TVLMain::DialogToModel what the user changed is written back
// and the row redrawn; the remark and destination blocks also take the
// cell-text clipboard modes. The train (or item) is found at the row (and
// column) of every track named as the main window's active page; the grid
// only serves to redraw the row. False after a failure, which is logged for
// the controller and, when the dialog's values were to reach the model,
// told to the user. The error log names each exchange as the controller's
// operation it carries out, under the controller's unit ("Code\ClassMain",
// "TVLMain::TransferWaggon"): those are the names the log's readers know,
// and they stay when the code moves.
namespace kvxshell {

bool TransferTime(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormChangeDateTime* dialog, int row);
bool TransferTrainNumbers(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormZuggattung_ZugNr* dialog,
                          int row, int col);
bool TransferTrainHead(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormTrainHead* dialog, int row,
                       int col);
bool TransferCellImage(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormCellImage* dialog, int row,
                       int col);
// Name and remarks (columns 3/4) and destination (5/6); the dialog may be
// null for the clipboard modes.
bool TransferRefers(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormRefers* dialog, int row,
                    int col);
bool TransferDestination(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormEditDestStation* dialog,
                         int row, int col);
// The car dialog; ModelToDialog handles the first car at the cell only.
bool TransferWaggon(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormEditWagon* dialog, int row,
                    int col);
// A common destination, width and picture for the marked cars of one train
// in the car dialog; firstCol is moved to the train's first formation
// column. Without a dialog, a box says so.
bool EditMarkedWaggons(TVLMain& controller, TFormEditWagon* dialog, kvx::PageControl* pageControl, int& row,
                       int& lastCol, int& firstCol);

} // namespace kvxshell

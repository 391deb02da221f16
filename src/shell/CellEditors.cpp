/*
 * Picks the dialog that belongs to a grid cell and runs it. EditCell decides by page, column and
 * the markup in the cell, fills the dialog through the kvxshell transfer functions with
 * ModelToDialog and then executes it; the way back into the model is not taken here. The dialogs
 * made in the constructor live on between uses, so a cell dialog has to be filled afresh before it
 * is shown. The controller reaches this object through two hooks, set in the constructor and
 * cleared in the destructor.
 */
#include "shell/CellEditors.h"

#include <QLineEdit>

#include "document/CellWalk.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/VLErrorManagement.h"
#include "shell/CellExchange.h"
#include "shell/FormCellImage.h"
#include "shell/FormChangeDateTime.h"
#include "shell/FormEditDestStation.h"
#include "shell/FormEditRemarks.h"
#include "shell/FormEditTrainTypes.h"
#include "shell/FormEditWagon.h"
#include "shell/FormManyDest.h"
#include "shell/FormRefers.h"
#include "shell/FormSortPictograms.h"
#include "shell/FormTrainHead.h"
#include "shell/FormZuggattung_ZugNr.h"
#include "shell/FrameDateChange.h"
#include "showcases/FormEditPartNumber.h"
#include "showcases/FormShowcaseFormat.h"

namespace {

// Whether a cell text shows a head (arrow false) or an arrow (arrow true).
bool ShowsHeadCode(const QString& text, bool arrow) {
    // A code counts only when it is the whole text between two tags: with a code "AB", the markup
    // "<b>AB</b>" matches, while "<b>ABC</b>" and a bare "AB" do not.
    for (const HeadCode& head : FormationCodes::HeadCodes()) {
        if (head.IsArrow == arrow && text.contains(u'>' + head.Code + u'<'))
            return true;
    }
    return false;
}

// The picture dialog for the item at the cell.
bool ShowCellImageDialog(TVLMain& controller, TFormCellImage* dialog, kvx::StringGrid* grid, int row,
                         int col) {
    kvxshell::TransferCellImage(controller, TVLMain::ModelToDialog, grid, dialog, row, col);
    // Tag 2 stands for "not accepted". It is set before the dialog runs because the dialog is
    // reused and may still carry the value of its last use; if it is still 2 afterwards, the
    // result is false.
    dialog->Tag = 2;
    kvx::ui().ExecDialog(*dialog);
    return dialog->Tag != 2;
}

} // namespace

// The controller is held by reference and written to again in the destructor, so it must outlive
// this object. The train types dialog is not made here and stays null until it is first asked for.
TCellEditors::TCellEditors(QWidget* owner, kvx::PageControl* pageControl, TVLMain& controller)
    : owner_(owner), pageControl_(pageControl), controller_(controller),
      changeDateTime_(std::make_unique<TFormChangeDateTime>(controller, owner, pageControl)),
      trainNumbers_(std::make_unique<TFormZuggattung_ZugNr>(controller, owner, pageControl)),
      trainHead_(std::make_unique<TFormTrainHead>(controller, owner, pageControl)),
      cellImage_(std::make_unique<TFormCellImage>(controller, owner, pageControl)),
      refers_(std::make_unique<TFormRefers>(controller, owner, pageControl)),
      destination_(std::make_unique<TFormEditDestStation>(controller, owner, pageControl)),
      wagon_(std::make_unique<TFormEditWagon>(controller, owner, pageControl)),
      manyDest_(std::make_unique<TFormManyDest>(controller, owner)),
      dateChange_(std::make_unique<TFrameDateChange>(owner)) {
    // An empty remark entry is composed in a new remark editor; its date
    // picker is the one kept here, so that it opens on the date last chosen.
    refers_->EditRemark = [this](TFormRefers& refers, const QString& entryText, int fontSize) {
        // The editor lives on the stack and ends with this call, while the date picker is only
        // lent to it as a raw pointer and remains owned by this object.
        TFormEditRemarks editor(refers.Controller(), &refers);
        QFont font = editor.eRemarkString->font();
        font.setPointSize(fontSize);
        editor.eRemarkString->setFont(font);
        editor.EntryText = entryText;
        editor.DatePicker = dateChange_.get();
        kvx::ui().ExecDialog(editor);
    };
    // The controller opens the cell editors and asks the destination of
    // marked cars through these.
    controller.CellEditor = [this](int row, int col, bool imageMode, kvx::PageControl* pages) {
        // The page control comes from the caller of the hook and may be null; EditCell then
        // returns false.
        return EditCell(row, col, imageMode, pages);
    };
    controller.MarkedCarsDestination = [this] { return AskDestinationForMarkedCars(); };
}

TCellEditors::~TCellEditors() {
    // Both hooks capture this object's pointer, so a call after its end would reach freed memory.
    controller_.CellEditor = nullptr;
    controller_.MarkedCarsDestination = nullptr;
}

bool TCellEditors::EditCell(int row, int col, bool ImageMode, kvx::PageControl* pageControl) {
    TVLMain& controller = controller_;
    try {
        kvx::StringGrid* grid = controller.ActiveGrid(pageControl);
        if (!grid || !pageControl)
            return false;
        // The order sheet is recognised by the caption of its page. It has its own row layout, so
        // this test must come before the column rules for trains below.
        if (pageControl->Caption(pageControl->ActivePageIndex()) == kOrderPage) {
            // Rows 8 to 12 of the order sheet are fixed texts.
            if (row > 12) {
                // Both order-sheet dialogs get the cell's position directly, with no transfer call
                // to fill them. A row from 8 to 12 opens neither and still returns true.
                TFormShowcaseFormat dialog(controller, owner_, pageControl_);
                dialog.CellRow = row;
                dialog.CellCol = col;
                kvx::ui().ExecDialog(dialog);
            } else if (row <= 7) {
                TFormEditPartNumber dialog(controller, owner_);
                dialog.SheetGrid = grid;
                dialog.CellRow = row;
                dialog.CellCol = col;
                kvx::ui().ExecDialog(dialog);
            }
            return true;
        }

        // Columns 0 to 6 describe the train as a whole, those from 7 on its formation. Pictures
        // belong to formation items, so image mode does nothing here.
        if (col < 7) {
            if (ImageMode)
                return true;
            // A row without a train has nothing to edit; a dialog filled
            // from nothing keeps the row of its last use, and its OK would
            // write the leftovers into that train.
            bool trainHere = false;
            // One train is enough to know, so the callback returns false to end the walk at the
            // first hit.
            kvxcells::ForEachTrainAtRow(controller, row, [&](TVLTrain&) {
                trainHere = true;
                return false;
            });
            if (!trainHere)
                return true;
            // Columns 3 and 4 share one dialog, as do 5 and 6; the column is passed on so that the
            // dialog knows which was meant. Column 0 opens nothing. These cases return true
            // whether or not the user cancelled.
            switch (col) {
            case 1:
                kvxshell::TransferTime(controller, TVLMain::ModelToDialog, grid, changeDateTime_.get(), row);
                kvx::ui().ExecDialog(*changeDateTime_);
                return true;
            case 2:
                kvxshell::TransferTrainNumbers(controller, TVLMain::ModelToDialog, grid, trainNumbers_.get(),
                                               row, 2);
                kvx::ui().ExecDialog(*trainNumbers_);
                return true;
            case 3:
            case 4:
                kvxshell::TransferRefers(controller, TVLMain::ModelToDialog, grid, refers_.get(), row, col);
                kvx::ui().ExecDialog(*refers_);
                return true;
            case 5:
            case 6:
                kvxshell::TransferDestination(controller, TVLMain::ModelToDialog, grid, destination_.get(),
                                              row, col);
                kvx::ui().ExecDialog(*destination_);
                return true;
            default:
                return true;
            }
        }

        const QString text = grid->Cell(col, row);
        // True when this cell is the right part of a merged pair showing the same text. The test
        // for column 0 keeps the read of the left neighbour inside the grid.
        const bool leftSame = col > 0 && grid->IsMerged(col, row) && grid->Cell(col - 1, row) == text;
        // Heads are tested before arrows and cars, since the head dialog offers head codes and not
        // car data.
        if (ShowsHeadCode(text, false)) {
            if (leftSame)
                --col;
            if (ImageMode)
                return ShowCellImageDialog(controller, cellImage_.get(), grid, row, col);
            kvxshell::TransferTrainHead(controller, TVLMain::ModelToDialog, grid, trainHead_.get(), row, col);
            trainHead_->Tag = 2;
            kvx::ui().ExecDialog(*trainHead_);
            return trainHead_->Tag != 2;
        }
        // An arrow has a picture but no data to edit: image mode goes on to the picture dialog,
        // any other call ends with false.
        const bool arrow = ShowsHeadCode(text, true);
        if (arrow && !ImageMode)
            return false;
        if (!arrow && text.trimmed().isEmpty())
            return true;
        // The item is looked up by its first column. If a car covers columns 9 and 10 and column
        // 10 was chosen, the edit goes to 9. The base-cell test keeps two neighbouring cars with
        // equal text apart.
        if (leftSame && grid->IsBaseCell(col - 1, row))
            --col;
        if (ImageMode)
            return ShowCellImageDialog(controller, cellImage_.get(), grid, row, col);
        kvxshell::TransferWaggon(controller, TVLMain::ModelToDialog, grid, wagon_.get(), row, col);
        // As with the picture dialog, a Tag still at 2 after the run makes the result false.
        wagon_->Tag = 2;
        kvx::ui().ExecDialog(*wagon_);
        return wagon_->Tag != 2;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(&controller, "Code\\ClassMain", "TVLMain::EditCell", &e);
        return false;
    }
}

bool TCellEditors::EditMarkedWaggons(kvx::PageControl* pageControl, int& selTop, int& selRight,
                                     int& selLeft) {
    // Uses the same car dialog as EditCell, so whatever one of them leaves in it is there for the
    // other until it is filled again.
    return kvxshell::EditMarkedWaggons(controller_, wagon_.get(), pageControl, selTop, selRight, selLeft);
}

QString TCellEditors::AskDestinationForMarkedCars() {
    // The result is read only after the dialog has closed.
    kvx::ui().ExecDialog(*manyDest_);
    return manyDest_->ManyDestResult;
}

void TCellEditors::ShowTrainTypesDialog() {
    // Later calls get the same dialog back, with the state it was left in.
    if (!trainTypes_)
        trainTypes_ = std::make_unique<TFormEditTrainTypes>(controller_, owner_);
    kvx::ui().ExecDialog(*trainTypes_);
}

void ShowSortPictogramsDialog(TVLMain& controller, QWidget* owner, const QString& letters,
                              const QString& sortingName) {
    TFormSortPictograms dialog(controller, owner, sortingName, letters);
    kvx::ui().ExecDialog(dialog);
}

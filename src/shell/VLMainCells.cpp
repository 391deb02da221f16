/*
 * Connects a grid cell with the modal dialog that edits it. EditCell chooses the dialog by column
 * and cell text, fills it through a Transfer method in ModelToDialog mode and runs it; it does not
 * write anything back itself. The same Transfer methods in DialogToModel mode carry the dialog's
 * values into the trains or items found at the given row and column and then refresh the grid row.
 * Filling also stores the cell's position in the dialog, so a fill has to come before the
 * write-back that relies on it.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "document/CellWalk.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/VLErrorManagement.h"
#include "shell/FormCellImage.h"
#include "shell/FormChangeDateTime.h"
#include "shell/FormEditDestStation.h"
#include "shell/FormEditWagon.h"
#include "shell/FormRefers.h"
#include "shell/FormTrainHead.h"
#include "shell/FormZuggattung_ZugNr.h"

namespace {

// Whether a cell text shows a head (arrow false) or an arrow (arrow true).
bool ShowsHeadCode(const QString& text, bool arrow) {
    // The code must stand between ">" and "<", so a code "A" is found in ">A<" but not in ">AB<".
    for (const HeadCode& head : FormationCodes::HeadCodes()) {
        if (head.IsArrow == arrow && text.contains(u'>' + head.Code + u'<'))
            return true;
    }
    return false;
}

// Tag is preset to 2 after the fill, and the result is false when it is still 2 once the dialog
// has closed. The dialog therefore has to change Tag for the edit to count as not cancelled.
bool ShowCellImageDialog(TVLMain& controller, kvx::StringGrid* grid, int row, int col) {
    if (!FormCellImage)
        return true; // no editor made yet: nothing was cancelled
    controller.TransferCellImage(TVLMain::ModelToDialog, grid, FormCellImage, row, col);
    FormCellImage->Tag = 2;
    kvx::ui().ExecDialog(*FormCellImage);
    return FormCellImage->Tag != 2;
}

} // namespace

// True also covers cells with nothing to edit and dialogs whose outcome is not examined (columns 1
// to 6). False means no grid or page control, a cancelled head, picture or wagon dialog, an arrow
// cell outside image mode, or an exception, which is logged.
bool TVLMain::EditCell(int row, int col, bool ImageMode, kvx::PageControl* pageControl) {
    try {
        kvx::StringGrid* grid = ActiveGrid(pageControl);
        if (!grid || !pageControl)
            return false;
        // The order sheet is recognised by its tab caption, so this literal must equal the
        // caption, or its cells would be handled as train rows. Row 7 goes to the order number,
        // row 13 to the showcase row, and row 10 does nothing.
        if (pageControl->Caption(pageControl->ActivePageIndex()) == QStringLiteral("Vitrinenangabe")) {
            // Rows 8 to 12 of the order sheet are fixed texts.
            if (OrderSheetEditor && (row > 12 || row <= 7))
                OrderSheetEditor(row > 12 ? OrderSheetShowcaseRow : OrderSheetOrderNumber, grid, row, col);
            return true;
        }

        // Columns 0 to 6 hold data of the train itself and have no picture, so image mode ends
        // here. Wagons, heads and arrows start at column 7.
        if (col < 7) {
            if (ImageMode)
                return true;
            // A row without a train has nothing to edit; a dialog filled
            // from nothing keeps the row of its last use, and its OK would
            // write the leftovers into that train.
            bool trainHere = false;
            kvxcells::ForEachTrainAtRow(*this, row, [&](TVLTrain&) {
                trainHere = true;
                return false;
            });
            if (!trainHere)
                return true;
            switch (col) {
            case 1:
                if (FormChangeDateTime) {
                    TransferTime(ModelToDialog, grid, FormChangeDateTime, row);
                    kvx::ui().ExecDialog(*FormChangeDateTime);
                }
                return true;
            case 2:
                if (FormZuggattung_ZugNr) {
                    TransferTrainNumbers(ModelToDialog, grid, FormZuggattung_ZugNr, row, 2);
                    kvx::ui().ExecDialog(*FormZuggattung_ZugNr);
                }
                return true;
            case 3:
            // Both columns share one dialog, so col is passed on with the row.
            case 4:
                if (FormRefers) {
                    TransferRefers(ModelToDialog, grid, FormRefers, row, col);
                    kvx::ui().ExecDialog(*FormRefers);
                }
                return true;
            case 5:
            case 6:
                if (FormEditDestStation) {
                    TransferDestination(ModelToDialog, grid, FormEditDestStation, row, col);
                    kvx::ui().ExecDialog(*FormEditDestStation);
                }
                return true;
            default:
                return true;
            }
        }

        const QString text = grid->Cell(col, row);
        // A merged cell that repeats its left neighbour's text is treated as the right part of the
        // same item. Editing column 9 then addresses column 8, because the Transfer methods look
        // the item up by the column they are given. Only one step to the left is made.
        const bool leftSame = col > 0 && grid->IsMerged(col, row) && grid->Cell(col - 1, row) == text;
        // Heads are tested first, since they have their own dialog and step left without asking
        // whether the left cell is a base cell.
        if (ShowsHeadCode(text, false)) {
            if (leftSame)
                --col;
            if (ImageMode)
                return ShowCellImageDialog(*this, grid, row, col);
            if (!FormTrainHead)
                return true; // no editor made yet: nothing was cancelled
            TransferTrainHead(ModelToDialog, grid, FormTrainHead, row, col);
            FormTrainHead->Tag = 2;
            kvx::ui().ExecDialog(*FormTrainHead);
            return FormTrainHead->Tag != 2;
        }
        const bool arrow = ShowsHeadCode(text, true);
        // An arrow can only have its picture edited; in image mode it continues to the picture
        // dialog below.
        if (arrow && !ImageMode)
            return false;
        if (!arrow && text.trimmed().isEmpty())
            return true;
        // Here the left cell must also be a base cell; otherwise the column stays as it was passed
        // in.
        if (leftSame && grid->IsBaseCell(col - 1, row))
            --col;
        if (ImageMode)
            return ShowCellImageDialog(*this, grid, row, col);
        if (!FormEditWagon)
            return true; // no editor made yet: nothing was cancelled
        // This is the fallback: a text that is not blank and shows neither a head nor an arrow
        // code is edited as a wagon.
        TransferWaggon(ModelToDialog, grid, FormEditWagon, row, col);
        FormEditWagon->Tag = 2;
        kvx::ui().ExecDialog(*FormEditWagon);
        return FormEditWagon->Tag != 2;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::EditCell", &e);
        return false;
    }
}

// One test answers two cases: an unknown mode returns true even without a dialog, while a known
// mode without a dialog returns false.
bool TVLMain::TransferTime(int mode, kvx::StringGrid* grid, TFormChangeDateTime* dialog, int row) {
    if (!dialog || (mode != DialogToModel && mode != ModelToDialog))
        return mode != DialogToModel && mode != ModelToDialog;
    try {
        // If the row has no train, the lambda does not run: the dialog keeps its earlier time and
        // CellRow, and the result is still true. Callers have to check for a train beforehand, as
        // EditCell does.
        kvxcells::ForEachTrainAtRow(*this, row, [&](TVLTrain& train) {
            if (mode == ModelToDialog) {
                dialog->meZeit->setText(train.Time);
                dialog->CellRow = row;
            } else {
                // A time the user left as it was stays as stored, also where
                // the dialog shows it in its own form ("7.05" as "07.05").
                if (dialog->meZeit->text() != TFormChangeDateTime::TimeAsShown(dialog->meZeit, train.Time))
                    train.SetTime(dialog->meZeit->text());
                // The row is redrawn even when the time was left unchanged.
                RefreshTrainRow(grid, &train, row);
            }
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        ExchangeFailed(mode, "TVLMain::TransferTime", __LINE__, e);
        return false;
    }
}

bool TVLMain::TransferTrainNumbers(int mode, kvx::StringGrid* grid, TFormZuggattung_ZugNr* dialog, int row,
                                   int col) {
    if (mode != DialogToModel && mode != ModelToDialog)
        return true;
    if (!dialog)
        return false;
    try {
        kvxcells::ForEachTrainAtRow(*this, row, [&](TVLTrain& train) {
            // The index ties each field to its edit and, below, to its setter, so all three arrays
            // must keep the same order: type and number alternating, from the first pair to the
            // fourth.
            QString* fields[] = {&train.Type,  &train.No,  &train.Type2, &train.No2,
                                 &train.Type3, &train.No3, &train.Type4, &train.No4};
            QLineEdit* edits[] = {dialog->eZugTyp,  dialog->eNummer,  dialog->eZugTyp2, dialog->eNummer2,
                                  dialog->eZugTyp3, dialog->eNummer3, dialog->eZugTyp4, dialog->eNummer4};
            if (mode == ModelToDialog) {
                for (int i = 0; i < 8; ++i)
                    edits[i]->setText(fields[i]->trimmed());
                dialog->CellRow = row;
                dialog->CellCol = col;
            } else {
                void (TVLTrain::*setters[])(const QString&) = {
                    &TVLTrain::SetType,  &TVLTrain::SetNo,  &TVLTrain::SetType2, &TVLTrain::SetNo2,
                    &TVLTrain::SetType3, &TVLTrain::SetNo3, &TVLTrain::SetType4, &TVLTrain::SetNo4};
                // Only what the user changed: a stored text the edit shows
                // trimmed or shortened to its length stays as it was.
                for (int i = 0; i < 8; ++i) {
                    // If an edit holds at most 5 characters, a stored " 123456" is shown as
                    // "12345"; finding "12345" again means no change, and the full text survives.
                    // A changed text is stored trimmed.
                    if (edits[i]->text() != fields[i]->trimmed().left(edits[i]->maxLength()))
                        (train.*setters[i])(edits[i]->text().trimmed());
                }
                RefreshTrainRow(grid, &train, row);
            }
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        ExchangeFailed(mode, "TVLMain::TransferTrainNumbers", __LINE__, e);
        return false;
    }
}

bool TVLMain::TransferTrainHead(int mode, kvx::StringGrid* grid, TFormTrainHead* dialog, int row, int col) {
    if (mode != DialogToModel && mode != ModelToDialog)
        return true;
    if (!dialog)
        return false;
    try {
        bool ok = true;
        kvxcells::ForEachItemAtCell(*this, row, col, [&](TVLTrain& train, TVLWaggon& item) {
            QListWidget* list = dialog->lbLocSymbol;
            if (mode == ModelToDialog) {
                // Clearing first keeps the selection of the dialog's last use from showing for an
                // item whose type is no head code or whose text is not in the list.
                list->setCurrentRow(-1);
                list->clearSelection();
                const HeadCode* head = FormationCodes::FindHeadCode(item.Type);
                if (head && !head->IsArrow) {
                    const auto found = list->findItems(head->Text, Qt::MatchExactly);
                    if (!found.isEmpty())
                        list->setCurrentItem(found.first());
                }
                dialog->CellRow = row;
                dialog->CellCol = col;
                return true;
            }
            QListWidgetItem* selected = list->currentItem();
            // A list item can be current without being selected, so both are tested before it
            // counts as the user's choice.
            if (!selected || !selected->isSelected()) {
                // The failure is kept in ok outside the lambda, because the lambda's own result
                // goes to the walk and not to the caller. A cell without an item leaves ok true.
                ok = false;
                return false;
            }
            const QString code = FormationCodes::HeadCodeOfText(selected->text());
            // A list text without a head code leaves the item's type untouched and makes the
            // transfer fail.
            if (code.isEmpty()) {
                ok = false;
                return false;
            }
            item.SetType(code);
            RefreshTrainRow(grid, &train, row);
            return true;
        });
        return ok;
    } catch (const std::exception& e) {
        ExchangeFailed(mode, "TVLMain::TransferTrainHead", __LINE__, e);
        return false;
    }
}

// A missing dialog is raised as an exception inside the try block, so it is logged as well as
// answered with false. In DialogToModel mode an empty file name is written too once the user has
// chosen, which is how removing a picture reaches the item.
bool TVLMain::TransferCellImage(int mode, kvx::StringGrid* grid, TFormCellImage* dialog, int row, int col) {
    if (mode != DialogToModel && mode != ModelToDialog)
        return true;
    try {
        if (!dialog)
            throw std::runtime_error("no picture dialog");
        kvxcells::ForEachItemAtCell(*this, row, col, [&](TVLTrain& train, TVLWaggon& item) {
            if (mode == ModelToDialog) {
                dialog->LoadWaggonImageList(&item);
                dialog->CellRow = row;
                dialog->CellCol = col;
            } else {
                // A picture this library lacks stays until the user chooses.
                if (dialog->PictureChosen() || !dialog->GetSelectedImageFile().isEmpty())
                    item.SetImageFile(dialog->GetSelectedImageFile());
                RefreshTrainRow(grid, &train, row);
            }
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(QStringLiteral("Code\\ClassMain"), 4120),
                               QStringLiteral("TVLMain::TransferCellImage"), &e);
        return false;
    }
}

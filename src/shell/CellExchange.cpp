/*
 * Moves time, train numbers, head and picture between the cell dialogs and the trains of the
 * station. Each function runs one callback over the trains or items found at the cell:
 * ModelToDialog fills the dialog and notes the cell in it, DialogToModel writes to the model and
 * redraws the row. Filling has to come first, since the later write compares the dialog with what
 * it would show for the stored values. Exceptions end in a log entry and a false result.
 */
#include "shell/CellExchange.h"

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

namespace kvxshell {

bool TransferTime(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormChangeDateTime* dialog,
                  int row) {
    // A mode that is neither of the two is not this function's business and counts as success,
    // even without a dialog. A missing dialog is a failure only when there was something to
    // exchange.
    if (!dialog || (mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog))
        return mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog;
    try {
        kvxcells::ForEachTrainAtRow(controller, row, [&](TVLTrain& train) {
            // The walk goes on after each train, so if several match the row, the dialog ends up
            // with the time of the last one, while writing back reaches all of them.
            if (mode == TVLMain::ModelToDialog) {
                dialog->meZeit->setText(train.Time);
                dialog->CellRow = row;
            } else {
                // A time the user left as it was stays as stored, also where
                // the dialog shows it in its own form ("7.05" as "07.05").
                if (dialog->meZeit->text() != TFormChangeDateTime::TimeAsShown(dialog->meZeit, train.Time))
                    train.SetTime(dialog->meZeit->text());
                // The row is redrawn even when the time was left alone.
                controller.RefreshTrainRow(grid, &train, row);
            }
            return true;
        });
        // Also reached when no train was found at the row; that is not treated as a failure.
        return true;
    } catch (const std::exception& e) {
        controller.ExchangeFailed(mode, "TVLMain::TransferTime", __LINE__, e);
        return false;
    }
}

bool TransferTrainNumbers(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormZuggattung_ZugNr* dialog,
                          int row, int col) {
    if (mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog)
        return true;
    if (!dialog)
        return false;
    try {
        kvxcells::ForEachTrainAtRow(controller, row, [&](TVLTrain& train) {
            // The three arrays here and below are matched by index: field, edit and setter number
            // i must mean the same value. A new pair has to be added at the same place in each,
            // and the loop bound of 8 raised.
            QString* fields[] = {&train.Type,  &train.No,  &train.Type2, &train.No2,
                                 &train.Type3, &train.No3, &train.Type4, &train.No4};
            QLineEdit* edits[] = {dialog->eZugTyp,  dialog->eNummer,  dialog->eZugTyp2, dialog->eNummer2,
                                  dialog->eZugTyp3, dialog->eNummer3, dialog->eZugTyp4, dialog->eNummer4};
            if (mode == TVLMain::ModelToDialog) {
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
                    // The stored text is put through the same trimming and shortening as on
                    // display before it is compared. With a length limit of 4, a stored " 12345"
                    // shows as "1234"; if the edit still reads "1234", the setter is not called
                    // and " 12345" survives.
                    if (edits[i]->text() != fields[i]->trimmed().left(edits[i]->maxLength()))
                        (train.*setters[i])(edits[i]->text().trimmed());
                }
                controller.RefreshTrainRow(grid, &train, row);
            }
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        controller.ExchangeFailed(mode, "TVLMain::TransferTrainNumbers", __LINE__, e);
        return false;
    }
}

bool TransferTrainHead(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormTrainHead* dialog, int row,
                       int col) {
    if (mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog)
        return true;
    if (!dialog)
        return false;
    try {
        // Set to false inside the callback when no usable head is selected, which ends the walk
        // without an exception.
        bool ok = true;
        kvxcells::ForEachItemAtCell(controller, row, col, [&](TVLTrain& train, TVLWaggon& item) {
            QListWidget* list = dialog->lbLocSymbol;
            if (mode == TVLMain::ModelToDialog) {
                // The list keeps its selection between uses. Without this reset, an item whose
                // type has no head entry would appear with the head chosen for the item before it.
                list->setCurrentRow(-1);
                list->clearSelection();
                const HeadCode* head = FormationCodes::FindHeadCode(item.Type);
                // Arrow codes are skipped, as is a type that is not in the table; the list then
                // stays without a selection.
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
            // In a Qt list the current item need not be selected, so both are checked. Otherwise a
            // row that merely has the focus could be taken for a choice.
            if (!selected || !selected->isSelected()) {
                ok = false;
                return false;
            }
            // The list holds the texts of the codes, so the choice is turned back into its code. A
            // text without a code leaves the item's type as it is and gives false.
            const QString code = FormationCodes::HeadCodeOfText(selected->text());
            if (code.isEmpty()) {
                ok = false;
                return false;
            }
            item.SetType(code);
            controller.RefreshTrainRow(grid, &train, row);
            return true;
        });
        return ok;
    } catch (const std::exception& e) {
        controller.ExchangeFailed(mode, "TVLMain::TransferTrainHead", __LINE__, e);
        return false;
    }
}

bool TransferCellImage(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormCellImage* dialog, int row,
                       int col) {
    if (mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog)
        return true;
    try {
        // Thrown inside the try block so that a missing dialog is logged like any other failure
        // here, instead of just returning false.
        if (!dialog)
            throw std::runtime_error("no picture dialog");
        kvxcells::ForEachItemAtCell(controller, row, col, [&](TVLTrain& train, TVLWaggon& item) {
            // On writing back, an empty file name is stored only if the user made a choice, which
            // removes the picture. An empty name without a choice means the dialog could not show
            // the stored picture, and the item keeps it.
            if (mode == TVLMain::ModelToDialog) {
                dialog->LoadWaggonImageList(&item);
                dialog->CellRow = row;
                dialog->CellCol = col;
            } else {
                // A picture this library lacks stays until the user chooses.
                if (dialog->PictureChosen() || !dialog->GetSelectedImageFile().isEmpty())
                    item.SetImageFile(dialog->GetSelectedImageFile());
                controller.RefreshTrainRow(grid, &train, row);
            }
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        VLErrorManagement::Log(&controller,
                               VLErrorManagement::UnitLine(QStringLiteral("Code\\ClassMain"), 4120),
                               QStringLiteral("TVLMain::TransferCellImage"), &e);
        return false;
    }
}

} // namespace kvxshell

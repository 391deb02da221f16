#include "shell/CellEditors.h"

#include "document/VLMain.h"
#include <QLineEdit>

#include "platform/Ui.h"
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

void CreateCellEditors(QWidget* owner, kvx::PageControl* pageControl, TVLMain& controller) {
    if (!FormChangeDateTime)
        FormChangeDateTime = new TFormChangeDateTime(controller, owner, pageControl);
    if (!FormZuggattung_ZugNr)
        FormZuggattung_ZugNr = new TFormZuggattung_ZugNr(controller, owner, pageControl);
    if (!FormTrainHead)
        FormTrainHead = new TFormTrainHead(controller, owner, pageControl);
    if (!FormCellImage)
        FormCellImage = new TFormCellImage(controller, owner, pageControl);
    if (!FormRefers) {
        FormRefers = new TFormRefers(controller, owner, pageControl);
        // An empty remark entry is composed in a new remark editor.
        TFormRefers::EditRemark = [](TFormRefers& refers, const QString& entryText, int fontSize) {
            delete FormEditRemarks;
            FormEditRemarks = new TFormEditRemarks(refers.Controller(), &refers);
            QFont font = FormEditRemarks->eRemarkString->font();
            font.setPointSize(fontSize);
            FormEditRemarks->eRemarkString->setFont(font);
            FormEditRemarks->EntryText = entryText;
            kvx::ui().ExecDialog(*FormEditRemarks);
            delete FormEditRemarks;
            FormEditRemarks = nullptr;
        };
    }
    if (!FormEditDestStation)
        FormEditDestStation = new TFormEditDestStation(controller, owner, pageControl);
    if (!FormEditWagon)
        FormEditWagon = new TFormEditWagon(controller, owner, pageControl);
    if (!FormManyDest)
        FormManyDest = new TFormManyDest(controller, owner);
    if (!FrameDateChange)
        FrameDateChange = new TFrameDateChange(owner);
    // The controller opens the cell editors and asks the destination of
    // marked cars through these.
    controller.CellEditor = [&controller](int row, int col, bool imageMode, kvx::PageControl* pages) {
        return controller.EditCell(row, col, imageMode, pages);
    };
    controller.MarkedCarsDestination = [] { return AskDestinationForMarkedCars(); };
    // The order sheet's dialogs are made for each use.
    controller.OrderSheetEditor = [owner, pageControl, &controller](TVLMain::OrderSheetDialog kind,
                                                                    kvx::StringGrid* grid, int row, int col) {
        if (kind == TVLMain::OrderSheetShowcaseRow) {
            TFormShowcaseFormat dialog(controller, owner, pageControl);
            dialog.CellRow = row;
            dialog.CellCol = col;
            kvx::ui().ExecDialog(dialog);
        } else {
            TFormEditPartNumber dialog(controller, owner);
            dialog.SheetGrid = grid;
            dialog.CellRow = row;
            dialog.CellCol = col;
            kvx::ui().ExecDialog(dialog);
        }
    };
}

void ShowSortPictogramsDialog(TVLMain& controller, QWidget* owner, const QString& letters,
                              const QString& sortingName) {
    TFormSortPictograms dialog(controller, owner, sortingName, letters);
    kvx::ui().ExecDialog(dialog);
}

bool EditMarkedWaggons(TVLMain& controller, kvx::PageControl* pageControl, int& selTop, int& selRight,
                       int& selLeft) {
    return controller.EditMarkedWaggons(pageControl, selTop, selRight, selLeft);
}

void ShowTrainTypesDialog(TVLMain& controller, QWidget* owner) {
    if (!FormEditTrainTypes)
        FormEditTrainTypes = new TFormEditTrainTypes(controller, owner);
    kvx::ui().ExecDialog(*FormEditTrainTypes);
}

QString AskDestinationForMarkedCars() {
    if (!FormManyDest)
        return {};
    kvx::ui().ExecDialog(*FormManyDest);
    return FormManyDest->ManyDestResult;
}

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

void CreateCellEditors(QWidget* owner, kvx::PageControl* pageControl) {
    if (!FormChangeDateTime)
        FormChangeDateTime = new TFormChangeDateTime(owner, pageControl);
    if (!FormZuggattung_ZugNr)
        FormZuggattung_ZugNr = new TFormZuggattung_ZugNr(owner, pageControl);
    if (!FormTrainHead)
        FormTrainHead = new TFormTrainHead(owner, pageControl);
    if (!FormCellImage)
        FormCellImage = new TFormCellImage(owner, pageControl);
    if (!FormRefers) {
        FormRefers = new TFormRefers(owner, pageControl);
        // An empty remark entry is composed in a new remark editor.
        TFormRefers::EditRemark = [](TFormRefers& refers, const QString& entryText, int fontSize) {
            delete FormEditRemarks;
            FormEditRemarks = new TFormEditRemarks(&refers);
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
        FormEditDestStation = new TFormEditDestStation(owner, pageControl);
    if (!FormEditWagon)
        FormEditWagon = new TFormEditWagon(owner, pageControl);
    if (!FormManyDest)
        FormManyDest = new TFormManyDest(owner);
    if (!FrameDateChange)
        FrameDateChange = new TFrameDateChange(owner);
    // The controller opens the cell editors and asks the destination of
    // marked cars through these.
    TVLMain::CellEditor = [](int row, int col, bool imageMode, kvx::PageControl* pages) {
        return TVLMain::Instance()->EditCell(row, col, imageMode, pages);
    };
    TVLMain::MarkedCarsDestination = [] { return AskDestinationForMarkedCars(); };
    // The order sheet's dialogs are made for each use.
    TVLMain::OrderSheetEditor = [owner, pageControl](TVLMain::OrderSheetDialog kind, kvx::StringGrid* grid,
                                                     int row, int col) {
        if (kind == TVLMain::OrderSheetShowcaseRow) {
            TFormShowcaseFormat dialog(owner, pageControl);
            dialog.CellRow = row;
            dialog.CellCol = col;
            kvx::ui().ExecDialog(dialog);
        } else {
            TFormEditPartNumber dialog(owner);
            dialog.SheetGrid = grid;
            dialog.CellRow = row;
            dialog.CellCol = col;
            kvx::ui().ExecDialog(dialog);
        }
    };
}

void ShowSortPictogramsDialog(QWidget* owner, const QString& letters, const QString& sortingName) {
    TFormSortPictograms dialog(owner, sortingName, letters);
    kvx::ui().ExecDialog(dialog);
}

bool EditMarkedWaggons(kvx::PageControl* pageControl, int& selTop, int& selRight, int& selLeft) {
    return TVLMain::Instance()->EditMarkedWaggons(pageControl, selTop, selRight, selLeft);
}

void ShowTrainTypesDialog(QWidget* owner) {
    if (!FormEditTrainTypes)
        FormEditTrainTypes = new TFormEditTrainTypes(owner);
    kvx::ui().ExecDialog(*FormEditTrainTypes);
}

QString AskDestinationForMarkedCars() {
    if (!FormManyDest)
        return {};
    kvx::ui().ExecDialog(*FormManyDest);
    return FormManyDest->ManyDestResult;
}

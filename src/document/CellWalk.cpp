// The document side of the cell operations: the walk to the model objects
// under a cell, the cell-text clipboard, and the hooks through which the
// controller reaches the cell editors (dialogs the shell makes and sets).

#include "document/CellWalk.h"

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/Exception.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace kvxcells {
namespace {

// The caption of the main window's active page, trimmed like a track name.
QString ActiveCaption(const TVLMain& controller) {
    kvx::PageControl* pages = controller.TrackPageControl();
    if (!pages || pages->ActivePageIndex() < 0)
        return {};
    return TVLDataToGrid::Trim(pages->Caption(pages->ActivePageIndex()));
}

// The tracks named as the active page, in list order. The walk keeps its
// own position, so nothing of the controller or the tracks changes.
template <class Visit> void ForEachActiveTrack(const TVLMain& controller, Visit visit) {
    const QString caption = ActiveCaption(controller);
    TrackList* tracks = controller.Station().Tracks.get();
    if (!tracks || caption.isEmpty())
        return;
    for (const auto& track : *tracks) {
        if (TVLDataToGrid::Trim(track->No) == caption && !visit(*track))
            return;
    }
}

// The clipboard modes of a block: copy keeps a copy of the train, cut also
// empties the block, paste takes the held block when it is of this column's
// kind; cut and paste redraw the row.
void ClipboardStep(TVLMain& controller, int mode, kvx::StringGrid* grid, TVLTrain& train, int row, int col,
                   void (*clear)(TVLTrain&), void (*take)(TVLTrain&, const TVLTrain&)) {
    if (mode == TVLMain::CopyCellBlock || mode == TVLMain::CutCellBlock) {
        controller.CellTextKind = col;
        controller.CellTextTrain = std::make_unique<TVLTrain>(train);
        if (mode == TVLMain::CopyCellBlock)
            return;
        clear(train);
    } else if (col == controller.CellTextKind && controller.CellTextTrain) {
        take(train, *controller.CellTextTrain);
    }
    controller.RefreshTrainRow(grid, &train, row);
}

// The clipboard step for the train at the row; a failure is logged under
// the exchange the block belongs to.
bool BlockClipboard(TVLMain& controller, int mode, kvx::StringGrid* grid, int row, int col,
                    const char* method, void (*clear)(TVLTrain&), void (*take)(TVLTrain&, const TVLTrain&)) {
    if (mode != TVLMain::CopyCellBlock && mode != TVLMain::PasteCellBlock && mode != TVLMain::CutCellBlock)
        return true;
    try {
        ForEachTrainAtRow(controller, row, [&](TVLTrain& train) {
            ClipboardStep(controller, mode, grid, train, row, col, clear, take);
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        controller.ExchangeFailed(mode, method, __LINE__, e);
        return false;
    }
}

} // namespace

void ForEachTrainAtRow(const TVLMain& controller, int row, const std::function<bool(TVLTrain&)>& visit) {
    ForEachActiveTrack(controller, [&](TVLTrack& track) {
        for (const auto& train : track.Trains) {
            if (train->GridRow == row)
                return visit(*train);
        }
        return true;
    });
}

void ForEachItemAtCell(const TVLMain& controller, int row, int col,
                       const std::function<bool(TVLTrain&, TVLWaggon&)>& visit) {
    ForEachActiveTrack(controller, [&](TVLTrack& track) {
        for (const auto& train : track.Trains) {
            for (const auto& item : train->Waggons) {
                if (item->GridRow == row && item->GridCol == col && !visit(*train, *item))
                    return false;
            }
        }
        return true;
    });
}

bool RefersBlockClipboard(TVLMain& controller, int mode, kvx::StringGrid* grid, int row, int col) {
    return BlockClipboard(
        controller, mode, grid, row, col, "TVLMain::TransferRefers",
        [](TVLTrain& t) {
            t.SetName(QString());
            t.SetAnno(QString());
            t.SetAnnoRawData(QString());
        },
        [](TVLTrain& t, const TVLTrain& held) {
            t.SetName(held.Name);
            t.SetAnno(held.Anno);
            t.SetAnnoRawData(held.AnnoRawData);
        });
}

bool DestinationBlockClipboard(TVLMain& controller, int mode, kvx::StringGrid* grid, int row, int col) {
    return BlockClipboard(
        controller, mode, grid, row, col, "TVLMain::TransferDestination",
        [](TVLTrain& t) {
            t.SetDest(QString());
            t.DestVia.clear();
            t.SecondDestination = false;
            t.ThirdFourthDestination = false;
        },
        [](TVLTrain& t, const TVLTrain& held) {
            t.SetDest(held.Dest);
            t.DestVia = held.DestVia;
            t.SecondDestination = held.SecondDestination;
            t.ThirdFourthDestination = held.ThirdFourthDestination;
        });
}

} // namespace kvxcells

void TVLMain::ExchangeFailed(int mode, const char* method, int line, const std::exception& e) {
    VLErrorManagement::Log(this, VLErrorManagement::UnitLine(QStringLiteral("Code\\ClassMain"), line),
                           QString::fromLatin1(method), &e);
    // An OK that wrote nothing must not pass for one that did.
    if (mode == DialogToModel)
        kvx::ui().Error(QStringLiteral("Die Eingabe wurde nicht übernommen.\n\n") + kvx::UserMessage(e));
}

bool TVLMain::CellTextClipboard(int row, int col, int action, kvx::PageControl* pageControl) {
    try {
        if (!pageControl || pageControl->ActivePageIndex() < 0 ||
            pageControl->Caption(pageControl->ActivePageIndex()) == kOrderPage)
            return true;
        kvx::StringGrid* grid = ActiveGrid(pageControl);
        if (col == 3) {
            if (action == CellTextCopy)
                return kvxcells::RefersBlockClipboard(*this, CopyCellBlock, grid, row, col);
            if (action == CellTextCut)
                return kvxcells::RefersBlockClipboard(*this, CutCellBlock, grid, row, col);
            if (action == CellTextPaste && CellTextKind == 3)
                return kvxcells::RefersBlockClipboard(*this, PasteCellBlock, grid, row, col);
        } else if (col == 5) {
            if (action == CellTextCopy)
                return kvxcells::DestinationBlockClipboard(*this, CopyCellBlock, grid, row, col);
            if (action == CellTextCut)
                return kvxcells::DestinationBlockClipboard(*this, CutCellBlock, grid, row, col);
            if (action == CellTextPaste && CellTextKind == 5)
                return kvxcells::DestinationBlockClipboard(*this, PasteCellBlock, grid, row, col);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::CellTextClipboard", &e);
        return false;
    }
}

#pragma once

#include <QString>

#include <memory>

class QWidget;
class TFormCellImage;
class TFormChangeDateTime;
class TFormEditDestStation;
class TFormEditTrainTypes;
class TFormEditWagon;
class TFormManyDest;
class TFormRefers;
class TFormTrainHead;
class TFormZuggattung_ZugNr;
class TFrameDateChange;
class TVLMain;
namespace kvx {
class PageControl;
}

// The cell editors of a main window (time, train numbers, remarks,
// destination, head, picture, car), the destination box for marked cars and
// the date picker of the remark editor: made together with the window as
// owner and its page control, kept between uses and freed with this object.
// The controller opens the editor of a new car and asks the destination of
// marked cars through the hooks set here on it; they are cleared again when
// this object goes.
class TCellEditors {
public:
    TCellEditors(QWidget* owner, kvx::PageControl* pageControl, TVLMain& controller);
    ~TCellEditors();
    TCellEditors(const TCellEditors&) = delete;
    TCellEditors& operator=(const TCellEditors&) = delete;

    TVLMain& Controller() const { return controller_; }

    TFormChangeDateTime* FormChangeDateTime() const { return changeDateTime_.get(); }
    TFormZuggattung_ZugNr* FormZuggattung_ZugNr() const { return trainNumbers_.get(); }
    TFormTrainHead* FormTrainHead() const { return trainHead_.get(); }
    TFormCellImage* FormCellImage() const { return cellImage_.get(); }
    TFormRefers* FormRefers() const { return refers_.get(); }
    TFormEditDestStation* FormEditDestStation() const { return destination_.get(); }
    TFormEditWagon* FormEditWagon() const { return wagon_.get(); }
    TFormManyDest* FormManyDest() const { return manyDest_.get(); }
    TFrameDateChange* FrameDateChange() const { return dateChange_.get(); }

    // Opens the editor of a cell of the active page: the dialog of the
    // cell's column or formation item, or with ImageMode the picture dialog;
    // on the order sheet the showcase-row or order-number dialog, made for
    // the use and freed after. False when the dialog was cancelled or the
    // cell opens nothing that can fail.
    bool EditCell(int row, int col, bool ImageMode, kvx::PageControl* pageControl);

    // "Markierte Wagen bearbeiten": a common destination, length and picture
    // for the marked cars of one train (the main window's SelTop, SelRight,
    // SelLeft) in the car dialog.
    bool EditMarkedWaggons(kvx::PageControl* pageControl, int& selTop, int& selRight, int& selLeft);

    // The destination for all marked cars: the entry after OK; empty after
    // cancel or for an empty entry.
    QString AskDestinationForMarkedCars();

    // "Zuggatungen bearbeiten": the train categories dialog, made on first
    // use and kept.
    void ShowTrainTypesDialog();

private:
    QWidget* owner_;
    kvx::PageControl* pageControl_;
    TVLMain& controller_;
    std::unique_ptr<TFormChangeDateTime> changeDateTime_;
    std::unique_ptr<TFormZuggattung_ZugNr> trainNumbers_;
    std::unique_ptr<TFormTrainHead> trainHead_;
    std::unique_ptr<TFormCellImage> cellImage_;
    std::unique_ptr<TFormRefers> refers_;
    std::unique_ptr<TFormEditDestStation> destination_;
    std::unique_ptr<TFormEditWagon> wagon_;
    std::unique_ptr<TFormManyDest> manyDest_;
    std::unique_ptr<TFrameDateChange> dateChange_;
    std::unique_ptr<TFormEditTrainTypes> trainTypes_;
};

// "Sort. Piktoramme" and the car dialog's sorting button: the pictogram
// sortings dialog, made for this use and freed afterwards. Without a name
// it opens on the default sorting.
void ShowSortPictogramsDialog(TVLMain& controller, QWidget* owner, const QString& letters = {},
                              const QString& sortingName = {});

#pragma once

#include <QString>

class QWidget;
class TVLMain;
namespace kvx {
class PageControl;
}

// Makes the cell editors of the run (time, train numbers, remarks,
// destination, head, picture, car) and the destination box for marked
// cars once, owned by the main window, with its controller and page
// control; a second call makes nothing new. The controller opens them
// through the hooks set here on it.
void CreateCellEditors(QWidget* owner, kvx::PageControl* pageControl, TVLMain& controller);

// "Sort. Piktoramme" and the car dialog's sorting button: the pictogram
// sortings dialog, made for this use and freed afterwards. Without a name
// it opens on the default sorting.
void ShowSortPictogramsDialog(TVLMain& controller, QWidget* owner, const QString& letters = {},
                              const QString& sortingName = {});

// "Markierte Wagen bearbeiten": a common destination, length and picture for
// the marked cars of one train (the main window's SelTop, SelRight, SelLeft).
bool EditMarkedWaggons(TVLMain& controller, kvx::PageControl* pageControl, int& selTop, int& selRight,
                       int& selLeft);

// "Zuggatungen bearbeiten": the train categories dialog, made on first use
// and kept for the run.
void ShowTrainTypesDialog(TVLMain& controller, QWidget* owner);

// The destination for all marked cars ("FormManyDest", made by
// CreateCellEditors): the entry after OK; empty after cancel or for an
// empty entry.
QString AskDestinationForMarkedCars();

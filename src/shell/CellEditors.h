#pragma once

class QWidget;
namespace kvx {
class PageControl;
}

// Makes the cell editors of the run (time, train numbers, remarks,
// destination, head, picture, car) once, owned by the main window, with its
// page control; a second call makes nothing new.
void CreateCellEditors(QWidget* owner, kvx::PageControl* pageControl);

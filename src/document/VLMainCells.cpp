#include "document/VLMain.h"

// The cell dialogs are not part of the program yet: a cell opens nothing.
bool TVLMain::EditCell(int, int, bool, kvx::PageControl*) {
    return true;
}

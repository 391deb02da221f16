#pragma once

#include <QString>

class QDialog;
class TVLMain;

namespace kvxshell {

// "Title" + the controller's version text, trimmed: the caption of a cell dialog.
QString CellDialogCaption(const QString& title, const TVLMain& controller);
// Tool window centred on the screen, as the cell dialogs appear.
void MakeToolDialog(QDialog* dialog);

} // namespace kvxshell

#include "shell/CellDialogSupport.h"

#include <QDialog>

#include "document/VLMain.h"

namespace kvxshell {

QString CellDialogCaption(const QString& title, const TVLMain& controller) {
    return (title + controller.VersionText).trimmed();
}

void MakeToolDialog(QDialog* dialog) {
    dialog->setWindowFlag(Qt::Tool);
    dialog->setModal(true);
}

} // namespace kvxshell

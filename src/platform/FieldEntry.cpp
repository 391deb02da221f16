#include "platform/FieldEntry.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "platform/Ui.h"

namespace kvx {

bool LeavesTheField(const QEvent& event) {
    if (event.type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void RefuseEntry(QLineEdit& field, const QString& warning) {
    ui().Warning(warning);
    field.setModified(true);
    // Not inside the focus change that is still running: the control that
    // takes the focus gets it first, then the field takes it back.
    QPointer<QLineEdit> refused(&field);
    QTimer::singleShot(0, &field, [refused] {
        if (!refused || !refused->isVisible())
            return;
        refused->setFocus(Qt::OtherFocusReason);
        refused->selectAll();
    });
}

} // namespace kvx

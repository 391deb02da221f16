#pragma once

#include <QString>

class QEvent;
class QLineEdit;

namespace kvx {

// True for a focus-out event by which the user leaves a field for another
// control of its window (Tab, Enter, a click): not when only the window loses
// the focus (another window, a box, a menu or popup opens), which leaves
// nothing.
bool LeavesTheField(const QEvent& event);

// Refuses what was typed into a field: the warning, the entry kept as typed
// (still marked as edited, so that the next exit checks it again) and the
// focus back in the field with its text selected. The focus returns once the
// focus change that left the field has ended.
void RefuseEntry(QLineEdit& field, const QString& warning);

} // namespace kvx

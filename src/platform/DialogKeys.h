#pragma once

#include <functional>
#include <vector>

class QCoreApplication;
class QDialog;
class QWidget;

namespace kvx {

// A field whose Enter key runs an action of its own (as "Enter in the time
// edit acts as OK").
struct EnterAction {
    QWidget* field;
    std::function<void()> action;
};

// Return and keypad Enter on the push button or tool button of a dialog
// that has the focus press that button, as Space does, in every dialog of
// the application: whether the button is a default one or not, the key
// does what the focus shows. Installed once, by the application object.
void PressFocusedButtonsOnEnter(QCoreApplication& application);

// Enter in a dialog does what the control with the focus needs and never
// closes the dialog unasked: on a push button it presses that button (the
// rule above); in a field with an Enter action it runs that action; in
// another one-line field (edit, spin box, drop-down list, check box) it goes
// on to the next field in the order of Tab, past the buttons, unless the
// form names a default button, which it then presses; in lists, trees and
// memos it does only what the control itself does. No push button becomes
// the default by having had the focus. Escape stays cancel.
void KeepEnterInFields(QDialog* dialog, std::vector<EnterAction> actions = {});

} // namespace kvx

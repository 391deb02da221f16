#include "platform/DialogKeys.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace kvx {

namespace {

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool IsButton(const QObject* object) {
    return qobject_cast<const QPushButton*>(object) || qobject_cast<const QToolButton*>(object);
}

void Press(QAbstractButton* button) {
    if (button->isEnabled() && button->isVisible())
        button->click();
}

// Enter that reaches a button of a dialog (the key goes to the control with
// the focus) presses it. Qt's own push buttons take Enter only as default
// buttons and would otherwise hand it to the dialog, which presses its
// default button instead of the one the focus shows.
class ButtonEnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !IsButton(watched) || !IsEnter(event))
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (!qobject_cast<QDialog*>(button->window()))
            return false;
        Press(button);
        return true;
    }
};

// Enter that reaches a field with an action runs it; Enter that no control
// took reaches the dialog and is decided here, before the dialog would press
// its default button.
class EnterFilter : public QObject {
public:
    EnterFilter(QDialog* dialog, std::vector<EnterAction> actions)
        : QObject(dialog), dialog_(dialog), actions_(std::move(actions)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsEnter(event))
            return QObject::eventFilter(watched, event);
        if (watched != dialog_)
            return RunAction(watched);
        if (!dialog_->isVisible())
            return true;
        QWidget* focus = dialog_->focusWidget();
        // On the form itself the dialog decides.
        if (!focus || focus == dialog_)
            return false;
        // The inner edit of a spin box or an editable drop-down list counts
        // as that control.
        while (focus->parentWidget() && focus->parentWidget() != dialog_ &&
               (qobject_cast<QAbstractSpinBox*>(focus->parentWidget()) ||
                qobject_cast<QComboBox*>(focus->parentWidget())))
            focus = focus->parentWidget();
        if (RunAction(focus))
            return true;
        // Enter that reached the form while a button has the focus.
        if (IsButton(focus)) {
            Press(static_cast<QAbstractButton*>(focus));
            return true;
        }
        if (!IsField(focus) || qobject_cast<QPlainTextEdit*>(focus))
            return true;
        for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible()) {
                if (button->isEnabled())
                    button->click();
                return true;
            }
        }
        // On to the next field in the order of Tab, past the buttons.
        for (QWidget* next = focus->nextInFocusChain(); next && next != focus;
             next = next->nextInFocusChain()) {
            if (next->window() == dialog_ && IsField(next) && next->isVisible() && next->isEnabled() &&
                (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    // A control that holds a value the user types or picks.
    static bool IsField(const QWidget* w) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            return !edit->isReadOnly();
        return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w);
    }
    bool RunAction(QObject* field) {
        for (const EnterAction& entry : actions_) {
            if (entry.field == field) {
                entry.action();
                return true;
            }
        }
        return false;
    }

    QDialog* dialog_;
    std::vector<EnterAction> actions_;
};

} // namespace

void PressFocusedButtonsOnEnter(QCoreApplication& application) {
    application.installEventFilter(new ButtonEnterFilter(&application));
}

void KeepEnterInFields(QDialog* dialog, std::vector<EnterAction> actions) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    auto* filter = new EnterFilter(dialog, actions);
    for (const EnterAction& entry : actions)
        entry.field->installEventFilter(filter);
    dialog->installEventFilter(filter);
}

} // namespace kvx

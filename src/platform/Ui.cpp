/*
 * Chooses the Ui that answers the program's dialogs and builds its non-virtual helpers on the
 * virtual calls. BusyCursor and ProgressWindow keep a reference to the Ui in use when they are
 * made. A setUi during their life therefore does not redirect them, and that Ui must outlive them.
 */
#include "platform/Ui.h"

#include <utility>

#include "platform/QtUi.h"

namespace kvx {

namespace {

Ui* g_ui = nullptr;

} // namespace

MsgResult Ui::Message(MsgKind kind, const QString& text, MsgButtons buttons, const QString& caption) {
    return ShowMessage(kind, caption.isEmpty() ? DefaultCaption(kind) : caption, text, buttons);
}

QString Ui::DefaultCaption(MsgKind kind) {
    switch (kind) {
    case MsgKind::Error:
        return QStringLiteral("Fehler");
    case MsgKind::Warning:
        return QStringLiteral("Warnung");
    case MsgKind::Information:
        return QStringLiteral("Information");
    case MsgKind::Confirmation:
        return QStringLiteral("Bestätigen");
    }
    return {};
}

Ui& ui() {
    if (g_ui)
        return *g_ui;
    static QtUi qtUi;
    return qtUi;
}

QString WithReason(const QString& message, const QString& reason) {
    return reason.isEmpty() ? message : message + QStringLiteral("\n\n") + reason;
}

Ui* setUi(Ui* ui) {
    return std::exchange(g_ui, ui);
}

// ui_ is declared before previous_ and so is bound first, which the second initializer needs. An
// inner cursor finds true and restores true.
BusyCursor::BusyCursor() : ui_(ui()), previous_(ui_.BusyCursorShown()) {
    ui_.SetBusyCursor(true);
}

BusyCursor::~BusyCursor() {
    ui_.SetBusyCursor(previous_);
}

ProgressWindow::ProgressWindow(const QString& caption, const QString& text)
    : ui_(ui()), caption_(caption), text_(text) {
    ui_.ShowProgress(caption_, text_, 0);
}

ProgressWindow::~ProgressWindow() {
    ui_.EndProgress();
}

void ProgressWindow::Set(int percent) {
    ui_.ShowProgress(caption_, text_, percent);
}

} // namespace kvx

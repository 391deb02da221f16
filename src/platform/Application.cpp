/*
 * Turns exceptions that escape event handlers into error boxes and lets events run during long
 * steps. Both ways of running events pass through one flag, so a handler started by such a turn
 * cannot begin a nested one.
 */
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>

#include "platform/DialogKeys.h"
#include "platform/Exception.h"
#include "platform/Ui.h"

namespace kvx {

namespace {

bool g_processing = false;

void ShowErrorBox(const QString& text) {
    ui().Message(MsgKind::Error, text, MsgButtons::Ok, QGuiApplication::applicationDisplayName());
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    PressFocusedButtonsOnEnter(*this);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
    // An event whose delivery threw is reported to its sender as not handled.
    return false;
}

void Application::ProcessMessages() {
    if (g_processing)
        return;
    g_processing = true;
    // Clears the flag even when processEvents throws; left set, it would turn every later call
    // into a no-op.
    const auto done = qScopeGuard([] { g_processing = false; });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Application::ProcessMessagesThrottled() {
    static QElapsedTimer lastTurn;
    if (lastTurn.isValid() && lastTurn.elapsed() < 50)
        return;
    ProcessMessages();
    // Started after the turn, so the 50 ms count from its end: a turn that took 80 ms is still
    // followed by a pause.
    lastTurn.start();
}

bool Application::ProcessingMessages() {
    return g_processing;
}

void Application::ShowException(const std::exception& e) {
    ShowErrorBox(UserMessage(e));
}

void Application::ShowUnknownException() {
    ShowErrorBox(QStringLiteral("Unbekannter Fehler."));
}

} // namespace kvx

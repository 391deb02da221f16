#pragma once

#include <QApplication>

#include <exception>

namespace kvx {

// The application object. No exception crosses the Qt event loop: notify
// catches every one and shows the standard error box, and the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Lets pending events run in the middle of a long step, as the program
    // does after every item of such steps. User input is held back until the
    // step is over: a click that deleted what the step works on would pull
    // the ground from under it. A call while one runs returns at once.
    static void ProcessMessages();
    static bool ProcessingMessages();

    // The standard error box: the exception's message, caption = the
    // application's name. Also for code that catches at the top (main).
    static void ShowException(const std::exception& e);
    static void ShowUnknownException();
};

} // namespace kvx

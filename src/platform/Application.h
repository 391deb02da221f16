#pragma once

#include <QApplication>

#include <exception>
#include <functional>
#include <utility>

namespace kvx {

// The application object. No exception crosses the Qt event loop: notify
// catches every one and shows the standard error box, and the program goes on.
// An exception that reaches notify has unwound through Qt's own frames on
// its way, which are not exception-safe and lose what they hold (the event
// being delivered, its points, their guards); handlers that Qt calls for the
// user's commands are therefore connected through Guarded, which stops the
// exception right where it left our code.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Lets pending events run in the middle of a long step, as the program
    // does after every item of such steps. User input is held back until the
    // step is over: a click that deleted what the step works on would pull
    // the ground from under it. A call while one runs returns at once.
    // Timers, paints and queued calls do run, so never from a destructor or
    // in the middle of writing or reading a file: they would meet an object
    // half destroyed or a document half written.
    static void ProcessMessages();
    static bool ProcessingMessages();
    // The same inside loops over thousands of elements (a file read or
    // written node by node): the events run only when the last turn was
    // ~50 ms ago, so the window stays responsive while the loop costs no
    // more than the work itself.
    static void ProcessMessagesThrottled();

    // The standard error box: the exception's message, caption = the
    // application's name. Also for code that catches at the top (main).
    static void ShowException(const std::exception& e);
    static void ShowUnknownException();
};

// A handler for connect() that shows an exception escaping the handler in
// the standard error box, before it can unwind into Qt:
//   connect(action, &QAction::triggered, this, kvx::Guarded(this, &TMainForm::SaveXMLDataExecute));
//   connect(view, &StringGridView::cellSelected, this, kvx::Guarded([this](int col, int row) { ... }));
// It takes the arguments the handler takes, so Qt passes the signal's as it
// would to the handler itself.
template <typename Handler> auto Guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&... args)
               -> decltype(std::invoke(std::declval<Handler&>(), std::forward<decltype(args)>(args)...),
                           void()) {
        try {
            std::invoke(handler, std::forward<decltype(args)>(args)...);
        } catch (const std::exception& e) {
            Application::ShowException(e);
        } catch (...) {
            Application::ShowUnknownException();
        }
    };
}

// A member function without arguments of an object as a guarded handler.
template <typename Object, typename Method> auto Guarded(Object* object, Method method) {
    return Guarded([object, method] { (object->*method)(); });
}

} // namespace kvx

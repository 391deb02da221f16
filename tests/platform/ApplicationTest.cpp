#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <vector>

#include "common/TestSupport.h"
#include "platform/Application.h"
#include "platform/Exception.h"

using ::testing::ElementsAre;

namespace {

// Runs the event loop until the queued steps are done.
void RunQueued(std::function<void()> last) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        last();
        loop.quit();
    });
    loop.exec();
}

void Click(QPushButton& button) {
    const QPointF at(button.width() / 2.0, button.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &release);
}

} // namespace

TEST(Application, TestsRunInTheProgramsApplicationObject) {
    EXPECT_NE(qobject_cast<kvx::Application*>(QCoreApplication::instance()), nullptr);
}

TEST(Application, AnExceptionInAHandlerBecomesOneErrorBoxAndTheProgramGoesOn) {
    kvxtest::Sandbox sandbox;
    bool afterwards = false;
    QTimer::singleShot(
        0, [] { throw kvx::ConvertError(QStringLiteral("'abc' ist kein gültiger Gleitkommawert")); });
    QTimer::singleShot(0, [] { throw std::runtime_error("Speicher voll"); });
    QTimer::singleShot(0, [] { throw 42; });
    RunQueued([&] { afterwards = true; });
    EXPECT_TRUE(afterwards);
    EXPECT_THAT(sandbox.Ui().BoxLog(),
                ElementsAre("Error/Ok: 'abc' ist kein gültiger Gleitkommawert", "Error/Ok: Speicher voll",
                            "Error/Ok: Unbekannter Fehler."));
    EXPECT_EQ(sandbox.Ui().Boxes()[0].caption, QGuiApplication::applicationDisplayName());
}

// The program connects the handlers of the user's commands through Guarded:
// the exception becomes the standard error box where it leaves the handler,
// before it could unwind through Qt's event delivery (which would lose the
// event's data on the way, as the sanitizer run shows).
TEST(Application, AButtonWhoseHandlerThrewStillWorks) {
    kvxtest::Sandbox sandbox;
    QPushButton button(QStringLiteral("Speichern"));
    button.resize(100, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, kvx::Guarded([&] {
        if (++clicks == 1)
            throw kvx::FileError(QStringLiteral("Die Datei \"x\" kann nicht geschrieben werden."));
    }));
    Click(button);
    EXPECT_THAT(sandbox.Ui().BoxTexts(), ElementsAre("Die Datei \"x\" kann nicht geschrieben werden."));
    Click(button);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(sandbox.Ui().Boxes().size(), 1u);
}

// A guarded handler takes the signal's arguments as the handler itself
// would, and an exception of any kind gives the one standard box.
TEST(Application, GuardedHandlersTakeTheSignalsArguments) {
    kvxtest::Sandbox sandbox;
    QPushButton button(QStringLiteral("Markieren"));
    button.setCheckable(true);
    std::vector<bool> seen;
    QObject::connect(&button, &QPushButton::toggled, &button, kvx::Guarded([&](bool checked) {
        seen.push_back(checked);
        if (checked)
            throw std::runtime_error("Speicher voll");
        throw 42;
    }));
    button.toggle();
    button.toggle();
    EXPECT_EQ(seen, std::vector<bool>({true, false}));
    EXPECT_THAT(sandbox.Ui().BoxLog(),
                ElementsAre("Error/Ok: Speicher voll", "Error/Ok: Unbekannter Fehler."));
}

TEST(Application, ProcessMessagesRunsPendingEvents) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QMetaObject::invokeMethod(
        qApp, [&] { EXPECT_TRUE(kvx::Application::ProcessingMessages()); }, Qt::QueuedConnection);
    kvx::Application::ProcessMessages();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(kvx::Application::ProcessingMessages());
}

// Loops over thousands of elements let messages run at most every 50 ms:
// after a pause the pending events run, and a loop that asks again at once
// goes on without them.
TEST(Application, ThrottledProcessMessagesRunsEventsAfterAPauseOnly) {
    int runs = 0;
    QThread::msleep(60);
    QTimer::singleShot(0, [&] { ++runs; });
    kvx::Application::ProcessMessagesThrottled();
    EXPECT_EQ(runs, 1);
    QTimer::singleShot(0, [&] { ++runs; });
    kvx::Application::ProcessMessagesThrottled();
    EXPECT_EQ(runs, 1) << "right after a turn the events wait";
    QThread::msleep(60);
    kvx::Application::ProcessMessagesThrottled();
    EXPECT_EQ(runs, 2);
}

TEST(Application, ProcessMessagesInsideProcessMessagesReturnsAtOnce) {
    // A step handled while messages run lets messages run again (as every
    // error-log entry does) and queues more work. Without the guard the
    // handlers would nest ever deeper inside each other.
    int depth = 0;
    int maxDepth = 0;
    int runs = 0;
    std::function<void()> step;
    step = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (++runs < 6) {
            QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
            kvx::Application::ProcessMessages();
        }
        --depth;
    };
    QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    for (int i = 0; i < 100 && runs < 6; ++i)
        kvx::Application::ProcessMessages();
    EXPECT_EQ(runs, 6);
    EXPECT_EQ(maxDepth, 1);
}

TEST(Application, AnExceptionDuringProcessMessagesIsShownAndTheGuardReleased) {
    kvxtest::Sandbox sandbox;
    QMetaObject::invokeMethod(
        qApp, [] { throw kvx::Exception(QStringLiteral("Fehler im Schritt")); }, Qt::QueuedConnection);
    kvx::Application::ProcessMessages();
    EXPECT_FALSE(kvx::Application::ProcessingMessages());
    EXPECT_THAT(sandbox.Ui().BoxTexts(), ElementsAre("Fehler im Schritt"));
}

TEST(Exception, ClassNamesAndMessagesForTheLog) {
    const kvx::Exception base(QStringLiteral("Exception nicht übergeben"));
    EXPECT_EQ(base.ClassName(), QStringLiteral("Exception"));
    EXPECT_EQ(base.Message(), QStringLiteral("Exception nicht übergeben"));
    EXPECT_STREQ(base.what(), "Exception nicht übergeben");
    EXPECT_EQ(kvx::ExceptionClassName(kvx::IniFileError(QStringLiteral("x"))),
              QStringLiteral("IniFileError"));
    EXPECT_EQ(kvx::ExceptionClassName(kvx::FileError(QStringLiteral("x"))), QStringLiteral("FileError"));
    EXPECT_EQ(kvx::ExceptionClassName(std::runtime_error("y")), QStringLiteral("std::runtime_error"));
    EXPECT_EQ(kvx::ExceptionMessage(std::runtime_error("Grüße")), QStringLiteral("Grüße"));
    EXPECT_EQ(kvx::ExceptionMessage(kvx::ConvertError(QStringLiteral("ä"))), QStringLiteral("ä"));
    // An ini file error is a file error: handlers for files catch both.
    EXPECT_THROW(throw kvx::IniFileError(QStringLiteral("x")), kvx::FileError);
}

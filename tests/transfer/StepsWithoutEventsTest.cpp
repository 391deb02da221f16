#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <functional>

#include "TransferTestSupport.h"
#include "transfer/StationExport.h"

namespace {

using kvxtest::TransferTest;

class StepsWithoutEventsTest : public TransferTest {};

} // namespace

// Saving, opening, the station export, an error-log entry and freeing the
// order header or the showcases run no event of their own: a timer or queued call handled in
// the middle would find the document half written, half replaced or its
// objects half destroyed (a queued "free the showcases" in the middle of a
// save pulls the list from under the writer). The events posted before the
// step wait until the event loop runs again.
TEST_F(StepsWithoutEventsTest, TimersAndQueuedCallsWaitUntilTheStepIsOver) {
    struct Case {
        const char* step;
        std::function<void()> prepare;
        std::function<bool()> run;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"saving the station", nothing, [this] { return SaveFile(Path("save.xml")); }},
        // The open document's order header with its rows and its showcases
        // are freed when the file read takes their place.
        {"opening a file over the open station", [this] { ASSERT_TRUE(SaveFile(Path("open.xml"))); },
         [this] { return OpenFile(Path("open.xml")); }},
        // Saved first, as before every order: the export needs every train's time.
        // A showcase colour that is no colour costs an error-log entry in
        // the middle of the read.
        {"opening a file whose showcase colour is unreadable",
         [this] {
             ASSERT_TRUE(SaveFile(Path("colour.xml")));
             QByteArray bytes = sandbox.ReadFile(Path("colour.xml"));
             ASSERT_TRUE(bytes.contains("<PositionLineColor>clNavy</PositionLineColor>"));
             bytes.replace("<PositionLineColor>clNavy</PositionLineColor>",
                           "<PositionLineColor>Blassgrau</PositionLineColor>");
             sandbox.WriteFile("colour.xml", bytes);
         },
         [this] {
             const bool opened = OpenFile(Path("colour.xml"));
             const QStringList logs =
                 QDir(sandbox.ProgramFolder()).entryList({QStringLiteral("ERROR_*.log")}, QDir::Files);
             EXPECT_EQ(logs.size(), 1) << "the unreadable colour is logged";
             return opened;
         }},
        {"writing the station export", [this] { ASSERT_TRUE(SaveFile(Path("ordered.xml"))); },
         [this] {
             QString error;
             const bool written = ExportStationXml(Station(), Path("Freigabe/export.xml"), &error);
             EXPECT_EQ(error, QString());
             return written;
         }},
        {"freeing the order header with its rows", nothing,
         [this] {
             Station().OrderHeader.reset();
             return true;
         }},
        {"freeing the showcases", nothing,
         [this] {
             Station().FreeVitrineList();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ClearDocument();
        BuildRichDocument();
        ASSERT_FALSE(Station().OrderHeader->Rows.empty());
        ASSERT_FALSE(Station().VitrineList.isEmpty());
        c.prepare();
        QCoreApplication::processEvents();

        bool timerRan = false;
        bool callRan = false;
        QTimer::singleShot(0, qApp, [&] { timerRan = true; });
        QMetaObject::invokeMethod(
            qApp, [&] { callRan = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(c.run()) << Ui().BoxLog().join('\n').toStdString();
        EXPECT_FALSE(timerRan);
        EXPECT_FALSE(callRan);

        QCoreApplication::processEvents();
        EXPECT_TRUE(timerRan);
        EXPECT_TRUE(callRan);
    }
}

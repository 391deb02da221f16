// A save that does not reach the disk says so, in a German box that names
// the chosen file and the reason, keeps the file that was there, and every
// caller acts on it: the window stays open, the order stops, the status bar
// keeps the file it showed.

#include <QFileInfo>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

const QString kKept = QStringLiteral("Die bisherige Datei ist unverändert.");

QString Failed(const QString& file, const QString& reason, const QString& end) {
    return QStringLiteral(
               "Error/Ok: Die Transferdaten wurden nicht in der Datei \"%1\" gespeichert.\n\n%2\n\n%3")
        .arg(file, reason, end);
}

// Why a file was not written: a folder of its name stands in the way.
QString FolderInTheWay(const QString& file) {
    return QStringLiteral(
               "Die Datei \"%1\" kann nicht geschrieben werden. Unter diesem Namen gibt es bereits "
               "einen Ordner.")
        .arg(file);
}

} // namespace

// The chosen file cannot take the new content: a folder of that name, or a
// folder that does not exist. The backup was written; the box says why the
// chosen file was not.
TEST_F(ShellTest, AFailedReplaceOfTheChosenFileSaysWhereAndWhy) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    const QString status = form->PanelText(0);

    const QString folder = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml");
    QDir().mkpath(folder);
    Ui().AnswerPath(folder).Answer(kvx::MsgResult::Yes);
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(Ui().BoxLog().last(), Failed(folder, FolderInTheWay(folder), kKept));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString nowhere = sandbox.ProgramFolder() + QStringLiteral("Fehlt/Mainz.xml");
    Ui().Clear();
    Ui().AnswerPath(nowhere);
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({Failed(nowhere,
                                  QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden. Der Ordner "
                                                 "\"%2\" existiert nicht.")
                                      .arg(nowhere, sandbox.ProgramFolder() + QStringLiteral("Fehlt")),
                                  QStringLiteral("Die Datei wurde nicht angelegt."))}));
    EXPECT_EQ(form->PanelText(0), status) << "the status bar names no file that was not written";
}

// Closing: a save that failed keeps the window open with the document.
// Ordering: it stops the order.
TEST_F(ShellTest, CallersStopWhenTheSaveFailed) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    const QString folder = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml");
    QDir().mkpath(folder);

    Ui().Answer(kvx::MsgResult::Yes).AnswerPath(folder).Answer(kvx::MsgResult::Yes);
    EXPECT_FALSE(form->FormClose());
    EXPECT_TRUE(Ui().BoxLog().last().startsWith(QStringLiteral("Error/Ok: Die Transferdaten wurden nicht")));
    EXPECT_EQ(document.TrackCount(), 2);

    Ui().Clear();
    Ui().Answer(kvx::MsgResult::Yes).AnswerPath(folder).Answer(kvx::MsgResult::Yes);
    form->Bestellen1Click();
    EXPECT_EQ(Ui().BoxLog().last(), QStringLiteral("Error/Ok: Sie haben die Änderungen nicht gespeichert. "
                                                   "Die Bestellung wird abgebrochen."));
    EXPECT_FALSE(document.calls.contains(QStringLiteral("order wizard")));
}

// The save action of the menu: an exception from the writer becomes the
// standard error box at the handler (no exception crosses Qt's delivery of
// the click), and the document stays open.
TEST_F(ShellTest, AnExceptionOfTheSaveActionBecomesOneBox) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    document.writeThrows = true;
    Ui().AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml"));
    Find(QStringLiteral("menuItemSaveKVX"))->trigger();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral("Error/Ok: Der Datenträger ist voll.")}));
    EXPECT_EQ(document.TrackCount(), 2);
}

// With the program's own writer: the backup in TMP cannot be written (a
// folder holds its name), so the chosen file is never touched.
class SaveFailureModelTest : public ShellTest {
protected:
    void TearDown() override { ShellTest::TearDown(); }
};

TEST_F(SaveFailureModelTest, AFailedBackupSaysWhichFileAndWhyAndTouchesNothing) {
    WriteProgramFolder();
    form = std::make_unique<TMainForm>();
    ASSERT_FALSE(form->StartupFailed());
    Station().NewTrackList();
    auto track = std::make_unique<TVLTrack>();
    track->No = QStringLiteral("Gleis 1");
    Station().Tracks->insert(Station().Tracks->begin(), std::move(track));
    Station().OrderHeader = std::make_unique<TVLShowCase>();
    Station().OrderHeader->StationName = QStringLiteral("Mainz Hbf");
    Station().OrderHeader->OrderRangeFrom = QStringLiteral("01.01.2024");
    Station().OrderHeader->OrderRangeTo = QStringLiteral("31.12.2030");
    for (const auto& each : *Station().Tracks)
        form->PageControl->AddPage(each->No);
    Ui().Clear();

    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    kvx::Environment::SetClock([when] { return when; });
    const QString backup =
        sandbox.TempFolder() + QStringLiteral("KVX_Backup_XML/Mainz Hbf05_03_2024_14_07_09_Backup.xml");
    QDir().mkpath(backup);
    const QString chosen = sandbox.WriteFile(QStringLiteral("Export/Mainz Hbf.xml"), "alter Plan");
    Ui().AnswerPath(chosen).Answer(kvx::MsgResult::Yes);
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(Ui().BoxLog().last(), Failed(chosen, FolderInTheWay(backup), kKept));
    EXPECT_EQ(sandbox.ReadFile(chosen), QByteArray("alter Plan"));
}

} // namespace kvxtest

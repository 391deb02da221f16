// The main window on its own document's station: track commands, saving and
// opening through the transfer-file code, the online release.

#include <QFileInfo>
#include <QTabBar>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "platform/StringGridView.h"
#include "shell/ShellTestSupport.h"
#include "transfer/VLXML_Handle.h"

namespace kvxtest {
namespace {

// Fixture for tests that build their document in memory instead of importing one. Document() has
// to run first, because it creates the window and the track list; ReadyToSave() then adds what a
// save needs, and TrackNames() and Pages() read the model and the tab row separately, so that a
// test can prove both changed together.
class ModelDocumentTest : public ShellTest {
protected:
    void TearDown() override {
        // The limits are static and outlive the window. A test that lowers them would pass them on
        // to the next one, so each teardown sets the defaults again.
        TVLXML_Handle::SetLimits();
        ShellTest::TearDown();
    }

    // The window's station with these tracks (trains per track) and the
    // pages of it, as the page builder leaves them.
    void Document(const std::vector<std::pair<QString, int>>& tracks) {
        WriteProgramFolder();
        form = std::make_unique<TMainForm>();
        // The new list is not empty: it already holds the train store "Zugspeicher", which the
        // insertion below relies on.
        Station().NewTrackList();
        for (const auto& [name, trains] : tracks) {
            auto track = std::make_unique<TVLTrack>();
            track->No = name;
            for (int i = 0; i < trains; ++i)
                track->Trains.push_back(std::make_unique<TVLTrain>());
            // Inserting before the last element keeps the train store at the end: "Gleis 1" and
            // "Gleis 2" give Gleis 1, Gleis 2, Zugspeicher. On an empty list end() - 1 would be
            // invalid.
            Station().Tracks->insert(Station().Tracks->end() - 1, std::move(track));
        }
        // Pages are added in list order, so a page index equals the track's index here; the page
        // "Vitrinenangabe" comes after the last track.
        for (const auto& track : *Station().Tracks)
            form->PageControl->AddPage(track->No);
        form->PageControl->AddPage(QStringLiteral("Vitrinenangabe"));
    }
    // The schema file beside the program and an order header of Mainz Hbf
    // valid to 2030, as a document that can be saved and opened again has.
    void ReadyToSave(const QString& shortName = {}) {
        // QFile::copy does not overwrite, so a schema already in the program folder would stay as
        // it is.
        QFile::copy(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/wagenstand.xsd"),
                    sandbox.ProgramFolder() + QStringLiteral("wagenstand.xsd"));
        auto header = std::make_unique<TVLShowCase>();
        header->StationName = QStringLiteral("Mainz Hbf");
        header->StationShortName = shortName;
        header->OrderRangeFrom = QStringLiteral("01.01.2024");
        header->OrderRangeTo = QStringLiteral("31.12.2030");
        // The header is owned by the station from here on, and one set earlier is freed by the
        // assignment.
        Station().OrderHeader = std::move(header);
    }
    // Names in list order, the train store included. The track list must exist, as it is used
    // without a check.
    QStringList TrackNames() const {
        QStringList names;
        for (const auto& track : *Station().Tracks)
            names << track->No;
        return names;
    }
    QStringList Pages() const {
        QStringList captions;
        for (int i = 0; i < form->PageControl->PageCount(); ++i)
            captions << form->PageControl->Caption(i);
        return captions;
    }
};

TEST_F(ModelDocumentTest, DeleteTrackRemovesAnEmptyTrackAndItsPage) {
    Document({{QStringLiteral("Gleis 1"), 2}, {QStringLiteral("Gleis 2"), 0}});
    // Page 1 is "Gleis 2", the track without trains; the command works on the page in front.
    form->PageControl->SetActivePageIndex(1);
    // Triggered through the action, not by calling the slot, so the test also needs the action to
    // be connected and enabled: a disabled QAction ignores trigger().
    form->Action(QStringLiteral("DeleteTrack"))->trigger();
    EXPECT_EQ(TrackNames(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher")}));
    EXPECT_EQ(Pages(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher"),
                                    QStringLiteral("Vitrinenangabe")}));
    // With the page in front gone, the page before it takes its place.
    EXPECT_EQ(form->PageControl->ActivePageIndex(), 0);
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ModelDocumentTest, DeleteTrackRefusesATrackWithTrainsAndIgnoresTheSpecialPages) {
    Document({{QStringLiteral("Gleis 1"), 2}});
    form->PageControl->SetActivePageIndex(0);
    form->DeleteTrackExecute();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Information/Ok: Das Gleis kann nicht gelöscht werden, \n"
                                          "da sich darauf noch Züge befinden !")}));
    // With a single track the pages are 0 "Gleis 1", 1 "Zugspeicher" and 2 "Vitrinenangabe".
    for (int page : {1, 2}) { // "Zugspeicher", "Vitrinenangabe"
        form->PageControl->SetActivePageIndex(page);
        form->DeleteTrackExecute();
    }
    // The boxes were not cleared since the refusal, so a count of one means that the two special
    // pages raised none.
    EXPECT_EQ(Ui().Boxes().size(), 1u);
    EXPECT_EQ(TrackNames(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher")}));
    EXPECT_EQ(Pages().size(), 3);
}

TEST_F(ModelDocumentTest, TheWindowSeesTheRenderersDocument) {
    Document({{QStringLiteral("Gleis 1"), 1}});
    Station().OrderHeader = std::make_unique<TVLShowCase>();
    Station().OrderHeader->StationName = QStringLiteral("Mainz Hbf");
    // Two, because the train store counts as a track beside "Gleis 1".
    EXPECT_EQ(form->Document().TrackCount(), 2);
    EXPECT_EQ(form->Document().StationName(), QStringLiteral("Mainz Hbf"));
    // An open document: closing asks.
    EXPECT_FALSE(form->FormClose() && Ui().Boxes().empty());
    // FormClose() is evaluated first in the condition above, so its question is already in the log
    // when it is compared here.
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({QStringLiteral("Confirmation/YesNoCancel: Wollen Sie die aktuellen Daten speichern")}));
}

TEST_F(ModelDocumentTest, SavedDocumentOpensAgainAsTheSameDocument) {
    Document({{QStringLiteral("Gleis 1"), 2}, {QStringLiteral("Gleis 2"), 1}});
    ReadyToSave(QStringLiteral("FMZ"));
    form->show();

    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz Hbf.xml");
    // The answer is queued beforehand because the path dialog opens and ends inside the save call.
    Ui().AnswerPath(file);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
    // The dialog suggests the header's station name, without a folder or an extension.
    EXPECT_EQ(Ui().PathDialogs()[0].request.fileName, QStringLiteral("Mainz Hbf"));
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    EXPECT_EQ(QDir(sandbox.TempFolder() + QStringLiteral("KVX_Backup_XML")).entryList(QDir::Files).size(), 1);

    // Another document is open when the file is opened again.
    Station().NewTrackList();
    // The track list and the header are replaced separately. With the header gone, the name
    // checked below can only come from the file.
    Station().OrderHeader.reset();
    Ui().Clear();
    // No declines saving the open document; the path then answers the file dialog.
    Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
    form->OpenXMLDataExecute();
    EXPECT_EQ(TrackNames(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Gleis 2"),
                                         QStringLiteral("Zugspeicher")}));
    ASSERT_NE(Station().OrderHeader, nullptr);
    EXPECT_EQ(Station().OrderHeader->StationName, QStringLiteral("Mainz Hbf"));
    EXPECT_EQ((*Station().Tracks)[0]->Trains.size(), 2u);
    // Opening a file also moves the import path to that file's folder, with the trailing slash.
    EXPECT_EQ(VLConfigurationData::Instance()->Importpath,
              sandbox.ProgramFolder() + QStringLiteral("Export/"));
}

// Opening a file or importing raw data replaces the document with its
// showcases: those of the document replaced are freed (the sanitizer run
// reports them otherwise), and only the new document's are listed.
TEST_F(ModelDocumentTest, ReplacingTheDocumentFreesItsShowcases) {
    Document({{QStringLiteral("Gleis 1"), 1}});
    ReadyToSave();
    for (const char* name : {"Gleis 1, vor A", "Sammel-KVX"})
        Station().AddToVitrineList(std::make_unique<VLClassVitrineData>(QString::fromUtf8(name)));
    form->show();
    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz Hbf.xml");
    Ui().AnswerPath(file);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();

    // The file holds two showcases of its own; the open document's two go.
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
    form->OpenXMLDataExecute();
    // The open document and the file hold the same two names, so a load that appended instead of
    // replacing would list four.
    EXPECT_EQ(Station().getVitrineNames(),
              QStringList({QStringLiteral("Gleis 1, vor A"), QStringLiteral("Sammel-KVX")}));

    // A raw import starts without showcases.
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No)
        .AnswerPath(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv"));
    form->OpenRawDataExecute();
    // A fresh list holds only the train store, so two or more tracks prove that the import ran.
    // Without this, the empty showcase list below could also come from an import that did nothing.
    EXPECT_GE(Station().Tracks->size(), 2u) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_TRUE(Station().VitrineList.isEmpty());
}

TEST_F(ModelDocumentTest, UnreadableTransferFileKeepsTheDocument) {
    Document({{QStringLiteral("Gleis 1"), 2}});
    QFile::copy(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/wagenstand.xsd"),
                sandbox.ProgramFolder() + QStringLiteral("wagenstand.xsd"));
    const int pages = form->PageControl->PageCount();
    // The text breaks off inside a tag, so it is not well-formed XML.
    const QString damaged = sandbox.WriteFile(QStringLiteral("kaputt.xml"), "<Header><oops");
    Ui().Answer(kvx::MsgResult::No).AnswerPath(damaged);
    form->OpenXMLDataExecute();
    // The failed load says which file and why.
    ASSERT_FALSE(Ui().BoxTexts().isEmpty());
    // The last box is taken because others may come before it, and only its start is compared, as
    // the reader's own reason follows.
    EXPECT_TRUE(Ui().BoxTexts().last().startsWith(
        QStringLiteral("Laden der XML-Daten fehlgeschlagen !\n\nDie Datei \"") + damaged +
        QStringLiteral("\" ist keine lesbare XML-Datei.")))
        << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(TrackNames(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher")}));
    EXPECT_EQ(form->PageControl->PageCount(), pages);
}

// Opening a file of many tracks makes one page per track and moves each
// page once at most to sort them (a page move redraws the whole tab row);
// the empty tracks go, the others stand in the order of their numbers.
TEST_F(ModelDocumentTest, OpeningManyTracksMovesEachPageOnceAtMost) {
    Document({{QStringLiteral("Gleis 1"), 1}});
    ReadyToSave();
    form->show();
    constexpr int kTracks = 40;
    QString tracks;
    QStringList expected;
    // Written from 40 down to 1, so the sorting has the most to do. Odd numbers get a train and
    // stay, even ones are empty and go; prepending leaves the 20 expected names in ascending
    // order.
    for (int n = kTracks; n >= 1; --n) {
        const bool trains = n % 2 == 1;
        tracks += QStringLiteral("<TRACK><No>Gleis %1</No>%2</TRACK>")
                      .arg(n)
                      .arg(trains ? QStringLiteral("<TRAIN><Time>07.00</Time></TRAIN>") : QString());
        if (trains)
            expected.prepend(QStringLiteral("Gleis %1").arg(n));
    }
    // The bytes are Latin-1 to match the encoding that the XML declaration names.
    const QString file =
        sandbox.WriteFile(QStringLiteral("Import/viele.xml"),
                          ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Header><STRUCTUREDATEN_0>" +
                           tracks + "</STRUCTUREDATEN_0></Header>")
                              .toLatin1());
    int created = 0;
    int moves = 0;
    // Connected after Document() has made its own pages, so only those of the opening are counted.
    QObject::connect(form->PageControl, &kvx::PageControl::pageCreated, [&] { ++created; });
    QObject::connect(form->PageControl->tabBar(), &QTabBar::tabMoved, [&] { ++moves; });

    Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
    form->OpenXMLDataExecute();
    // 42 pages: the empty tracks get one too before they are removed, which leaves 22 in the end.
    EXPECT_EQ(created, kTracks + 2) << "a page for each track, the train store and the order sheet";
    // Sorting 40 reversed pages by swapping neighbours would take 40 * 39 / 2 = 780 moves, far
    // over this bound.
    EXPECT_LE(moves, created);
    // In the tab row the order sheet stands before the train store, unlike the order Document()
    // builds.
    EXPECT_EQ(Pages(),
              expected + QStringList({QStringLiteral("Vitrinenangabe"), QStringLiteral("Zugspeicher")}));
    EXPECT_EQ(TrackNames(), expected + QStringList({QStringLiteral("Zugspeicher")}));
}

// A save that the reader could not open again is refused before anything is
// written: the box names the file and the reason, the chosen file and the
// backups of earlier saves stay as they were.
TEST_F(ModelDocumentTest, ASaveBeyondTheLimitsKeepsTheChosenFileAndTheBackups) {
    Document({{QStringLiteral("Gleis 1"), 2}, {QStringLiteral("Gleis 2"), 1}});
    ReadyToSave();
    form->show();
    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz Hbf.xml");
    kvx::Environment::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    Ui().AnswerPath(file);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
    const QByteArray saved = sandbox.ReadFile(file);
    const QDir backups(sandbox.TempFolder() + QStringLiteral("KVX_Backup_XML"));
    const QStringList backupNames = backups.entryList(QDir::Files);
    ASSERT_EQ(backupNames.size(), 1);
    const QByteArray backup = sandbox.ReadFile(backups.filePath(backupNames.front()));

    // Lowered only after the first save, which has to succeed with two tracks. The byte limit
    // keeps its normal value, so the track count alone causes the refusal.
    TVLXML_Handle::SetLimits(TVLXML_Handle::kMaxTransferFileBytes, 1);
    // A later time than the first save's, so a backup named by the clock could not hide behind the
    // first one's name.
    kvx::Environment::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(15, 0, 0)); });
    Ui().Clear();
    Ui().AnswerPath(file).Answer(kvx::MsgResult::Yes);
    EXPECT_FALSE(form->SaveTransferData());
    // Entry 1 is the refusal, after the box answered with Yes; value() gives an empty string if it
    // is missing, so the test fails without a crash. The message counts 2 tracks although the list
    // has 3 entries: the train store is left out.
    EXPECT_EQ(
        Ui().BoxLog().value(1),
        QStringLiteral("Error/Ok: Die Transferdaten wurden nicht in der Datei \"%1\" gespeichert.\n\n"
                       "Die Station hat 2 Gleise; eine Transferdatei kann höchstens 1 Gleise aufnehmen. "
                       "Bitte löschen Sie nicht benötigte Gleise.\n\nDie bisherige Datei ist unverändert.")
            .arg(file));
    EXPECT_TRUE(sandbox.ReadFile(file) == saved);
    // Same names and, below, same bytes: no backup was added, removed or rewritten.
    EXPECT_EQ(backups.entryList(QDir::Files), backupNames);
    EXPECT_TRUE(sandbox.ReadFile(backups.filePath(backupNames.front())) == backup);
}

TEST_F(ModelDocumentTest, OnlineReleaseWritesTheStationFileNamedByCodeAndTime) {
    Document({{QStringLiteral("Gleis 1"), 0}});
    auto header = std::make_unique<TVLShowCase>();
    header->StationShortName = QStringLiteral("FF");
    header->OrderRangeFrom = QStringLiteral("01.03.2017");
    header->OrderRangeTo = QStringLiteral("31.12.2017");
    Station().OrderHeader = std::move(header);
    // The fixed time lies within the header's period and has one-digit parts, so the expected name
    // also checks the padding: 3 March, 14:05:09 becomes 2017-03-03_14-05-09 after the code FF.
    kvx::Environment::SetClock([] { return QDateTime(QDate(2017, 3, 3), QTime(14, 5, 9)); });
    form->ActionKVXCloudUpdateExecute();
    EXPECT_TRUE(
        QFileInfo::exists(sandbox.ProgramFolder() + QStringLiteral("Freigabe/FF_2017-03-03_14-05-09.xml")))
        << QDir(sandbox.ProgramFolder() + QStringLiteral("Freigabe")).entryList().join(", ").toStdString();
    // No answer was queued, and none was needed: the release runs without asking or reporting.
    EXPECT_TRUE(Ui().Boxes().empty());
}

} // namespace
} // namespace kvxtest

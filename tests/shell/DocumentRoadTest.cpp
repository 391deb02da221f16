// The document's file flows in the real main window: import, open, save,
// print, online release, order; and the validity period of the order header.

#include <QFileInfo>
#include <QProgressBar>

#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

// Written the way BoxLog renders a box: its kind, a slash, its buttons, a colon and then the text.
const QString kSaveQuestion =
    QStringLiteral("Confirmation/YesNoCancel: Wollen Sie die aktuellen Daten speichern");

QStringList Captions(const kvx::PageControl& pages) {
    QStringList captions;
    for (int i = 0; i < pages.PageCount(); ++i)
        captions << pages.Caption(i);
    return captions;
}

// The time is captured by value, so the clock stands still: each reading gives this same moment,
// however long the test runs.
void SetClock(const QDateTime& time) {
    kvx::Environment::SetClock([time] { return time; });
}

// --- Import ------------------------------------------------------------------------

TEST_F(ShellTest, ImportBuildsPagesFillsTheStatusBarAndRemembersTheFolder) {
    FakeDocument& document = StartWithDocument();
    form->show();
    // Any value other than 0 would do; it makes the reset by the import visible in the check
    // further down.
    form->SelectedCol = 9;
    const QString file = sandbox.WriteFile(QStringLiteral("Rohdaten/Neu/bahnhof.csv"), "x");
    // Answers are queued before the command runs, because the command opens its dialog and goes on
    // within the same call.
    Ui().AnswerPath(file);
    form->OpenRawDataExecute();

    ASSERT_EQ(Ui().PathDialogs().size(), 1u);
    const kvx::FileDialogRequest& request = Ui().PathDialogs()[0].request;
    EXPECT_EQ(request.folder, sandbox.ProgramFolder() + QStringLiteral("Rohdaten/"));
    EXPECT_EQ(request.fileName, QStringLiteral("*.csv"));
    EXPECT_EQ(request.filter, QStringLiteral("CSV-Datei (*.csv)|*.csv"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("CSV"));
    EXPECT_TRUE(Ui().Boxes().empty()); // no document to save, a valid period
    EXPECT_EQ(form->SelectedCol, 0);

    // The file is read before the old pages are cleared. This order is what lets a failed import
    // leave the open document alone.
    EXPECT_EQ(document.calls, QStringList({QStringLiteral("import ") + file, QStringLiteral("clear pages"),
                                           QStringLiteral("build 1")}));
    // The single track page comes first, followed by the two pages that stand behind the tracks in
    // the other tests as well.
    EXPECT_EQ(Captions(*form->PageControl),
              QStringList({QStringLiteral("ohne Gleisnummer"), QStringLiteral("Zugspeicher"),
                           QStringLiteral("Vitrinenangabe")}));
    EXPECT_EQ(form->PageControl->ActivePageIndex(), 0);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("bahnhof.csv"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Bahnhof: Mainz"));
    EXPECT_EQ(form->PanelText(2), QStringLiteral("Anzahl der Züge: 3"));
    EXPECT_TRUE(
        form->PanelText(3).startsWith(QStringLiteral("Letzte Änderung:   ") +
                                      QFileInfo(file).lastModified().toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_TRUE(form->menuItemSaveKVX->isEnabled());
    // The dialog started in "Rohdaten/", but the folder of the chosen file is what gets
    // remembered, with its closing slash.
    EXPECT_EQ(VLConfigurationData::Instance()->Rawdatapath,
              sandbox.ProgramFolder() + QStringLiteral("Rohdaten/Neu/"));
    EXPECT_FALSE(Ui().BusyCursorShown());
    // The cursor was set once and, by the check above, also taken back.
    EXPECT_EQ(Ui().BusyCursorCount(), 1);
}

TEST_F(ShellTest, FailedImportLeavesTheOpenDocumentAsItWas) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1"), QStringLiteral("Gleis 2")});
    const QStringList pages = Captions(*form->PageControl);
    const QString panel0 = form->PanelText(0);
    const QString rawPath = VLConfigurationData::Instance()->Rawdatapath;

    // Without a next file the fake document fails to read whatever path it is given.
    document.nextFile.reset();
    // No declines saving the open document, which lets the import go on to its file dialog and
    // then to the failing read.
    Ui().Answer(kvx::MsgResult::No).AnswerPath(sandbox.WriteFile(QStringLiteral("kaputt.csv"), "x"));
    form->OpenRawDataExecute();

    EXPECT_EQ(Ui().BoxLog(), QStringList({kSaveQuestion}));
    EXPECT_EQ(Captions(*form->PageControl), pages);
    EXPECT_EQ(document.tracks, QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Gleis 2")}));
    EXPECT_EQ(form->PanelText(0), panel0);
    EXPECT_EQ(VLConfigurationData::Instance()->Rawdatapath, rawPath);
    EXPECT_FALSE(Ui().BusyCursorShown());
}

// "Ja" and the save dialog cancelled: nothing is stored, so nothing may
// replace the document; the import ends without its file dialog. A save
// that stores goes on to it.
TEST_F(ShellTest, ImportWithDocumentGoesOnOnlyAfterASaveThatStored) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    // Only the box gets an answer. With no path queued, the scripted save dialog counts as
    // cancelled.
    Ui().Answer(kvx::MsgResult::Yes); // the save dialog is cancelled
    form->OpenRawDataExecute();
    EXPECT_EQ(Ui().BoxLog(), QStringList({kSaveQuestion}));
    // The one dialog shown was the save dialog, so the import stopped before asking for its own
    // file.
    ASSERT_EQ(Ui().PathDialogs().size(), 1u);
    EXPECT_EQ(Ui().PathDialogs()[0].kind, kvx::ScriptedUi::PathKind::Save);
    EXPECT_EQ(Captions(*form->PageControl).size(), 3);
    EXPECT_TRUE(document.written.isEmpty());
    EXPECT_FALSE(document.calls.contains(QStringLiteral("clear pages")));

    Ui().Clear();
    const QString saved = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml");
    // The single path is used up by the save dialog, which comes first; the open dialog after it
    // finds none and is cancelled too.
    Ui().Answer(kvx::MsgResult::Yes).AnswerPath(saved); // then the open dialog is cancelled
    form->OpenRawDataExecute();
    ASSERT_EQ(Ui().PathDialogs().size(), 2u);
    EXPECT_EQ(Ui().PathDialogs()[1].kind, kvx::ScriptedUi::PathKind::Open);
    EXPECT_EQ(document.written.size(), 1) << "the backup, copied over the file";
    EXPECT_TRUE(QFileInfo::exists(saved));
}

// --- Open ----------------------------------------------------------------------------

TEST_F(ShellTest, OpenWithoutSchemaFileKeepsTheDocumentAndTheRememberedFolder) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    const QString importPath = VLConfigurationData::Instance()->Importpath;
    Ui().AnswerPath(sandbox.WriteFile(QStringLiteral("Neu/plan.xml"), "x"));
    form->OpenXMLDataExecute();
    // The schema error is the second box. value(1) gives an empty string if there is only one box,
    // so the comparison fails cleanly instead of reading past the end.
    EXPECT_EQ(
        Ui().BoxLog().value(1),
        QStringLiteral("Error/Ok: ACHTUNG: XML kann nicht geladen werden. Keine Schema Datei gefunden!"));
    EXPECT_EQ(Captions(*form->PageControl).size(), 3);
    // Not even a "read" is logged: the missing schema stops the command before the document is
    // asked to load anything.
    EXPECT_TRUE(document.calls.isEmpty());
    EXPECT_EQ(VLConfigurationData::Instance()->Importpath, importPath);
    // isHidden reports the widget's own state and works without a window on screen, whereas
    // isVisible also needs the parents to be shown.
    EXPECT_FALSE(form->PageControl->isHidden());
    EXPECT_TRUE(form->AdvCircularProgressMain->isHidden());
}

TEST_F(ShellTest, OpenWithRejectedSchemaOrUnreadableFileKeepsTheDocument) {
    FakeDocument& document = StartWithDocument();
    // With this file in place the command gets past the check for a missing schema and reaches the
    // two failures tested here.
    sandbox.WriteFile(QStringLiteral("wagenstand.xsd"), "<xs:schema/>");
    Import(document, {QStringLiteral("Gleis 1")});
    // The first round has the schema rejected. The second accepts it and fails on the file itself,
    // since nextFile is empty in both rounds.
    for (bool schemaOk : {false, true}) {
        document.schemaOk = schemaOk;
        document.nextFile.reset();
        Ui().Clear();
        Ui().AnswerPath(sandbox.WriteFile(QStringLiteral("plan.xml"), "x"));
        form->OpenXMLDataExecute();
        EXPECT_EQ(Captions(*form->PageControl),
                  QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher"),
                               QStringLiteral("Vitrinenangabe")}));
        EXPECT_FALSE(document.calls.contains(QStringLiteral("clear pages")));
    }
}

TEST_F(ShellTest, OpenBuildsSortsAndRemovesEmptyTracks) {
    FakeDocument& document = StartWithDocument();
    sandbox.WriteFile(QStringLiteral("wagenstand.xsd"), "<xs:schema/>");
    // isVisible at the end of the test can only be true while the main window itself is shown.
    form->show();
    // Given out of order, with the higher track first, as the document might find them in a file.
    document.nextFile = QStringList{QStringLiteral("Gleis 2"), QStringLiteral("Gleis 1")};
    const QString file = sandbox.WriteFile(QStringLiteral("Import/Alt/plan.xml"), "x");
    Ui().AnswerPath(file);
    form->OpenXMLDataExecute();
    const kvx::FileDialogRequest& request = Ui().PathDialogs()[0].request;
    EXPECT_EQ(request.folder, sandbox.ProgramFolder() + QStringLiteral("Import/"));
    EXPECT_EQ(request.filter, QStringLiteral("XML-Datei (*.xml)|*.xml"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("XML"));
    // Sorting and removing empty tracks both follow the build, because they work on the tracks
    // that the build has set up. The fake only logs these steps, so the check is about their
    // order.
    EXPECT_EQ(document.calls, QStringList({QStringLiteral("read ") + file, QStringLiteral("clear pages"),
                                           QStringLiteral("build 2"), QStringLiteral("sort tracks"),
                                           QStringLiteral("delete empty tracks")}));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("plan.xml"));
    EXPECT_EQ(VLConfigurationData::Instance()->Importpath,
              sandbox.ProgramFolder() + QStringLiteral("Import/Alt/"));
    EXPECT_TRUE(form->PageControl->isVisible());
    EXPECT_FALSE(form->AdvCircularProgressMain->isVisible());
}

// --- Save ------------------------------------------------------------------------------

TEST(BackupName, IsTheFileNameLessFourCharactersWithDateAndTime) {
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(TMainForm::BackupFileName(QStringLiteral("/x/Mainz.xml"), when),
              QStringLiteral("Mainz05_03_2024_14_07_09_Backup.xml"));
    // Four characters are cut whatever they are. "a.xm" has exactly four, so nothing of the name
    // is left and the date leads; "ab" below has fewer and gives the same result.
    EXPECT_EQ(TMainForm::BackupFileName(QStringLiteral("/x/a.xm"), when),
              QStringLiteral("05_03_2024_14_07_09_Backup.xml"));
    EXPECT_EQ(TMainForm::BackupFileName(QStringLiteral("/x/ab"), when),
              QStringLiteral("05_03_2024_14_07_09_Backup.xml"));
}

TEST_F(ShellTest, SaveWritesTheBackupFirstThenReplacesTheChosenFile) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    // The backup name contains date and time down to the second, so the clock must be fixed before
    // the save for the name to be predictable.
    SetClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // More than a month after the fixed date, so the question about a short validity does not come
    // up and the one queued answer goes to the overwrite question.
    document.to = QStringLiteral("31.12.2024");
    const QString chosen = sandbox.WriteFile(QStringLiteral("Export/Neu/Mainz.xml"), "old plan");
    Ui().AnswerPath(chosen).Answer(kvx::MsgResult::Yes);
    EXPECT_TRUE(form->SaveTransferData());

    const kvx::FileDialogRequest& request = Ui().PathDialogs()[0].request;
    EXPECT_EQ(request.folder, sandbox.ProgramFolder() + QStringLiteral("Export/"));
    // The proposed name has no extension; the dialog is given it separately as defaultExt.
    EXPECT_EQ(request.fileName, QStringLiteral("Mainz"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("xml"));
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral("Confirmation/YesNo: Die Datei existiert bereits. \n"
                                                         "Möchten Sie die Datei überschreiben?")}));
    const QString backup =
        sandbox.TempFolder() + QStringLiteral("KVX_Backup_XML/Mainz05_03_2024_14_07_09_Backup.xml");
    // The document writes only once, to the backup. The chosen file then gets its content by a
    // copy, which is why both hold the same bytes below.
    EXPECT_EQ(document.written, QStringList({backup}));
    EXPECT_EQ(sandbox.ReadFile(chosen), QByteArray("<Header>Mainz</Header>"));
    EXPECT_EQ(sandbox.ReadFile(backup), QByteArray("<Header>Mainz</Header>"));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Mainz.xml"));
    // Saving remembers its folder in Exportpath, separate from Rawdatapath and Importpath, which
    // the import and open commands keep.
    EXPECT_EQ(VLConfigurationData::Instance()->Exportpath,
              sandbox.ProgramFolder() + QStringLiteral("Export/Neu/"));
    EXPECT_FALSE(Ui().BusyCursorShown());
}

TEST_F(ShellTest, SaveRefusalsWriteNothing) {
    FakeDocument& document = StartWithDocument();
    // Nothing open: true, no dialog.
    EXPECT_TRUE(form->SaveTransferData());
    // A true result therefore does not prove that a file was written: with no document open there
    // is nothing that could be lost, and callers may go on.
    EXPECT_TRUE(Ui().PathDialogs().empty());

    Import(document, {QStringLiteral("Gleis 1")});
    const QString chosen = sandbox.WriteFile(QStringLiteral("Export/Mainz.xml"), "old plan");

    // Overwrite refused.
    Ui().AnswerPath(chosen).Answer(kvx::MsgResult::No);
    EXPECT_FALSE(form->SaveTransferData());
    // Dialog cancelled.
    EXPECT_FALSE(form->SaveTransferData());
    // The writer fails: the chosen file stays whole.
    document.writeOk = false;
    // Overwriting is allowed here, but the failed write hits the backup, before the chosen file is
    // touched.
    Ui().AnswerPath(chosen).Answer(kvx::MsgResult::Yes);
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(sandbox.ReadFile(chosen), QByteArray("old plan"));
    EXPECT_TRUE(document.written.isEmpty());

    // Only the train store left.
    document.tracks.clear();
    // Drops the boxes logged by the refusals above, so the comparison below sees only the new one.
    Ui().Clear();
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Error/Ok: ACHTUNG: XML kann nicht gespeichert werden. "
                                          "Gleisliste nicht vollständig !")}));
}

TEST_F(ShellTest, SaveWithoutBackupFolderAsksAndWritesDirectly) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    // A file where the backup folder should be.
    QFile blocker(sandbox.TempFolder() + QStringLiteral("KVX_Backup_XML"));
    // A folder cannot be created where a plain file already has its name, so this empty file
    // forces the failure.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This file does not exist yet. No overwrite question is raised, and the queued answers go to
    // the backup warning.
    const QString chosen = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml");
    const QString warning =
        QStringLiteral("Warning/YesNo: Sicherheitsspeicherpfad konnte nicht angelegt werden! \n"
                       "Es wird keine Sicherungskopie angelgt!\n Trotzdem fortfahren?");
    Ui().AnswerPath(chosen).Answer(kvx::MsgResult::No);
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(Ui().BoxLog(), QStringList({warning}));
    EXPECT_TRUE(document.written.isEmpty());

    Ui().AnswerPath(chosen).Answer(kvx::MsgResult::Yes);
    EXPECT_TRUE(form->SaveTransferData());
    // Without a backup there is nothing to copy from, so the document writes straight to the
    // chosen path.
    EXPECT_EQ(document.written, QStringList({chosen}));
}

TEST_F(ShellTest, SaveActionsRunTheSave) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    const QString chosen = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml");
    Ui().AnswerPath(chosen);
    form->Action(QStringLiteral("SaveXMLData"))->trigger();
    // The first save created the file, so the second one meets it and needs a Yes to overwrite.
    Ui().AnswerPath(chosen).Answer(kvx::MsgResult::Yes);
    form->menuItemSaveKVX->trigger();
    EXPECT_EQ(document.written.size(), 2);
}

// --- Print, release, order, showcases -----------------------------------------------

TEST_F(ShellTest, PrintChecksThePage) {
    FakeDocument& document = StartWithDocument();
    form->PrintExecute();
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({QStringLiteral("Information/Ok: Keine Aktive Seite - Druck ist nicht möglich !")}));

    Import(document, {QStringLiteral("Gleis 12")});
    form->PrintExecute();
    // Neither this page nor the next belongs to a track, so printing them does nothing and raises
    // no box either.
    form->PageControl->SetActivePageIndex(1); // "Zugspeicher"
    form->PrintExecute();
    form->PageControl->SetActivePageIndex(2); // "Vitrinenangabe"
    form->PrintExecute();
    // Only the print of page 0 reached the document. The box from the first, empty print is gone
    // as well, because Import leaves the logs clean for the steps after it.
    EXPECT_EQ(document.calls, QStringList({QStringLiteral("print track Gleis 12")}));
    EXPECT_TRUE(Ui().Boxes().empty());

    // "Gleis drucken" on the order page finds no track.
    form->Gleisdrucken1Click();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Error/Ok: Das Gleis konnte nicht geöffnet werden!")}));
    // Printing the whole station does not depend on the active page; it works from the same page
    // on which the track print just failed.
    form->SammelWSAdrucken1Click();
    EXPECT_EQ(document.calls.last(), QStringLiteral("print station"));
}

TEST_F(ShellTest, OnlineReleaseNeedsADocument) {
    FakeDocument& document = StartWithDocument();
    form->ActionKVXCloudUpdateExecute();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral(
                                 "Information/Ok: Sie müssen erst einen Bahnhof zur Bearbeitung öffnen.")}));
    Import(document, {QStringLiteral("Gleis 1")});
    form->ActionKVXCloudUpdateExecute();
    EXPECT_EQ(document.calls, QStringList({QStringLiteral("export /freigabe/FF.xml")}));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ShellTest, OrderSavesFirstAndStopsWhenTheSaveFails) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    const QString question = QStringLiteral(
        "Confirmation/YesNo: Die Änderungen werden dauerhaft gespeichert. Möchten Sie fortfahren?");
    // No answer is queued, and an unanswered question counts as No in the scripted UI. The order
    // ends before anything is saved.
    form->Bestellen1Click(); // No
    EXPECT_EQ(Ui().BoxLog(), QStringList({question}));
    EXPECT_TRUE(document.calls.isEmpty());

    Ui().Clear();
    Ui().Answer(kvx::MsgResult::Yes); // the save dialog is cancelled
    form->Bestellen1Click();
    // The save reports failure through its result, and the order turns this into a box of its own
    // and stops.
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({question, QStringLiteral("Error/Ok: Sie haben die Änderungen nicht "
                                                    "gespeichert. Die Bestellung wird abgebrochen.")}));

    // Now the Yes goes to the order question and the path to the save dialog, so the save succeeds
    // and the wizard may open.
    Ui().Answer(kvx::MsgResult::Yes).AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml"));
    form->Bestellen1Click();
    EXPECT_EQ(document.calls.last(), QStringLiteral("order wizard"));
}

TEST_F(ShellTest, ShowcaseCommandsNeedADocument) {
    FakeDocument& document = StartWithDocument();
    form->Action(QStringLiteral("OpenShowCase"))->trigger();
    form->Action(QStringLiteral("ActionEditVitrinenDaten"))->trigger();
    // One box for each of the two commands, both with the same text.
    EXPECT_EQ(Ui().BoxTexts(),
              QStringList(2, QStringLiteral("Öffen sie bitte zuerst einen Bahnhof zur Bearbeitung.")));
    Import(document, {QStringLiteral("Gleis 1")});
    form->Action(QStringLiteral("OpenShowCase"))->trigger();
    // The three flags are explained at the editors field of ValidityCase; here the editor opens
    // with the normal start set and the other two off.
    EXPECT_EQ(document.calls, QStringList({QStringLiteral("editor 1 0 0")}));
}

// --- Validity period ------------------------------------------------------------------

const QString kMissing = QStringLiteral("In der Vitrinenangabe ist kein Gültigkeitszeitraum definiert !\n\n");
// Built from kMissing, which has to stay above it: constants like these are initialised in the
// order in which they stand in the file.
const QString kMissingSaving = kMissing + QStringLiteral("Es kann erst gespeichert werden,\nnachdem ein "
                                                         "Gültigkeitszeitraum eingerichtet wurde. \n\n");
// Closes both texts about a missing period, with or without the lines about saving.
const QString kChange = QStringLiteral("Wollen Sie die Änderung jetzt vornehmen ?");
const QString kShort =
    QStringLiteral("Sie sind im Begriff den Plan mit einer Gültigkeit von weniger als 4 Wochen zu "
                   "speichern.\n\nSind Sie sicher? \n");

// One run of the period check: the clock and the period go in, the answers are scripted, and the
// boxes and editor calls must match exactly, in number and order.
struct ValidityCase {
    const char* name;
    QDate today;
    // Both ends are plain text, as the document holds them. An end may read 15.02.2024 or 15.Feb
    // 2024, with the month name in either case.
    QString from;
    QString to;
    bool saving;
    // Used up one for each question, in order. An answer left over at the end fails the case.
    std::vector<kvx::MsgResult> answers;
    // The editor sets the period to end on this date when it is shown
    // (empty: the user changes nothing).
    QString editorSetsTo;
    // Stands for both results of the check, the returned value and the one written to the
    // reference parameter.
    bool expected;
    QStringList boxes;
    QStringList editors; // "editor <normal start> <offer new> <hidden>"
};

class ValidityTest : public ShellTest, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(ValidityTest, Case) {
    const ValidityCase& c = GetParam();
    FakeDocument& document = StartWithDocument();
    SetClock(QDateTime(c.today, QTime(10, 0)));
    document.from = c.from;
    document.to = c.to;
    // Called when the check opens the editor, in the middle of the call under test. It changes the
    // document in place, so the check sees the new period when it looks again.
    document.onEditor = [&](bool) {
        if (!c.editorSetsTo.isEmpty()) {
            // The start is set too, since a row whose start is "0" would otherwise still count as
            // having no period.
            document.from = QStringLiteral("01.01.2024");
            document.to = c.editorSetsTo;
        }
    };
    for (kvx::MsgResult answer : c.answers)
        Ui().Answer(answer);
    // Starts as the opposite of the expected result, so the case fails if the check returns
    // without setting it.
    bool valid = !c.expected;
    EXPECT_EQ(form->CheckShowcaseValidityPeriod(nullptr, valid, c.saving), c.expected);
    EXPECT_EQ(valid, c.expected);
    EXPECT_EQ(Ui().BoxTexts(), c.boxes);
    EXPECT_EQ(document.calls, c.editors);
    EXPECT_EQ(Ui().UnusedAnswers(), 0u);
}

const QDate kJan15(2024, 1, 15);
using R = kvx::MsgResult;

// A period is missing when the end reads "(leer)", even with blanks around it, or the start is
// "0"; Yes then opens the editor and No fails the check. For a short period it is the other way
// round: Yes accepts it and No opens the editor. After the editor the check starts again, so an
// unchanged period asks a second time. The length counts only when saving, and an end that is no
// date, such as "bald", then fails without a box.
INSTANTIATE_TEST_SUITE_P(
    Table, ValidityTest,
    ::testing::Values(
        ValidityCase{"missing end, saving, No",
                     kJan15,
                     "01.03.2024",
                     "(leer)",
                     true,
                     {R::No},
                     {},
                     false,
                     {kMissingSaving + kChange},
                     {}},
        ValidityCase{"missing end, not saving, No",
                     kJan15,
                     "01.03.2024",
                     " (leer) ",
                     false,
                     {R::No},
                     {},
                     false,
                     {kMissing + kChange},
                     {}},
        ValidityCase{"start 0, Yes, the editor sets the period",
                     kJan15,
                     "0",
                     "31.12.2024",
                     false,
                     {R::Yes},
                     "31.12.2024",
                     true,
                     {kMissing + kChange},
                     {"editor 0 0 0"}},
        ValidityCase{"start 0, Yes, editor unchanged, then No",
                     kJan15,
                     "0",
                     "31.12.2024",
                     false,
                     {R::Yes, R::No},
                     {},
                     false,
                     {kMissing + kChange, kMissing + kChange},
                     {"editor 0 0 0"}},
        ValidityCase{
            "not saving, end in the past", kJan15, "01.01.2020", "31.01.2020", false, {}, {}, true, {}, {}},
        ValidityCase{"saving, ends a day short of a month",
                     kJan15,
                     "01.01.2024",
                     "14.02.2024",
                     true,
                     {R::Yes},
                     {},
                     true,
                     {kShort},
                     {}},
        ValidityCase{
            "saving, ends a month on", kJan15, "01.01.2024", "15.02.2024", true, {}, {}, true, {}, {}},
        ValidityCase{"saving, short, No, editor unchanged, then Yes",
                     kJan15,
                     "01.01.2024",
                     "14.02.2024",
                     true,
                     {R::No, R::Yes},
                     {},
                     true,
                     {kShort, kShort},
                     {"editor 1 0 0"}},
        ValidityCase{"saving, short, No, editor lengthens it",
                     kJan15,
                     "01.01.2024",
                     "14.02.2024",
                     true,
                     {R::No},
                     "30.06.2024",
                     true,
                     {kShort},
                     {"editor 1 0 0"}},
        ValidityCase{"saving, end no date", kJan15, "01.01.2024", "bald", true, {}, {}, false, {}, {}},
        // The order data's date dialog writes "15.Feb 2024".
        ValidityCase{"saving, the end as the date dialog writes it, a month on",
                     kJan15,
                     "01.01.2024",
                     "15.Feb 2024",
                     true,
                     {},
                     {},
                     true,
                     {},
                     {}},
        ValidityCase{"saving, the end as the date dialog writes it, short",
                     kJan15,
                     "01.01.2024",
                     "14.feb 2024",
                     true,
                     {R::Yes},
                     {},
                     true,
                     {kShort},
                     {}},
        ValidityCase{"month end: 31 January plus a month is 29 February",
                     QDate(2024, 1, 31),
                     "01.01.2024",
                     "29.02.2024",
                     true,
                     {},
                     {},
                     true,
                     {},
                     {}}));

TEST_F(ShellTest, SaveWithoutPeriodWritesNothing) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    // An empty end counts as missing, just like "(leer)".
    document.to = QString();
    Ui().AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml"));
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(Ui().BoxTexts(), QStringList({kMissingSaving + kChange}));
    // The period is checked before the save dialog opens, so the queued path is never asked for.
    EXPECT_TRUE(Ui().PathDialogs().empty());
    EXPECT_TRUE(document.written.isEmpty());
}

TEST_F(ShellTest, ImportChecksThePeriodWithoutTheSavingLines) {
    FakeDocument& document = StartWithDocument();
    document.to = QStringLiteral("(leer)");
    Ui().AnswerPath(sandbox.WriteFile(QStringLiteral("a.csv"), "x"));
    form->OpenRawDataExecute();
    // The period is checked after an import too, but with the shorter text, since nothing is being
    // saved. It is the only box, because no document was open that could have needed saving first.
    EXPECT_EQ(Ui().BoxTexts(), QStringList({kMissing + kChange}));
}

} // namespace
} // namespace kvxtest

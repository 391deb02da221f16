// The main window on the real document: the sample station imported through
// the window's own flow, saved, opened again, and the failures that must
// leave the open document as it was.

#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "MainGridTestSupport.h"

namespace kvxtest {
namespace {

using MainDocumentGridTest = MainGridTest;

// The grid is checked from both sides: the controller's ImportTrack and page 0 must hold the same
// grid object, otherwise edits to the track would not reach what the user sees.
TEST_F(MainDocumentGridTest, ImportShowsTheTrackPagesAndTheStatusBar) {
    Start();
    ImportSample();
    EXPECT_EQ(Pages(), QStringList({"ohne Gleisnummer", "Vitrinenangabe", "Zugspeicher"}));
    EXPECT_EQ(form->PageControl->ActivePageIndex(), 0);
    const TVLTrack* track = Controller().ImportTrack;
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Grid, form->PageControl->Grid(0));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Lumetra_Rohdaten.csv"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Bahnhof: LUM"));
    // Only the text up to the semicolon is compared, and the number comes from the imported track,
    // so a change to the sample's trains does not break the check.
    EXPECT_TRUE(
        form->PanelText(2).startsWith(QStringLiteral("Anzahl der Züge: %1;").arg(track->Trains.size())))
        << form->PanelText(2).toStdString();
    EXPECT_TRUE(form->PanelText(3).startsWith(QStringLiteral("Letzte Änderung:   ")));
    EXPECT_TRUE(form->menuItemEdit->menuAction()->isEnabled());
    // QFileInfo::absolutePath() ends without a slash, while the remembered raw data folder carries
    // one; hence the appended character.
    EXPECT_EQ(VLConfigurationData::Instance()->Rawdatapath, QFileInfo(SampleFile()).absolutePath() + u'/');
    // The grids are bound to the window: its context menu, its in-place cells.
    EXPECT_EQ(form->PageControl->GridView(0)->ContextMenu(), form->PopupMenu1);
}

TEST_F(MainDocumentGridTest, SavedDocumentOpensAgainAsTheSameDocument) {
    Start();
    ImportSample();
    // The period is given before the snapshot, so the state compared after reopening is the state
    // that was saved.
    GiveThePeriod();
    const QStringList imported = Snapshot();
    // With a nearly empty snapshot the comparison at the end would prove little.
    ASSERT_GT(imported.size(), 3);

    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/LUM.xml");
    // The answer must be queued before the command runs, because the dialog opens and closes
    // inside the call to SaveTransferData().
    Ui().AnswerPath(file);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(Ui().PathDialogs()[0].request.fileName, QStringLiteral("LUM"));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("LUM.xml"));

    // Another station in between, then the saved one again.
    ImportSample(sandbox.WriteFile(QStringLiteral("Rohdaten/klein.csv"), SmallRawData()));
    // Proves that the small station really replaced the first one. Without it, the last comparison
    // would also pass if opening the file did nothing.
    ASSERT_NE(Snapshot(), imported);
    Ui().Clear();
    // No declines saving the small station, and the path then answers the open dialog; the answers
    // are queued in the order in which they are asked for.
    Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
    form->OpenXMLDataExecute();
    EXPECT_EQ(Snapshot(), imported) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(Pages(), QStringList({"ohne Gleisnummer", "Vitrinenangabe", "Zugspeicher"}));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("LUM.xml"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Bahnhof: LUM"));
    EXPECT_TRUE(form->PageControl->isVisible());
}

// The header row of an imported station shows its fields in the columns
// they keep once saved and opened again: nothing moves on the first save.
TEST_F(MainDocumentGridTest, TheHeaderRowShowsAfterTheImportAsItIsSaved) {
    Start();
    ImportSample();
    // The raw data's own validity, so that the save refreshes no field.
    TVLShowCase* header = Station().OrderHeader.get();
    ASSERT_NE(header, nullptr);
    header->OrderRangeFrom = QStringLiteral("13.12.2026");
    header->OrderRangeTo = QStringLiteral("11.12.2027");
    // Looks up the view's grid on each call instead of keeping a pointer, since importing and
    // opening may put another grid on the page.
    const auto headerRow = [this] {
        // The grid the page's view draws.
        const kvx::StringGrid* shown = form->PageControl->GridView(0)->Grid();
        QStringList cells;
        for (int col = 0; col < 30; ++col)
            cells << shown->Cell(col, 0);
        return cells;
    };
    // headerRow reads page 0 without looking at its name, so the page is pinned here and again
    // after the file is opened.
    ASSERT_EQ(form->PageControl->Caption(0), QStringLiteral("ohne Gleisnummer"));
    const QStringList imported = headerRow();
    // Makes sure the row really carries the imported header; thirty blank cells would compare
    // equal later just as well.
    ASSERT_TRUE(imported.contains(QStringLiteral("KVX-Rohdaten"))) << imported.join(u'|').toStdString();

    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/LUM.xml");
    Ui().AnswerPath(file);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(headerRow(), imported);

    ImportSample(sandbox.WriteFile(QStringLiteral("Rohdaten/klein.csv"), SmallRawData()));
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
    form->OpenXMLDataExecute();
    ASSERT_EQ(form->PageControl->Caption(0), QStringLiteral("ohne Gleisnummer"));
    EXPECT_EQ(headerRow(), imported) << Ui().BoxLog().join(u'\n').toStdString();
}

TEST_F(MainDocumentGridTest, FailedImportLeavesTheOpenDocumentAsItWas) {
    struct Case {
        const char* what;
        QByteArray content; // empty: no file at all
        // Only the number of entries is compared below; the texts tell the reader which box to
        // expect.
        QStringList boxes;
    };
    const Case cases[] = {
        {"missing file", {}, {}},
        {"one line only", "KVX-Rohdaten;XY;XY;Irgendwo;;\r\n", {"Error/Ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ImportSample();
        const QStringList before = Snapshot();
        // Header and grid are kept as addresses. A failed import that rebuilt equal content would
        // pass the snapshot comparison but not these checks.
        const TVLShowCase* header = Station().OrderHeader.get();
        const kvx::StringGrid* grid = form->PageControl->Grid(0);
        const QString status = form->PanelText(0);
        // The document's showcase: it goes with the document.
        VLClassVitrineData* showcase =
            Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(QStringLiteral("Vitrine 1")));
        // AdoptVitrine() takes over the unique_ptr and hands back a plain pointer, which the list
        // then holds. The showcase joins after the snapshot was taken, so the list is checked
        // separately below.
        Station().AddToVitrineList(showcase);

        const QString file = c.content.isEmpty()
                                 ? sandbox.ProgramFolder() + QStringLiteral("Rohdaten/fehlt.csv")
                                 : sandbox.WriteFile(QStringLiteral("Rohdaten/kaputt.csv"), c.content);
        Ui().Clear();
        Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
        form->OpenRawDataExecute();

        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Station().OrderHeader.get(), header);
        EXPECT_EQ(form->PageControl->Grid(0), grid);
        EXPECT_EQ(Controller().ActiveTrack(form->PageControl)->Grid, grid);
        EXPECT_EQ(Pages(), QStringList({"ohne Gleisnummer", "Vitrinenangabe", "Zugspeicher"}));
        EXPECT_EQ(form->PanelText(0), status);
        EXPECT_EQ(Station().VitrineList, QList<VLClassVitrineData*>({showcase}));
        // One box is the question answered with No; the case's own boxes come on top. That makes 1
        // + 0 = 1 for the missing file and 1 + 1 = 2 for the single line.
        EXPECT_EQ(Ui().Boxes().size(), std::size_t(1 + c.boxes.size()))
            << Ui().BoxLog().join(u'\n').toStdString();
        // A good import then replaces the document and its showcases.
        ImportSample();
        // From here on the showcase pointer must not be used, because the showcase went with the
        // replaced document.
        EXPECT_TRUE(Station().VitrineList.isEmpty());
        EXPECT_EQ(Snapshot(), before);
        // Destroys this case's window before the next pass starts its own.
        form.reset();
    }
}

TEST_F(MainDocumentGridTest, FailedOpenLeavesTheOpenDocumentAsItWas) {
    Start();
    ImportSample();
    const QStringList before = Snapshot();
    const kvx::StringGrid* grid = form->PageControl->Grid(0);
    Ui().Clear();
    // The tags are never closed, so the text is not well-formed XML and the load fails while
    // parsing.
    const QString damaged = sandbox.WriteFile(QStringLiteral("Import/kaputt.xml"), "<Header><oops");
    Ui().Answer(kvx::MsgResult::No).AnswerPath(damaged);
    form->OpenXMLDataExecute();
    // The failed load says which file and why.
    ASSERT_FALSE(Ui().BoxTexts().isEmpty());
    // The last box is taken because the question about the open document comes before it. The text
    // is compared only up to the end of the sentence naming the file.
    EXPECT_TRUE(Ui().BoxTexts().last().startsWith(
        QStringLiteral("Laden der XML-Daten fehlgeschlagen !\n\nDie Datei \"") + damaged +
        QStringLiteral("\" ist keine lesbare XML-Datei.")))
        << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(form->PageControl->Grid(0), grid);
    EXPECT_TRUE(form->PageControl->isVisible());
}

TEST_F(MainDocumentGridTest, ARefusedOrFailedSaveAtCloseKeepsTheWindowOpen) {
    struct Case {
        const char* what;
        bool period;
        QString path; // empty: the dialog is cancelled
    };
    // The third path goes through DS100.csv as if it were a folder, so the save fails only after
    // the dialog has been answered.
    const Case cases[] = {
        {"no period given", false, QStringLiteral("Export/LUM.xml")},
        {"save dialog cancelled", true, QString()},
        {"file cannot be written", true, QStringLiteral("DS100.csv/LUM.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ImportSample();
        if (c.period)
            GiveThePeriod();
        Ui().Clear();
        Ui().Answer(kvx::MsgResult::Yes); // save the data
        // The question about the period follows the one about saving, so this No has to be queued
        // second. With a period given it is not asked, and an extra answer would be left over.
        if (!c.period)
            Ui().Answer(kvx::MsgResult::No); // no period now
        // An empty path stands for a cancelled dialog, so it must not get the program folder put
        // in front.
        Ui().AnswerPath(c.path.isEmpty() ? QString() : sandbox.ProgramFolder() + c.path);
        // QWidget::close() returns false when the close event is ignored, which is how the window
        // refuses to go.
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Station().Tracks->size(), 2u);
        form.reset();
    }
}

TEST_F(MainDocumentGridTest, TheWindowShowsMenusToolBarTabsGridsAndStatusBar) {
    Start();
    ImportSample();
    // isVisible() is true only if the parents are shown as well, so these checks also cover the
    // window itself.
    EXPECT_TRUE(form->MainMenu1->isVisible());
    EXPECT_TRUE(form->ToolBar2->isVisible());
    EXPECT_TRUE(form->StatusBar1->isVisible());
    EXPECT_TRUE(form->PageControl->GridView(0)->isVisible());
    form->PageControl->GridView(0)->setFocus();
    const QImage shot = form->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Set KVX_SHOTS to a folder to keep the picture for a look.
    const QString folder = qEnvironmentVariable("KVX_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + QStringLiteral("/main-window-sample-station.png")));
    }
}

TEST_F(MainDocumentGridTest, TheStationListReachesTheController) {
    Start();
    EXPECT_EQ(Controller().StationCodes(), form->StationCodes);
    // The code is asked for in lower case although the station's code is LUM, so the lookup must
    // not depend on case.
    EXPECT_EQ(Controller().StationNameOfCode(QStringLiteral("lum")), QStringLiteral("Lumetra Hbf"));
    EXPECT_EQ(Controller().TrackPageControl(), form->PageControl);
}

} // namespace
} // namespace kvxtest

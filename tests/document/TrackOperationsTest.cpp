/*
 * Runs the controller's operations on whole tracks: finding, sorting, deleting, redrawing,
 * zooming, and clearing out old backups. Build makes a station and its pages, a test selects a
 * page, and the operation acts on the track of that active page or on all of them. Pages, track
 * list and grids must agree afterwards, so the tests compare captions, track names and the rows
 * stored in trains. What the controller tells the main window is caught by RecordingWindow.
 * Message boxes and the log show the failures.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "GridTestSupport.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"

namespace {

using kvxtest::Track;
using kvxtest::Train;

// A main window that records what the controller asks of it.
struct RecordingWindow {
    // The callbacks keep a pointer to this object, so it must stay in place for as long as the
    // controller may call them. As a member of the fixture it does.
    TVLMainWindowLink Link(kvx::PageControl* pages) {
        TVLMainWindowLink link;
        link.TrackPages = pages;
        link.BindGridEvents = [this](kvx::StringGridView*) { ++bound; };
        link.ShowStatusText = [this](const QString& text) { status = text; };
        link.SetLargeToolBar = [this](bool large) { toolBar.append(large); };
        return link;
    }

    // Counts the grid views handed over for binding, whichever page they belong to.
    int bound = 0;
    QString status;
    // Keeps every request in order, so a test can see when the tool bar switched and not just its
    // last state.
    QList<bool> toolBar;
};

// Connects the controller to a recording window and to its own page control, so each test sees
// just the calls that it causes itself.
class TrackOperationsTest : public kvxtest::GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        renderer = &Renderer();
        controller = &Controller();
        // The link is set before any page is built, because views are bound while the pages are
        // made.
        controller->MainWindow = window.Link(&pages);
    }

    // Tracks of the names, each with trains of the given times (none for "").
    void Build(const QList<std::pair<QString, QStringList>>& tracks) {
        // Numbers run downwards from 100 within each track, so the second train has number 99. The
        // first page is made active at the end, as many operations act on the active track.
        auto list = std::make_unique<TrackList>();
        for (const auto& [name, times] : tracks) {
            TrainList trains;
            int no = 100;
            for (const QString& time : times)
                trains.push_back(Train(time, QStringLiteral("IC"), QString::number(no--), {"s", "2", "1"}));
            list->push_back(Track(name, std::move(trains)));
        }
        Station().SetTrackList(std::move(list));
        ASSERT_TRUE(renderer->BuildPages(&pages, 2));
        pages.SetActivePageIndex(0);
    }

    // Reads the pages; TrackNames reads the track list. Comparing both shows whether an operation
    // changed the two in step.
    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < pages.PageCount(); ++i)
            captions.append(pages.Caption(i));
        return captions;
    }
    QStringList TrackNames() const {
        QStringList names;
        for (const auto& track : *Station().Tracks)
            names.append(track->No);
        return names;
    }
    QStringList Times(const TVLTrack& track) const {
        QStringList times;
        for (const auto& train : track.Trains)
            times.append(train->Time);
        return times;
    }

    TVLDataToGrid* renderer = nullptr;
    TVLMain* controller = nullptr;
    kvx::PageControl pages;
    RecordingWindow window;
};

} // namespace

TEST_F(TrackOperationsTest, EveryNewPageIsBoundToTheMainWindow) {
    Build({{"Gleis 1", {"07.00"}}, {"Gleis 2", {}}});
    EXPECT_EQ(window.bound, 4); // two tracks, the train store and the order page
}

// Blanks are removed from the stored name only. " Gleis 5 " is found as "Gleis 5", but a text with
// a leading blank matches nothing, and neither does one in another case. The train store is found
// by its name like a track.
TEST_F(TrackOperationsTest, FindTrackTrimsTheTrackNameButNotTheText) {
    Build({{" Gleis 5 ", {}}});
    EXPECT_EQ(controller->FindTrack(QStringLiteral("Gleis 5")), Station().Tracks->front().get());
    EXPECT_EQ(controller->FindTrack(QStringLiteral(" Gleis 5")), nullptr);
    EXPECT_EQ(controller->FindTrack(QStringLiteral("gleis 5")), nullptr);
    EXPECT_EQ(controller->FindTrack(QStringLiteral("Zugspeicher")), Station().TrainStore);
}

TEST_F(TrackOperationsTest, SortingByTimePutsTrainsWithoutTimeFirstAndRedraws) {
    Build({{"Gleis 1", {"12.00", "07.05", "", "09.30"}}});
    TVLTrack* track = Station().Tracks->front().get();
    ASSERT_TRUE(controller->SortTrainsByTime(&pages));
    EXPECT_EQ(Times(*track), QStringList({"", "07.05", "09.30", "12.00"}));
    // Sorting moves the trains, so their rows, the pointers in column 0 and the rows of their cars
    // all have to be renewed. A stale one would lead from a row to the wrong train.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(track->Trains[i]->GridRow, i + 2);
        EXPECT_EQ(track->Grid->Object<TVLTrain>(0, i + 2), track->Trains[i].get());
        EXPECT_EQ(track->Trains[i]->Waggons[0]->GridRow, i + 2);
    }
    // The train without time took row 2, so 07.05 is now in row 3.
    EXPECT_EQ(track->Grid->Cell(1, 3), TVLDataToGrid::CellHtml(3, true, false, {"07.05"}));

    // The frozen rows and columns the user chose survive the sort.
    controller->FixedRows = 2;
    controller->FixedCols = 5;
    ASSERT_TRUE(controller->SortTrainsByTime(&pages));
    EXPECT_EQ(track->Grid->FixedRows(), 2);
    EXPECT_EQ(track->Grid->FixedCols(), 5);
}

// Numbers are compared by value: 20, 300, 1000 gives b, a, c. Compared as text, "1000" would come
// first and the order would be c, b, a.
TEST_F(TrackOperationsTest, SortingByNumberKeepsUnnumberedTrainsInPlace) {
    Build({{"Gleis 1", {"a", "b", "c"}}});
    TVLTrack* track = Station().Tracks->front().get();
    track->Trains[0]->No = QStringLiteral("300");
    track->Trains[1]->No = QStringLiteral("20");
    track->Trains[2]->No = QStringLiteral("1000");
    ASSERT_TRUE(controller->SortTrainsByNumber(&pages));
    EXPECT_EQ(Times(*track), QStringList({"b", "a", "c"}));

    // A train without a number to sort by goes behind the numbered ones.
    track->Trains[1]->No = QStringLiteral("1/2");
    ASSERT_TRUE(controller->SortTrainsByNumber(&pages));
    EXPECT_EQ(Times(*track), QStringList({"b", "c", "a"}));
}

TEST_F(TrackOperationsTest, SortingWithoutAnActiveTrackSaysSo) {
    Build({{"Gleis 1", {"07.00"}}});
    // The order page has a grid but no track. Both operations must refuse it, and each reports
    // this with a message of its own.
    pages.SetActivePageIndex(pages.IndexOfCaption(QStringLiteral("Vitrinenangabe")));
    EXPECT_FALSE(controller->SortTrainsByTime(&pages));
    EXPECT_FALSE(controller->ChangeRowHeight(10, &pages, 0, 0));
    EXPECT_EQ(Ui().BoxTexts(),
              QStringList({"Fehler beim Ermitteln des Gleises.", "Fehler beim Ermitteln des Gleises."}));
}

// The number is taken out of the caption, so "Gleis 3a" counts as 3 and stands before 10, which a
// comparison as text would put first. A caption without number goes behind the numbered ones, and
// the order page and the train store keep the end.
TEST_F(TrackOperationsTest, PagesAreSortedByTheNumberInTheirCaption) {
    Build({{"Gleis 10", {"07.00"}},
           {"ohne Gleisnummer", {}},
           {"Gleis 3a", {}},
           {"Gleis 2", {}},
           {"Gleis 2", {"08.00"}}});
    // Two tracks have the same name, so the pointer is kept to tell them apart after sorting.
    TVLTrack* secondTwo = (*Station().Tracks)[4].get();
    pages.SetActivePageIndex(0); // Gleis 10
    ASSERT_TRUE(controller->SortTracks(&pages));
    EXPECT_EQ(Captions(), QStringList({"Gleis 2", "Gleis 2", "Gleis 3a", "Gleis 10", "ohne Gleisnummer",
                                       "Vitrinenangabe", "Zugspeicher"}));
    // The active page moves from index 0 to 3; the user stays on the same track, not at the same
    // position.
    EXPECT_EQ(pages.Caption(pages.ActivePageIndex()), QStringLiteral("Gleis 10"));
    // The list follows the pages, and equal numbers keep their order.
    EXPECT_EQ(TrackNames(),
              QStringList({"Gleis 2", "Gleis 2", "Gleis 3a", "Gleis 10", "ohne Gleisnummer", "Zugspeicher"}));
    // The second "Gleis 2" stood at index 4 and must come directly behind the first, at index 1.
    EXPECT_EQ((*Station().Tracks)[1].get(), secondTwo);
}

TEST_F(TrackOperationsTest, TheListFollowsThePagesAlsoWhenTheTrainStoreStandsFirst) {
    // A raw import starts its list with the train store.
    Station().NewTrackList();
    Station().Tracks->push_back(Track(QStringLiteral("Gleis 7")));
    Station().Tracks->push_back(Track(QStringLiteral("Gleis 4")));
    ASSERT_TRUE(renderer->BuildPages(&pages, 2));
    ASSERT_TRUE(controller->SortTracks(&pages));
    EXPECT_EQ(Captions(), QStringList({"Gleis 4", "Gleis 7", "Vitrinenangabe", "Zugspeicher"}));
    EXPECT_EQ(TrackNames(), QStringList({"Gleis 4", "Gleis 7", "Zugspeicher"}));
}

// A track goes when it has no trains, whatever its name. The train store has none either, but is
// kept because later operations rely on it.
TEST_F(TrackOperationsTest, EmptyTracksGoButTheTrainStoreAndTheOrderPageStay) {
    Build({{"Gleis 1", {"07.00"}}, {"ohne Gleisnummer", {}}, {"Gleis 2", {}}});
    ASSERT_TRUE(controller->DeleteEmptyTracks(&pages));
    EXPECT_EQ(Captions(), QStringList({"Gleis 1", "Vitrinenangabe", "Zugspeicher"}));
    EXPECT_EQ(TrackNames(), QStringList({"Gleis 1", "Zugspeicher"}));
    EXPECT_EQ(pages.ActivePageIndex(), 0);
}

// The grids go with their pages while the tracks stay. Each track must therefore drop its grid
// pointer, or it would point to a deleted grid.
TEST_F(TrackOperationsTest, ClearPagesTakesEveryPageAndNoTrackKeepsItsGrid) {
    Build({{"Gleis 1", {"07.00"}}});
    ASSERT_TRUE(controller->ClearPages(&pages));
    EXPECT_EQ(pages.PageCount(), 0);
    for (const auto& track : *Station().Tracks)
        EXPECT_EQ(track->Grid, nullptr);
    EXPECT_EQ(Station().TrainStore->Grid, nullptr);
}

TEST_F(TrackOperationsTest, RowHeightChangesRedrawTheActiveTrackOnly) {
    Build({{"Gleis 1", {"07.00"}}, {"Gleis 2", {"08.00"}}});
    kvx::StringGrid* active = Station().Tracks->front()->Grid;
    kvx::StringGrid* other = (*Station().Tracks)[1]->Grid;
    // The first argument is added to the row height, 50 + 10 = 60; the other two are the frozen
    // rows and columns for the redrawn grid. The new height is kept in the renderer, but a grid in
    // the background keeps its 50 until it is redrawn.
    ASSERT_TRUE(controller->ChangeRowHeight(10, &pages, 2, 5));
    EXPECT_EQ(renderer->RowHeight, 60);
    EXPECT_EQ(active->RowHeight(2), 60);
    EXPECT_EQ(other->RowHeight(2), 50);
    EXPECT_EQ(active->FixedRows(), 2);
    EXPECT_EQ(active->FixedCols(), 5);
    // 60 + 40 reaches 100 exactly, and that already counts as large. The first entry in the list
    // comes from the step to 60.
    ASSERT_TRUE(controller->ChangeRowHeight(40, &pages, 0, 1));
    EXPECT_EQ(window.toolBar, QList<bool>({false, true})); // large pictures from 100 on
    ASSERT_TRUE(controller->ChangeRowHeight(-10, &pages, 0, 1));
    EXPECT_EQ(window.toolBar.back(), false);
    // Zooming out ends at the smallest sane row.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(controller->ChangeRowHeight(-10, &pages, 0, 1));
    EXPECT_EQ(renderer->RowHeight, TVLDataToGrid::kMinRowHeight);
    EXPECT_EQ(active->RowHeight(2), TVLDataToGrid::kMinRowHeight);
    // A change of 0 redraws with the height as it is.
    ASSERT_TRUE(controller->ChangeRowHeight(0, &pages, 0, 1));
    EXPECT_EQ(renderer->RowHeight, TVLDataToGrid::kMinRowHeight);
}

// Compares a changed track with an untouched one. The frozen counts of the controller reach a grid
// when it is rebuilt, so just the second track takes them over.
TEST_F(TrackOperationsTest, RebuildAppliesTheFrozenCountsAndModifiedTracksAreRebuilt) {
    Build({{"Gleis 1", {"07.00"}}, {"Gleis 2", {"08.00"}}});
    TVLTrack* first = Station().Tracks->front().get();
    TVLTrack* second = (*Station().Tracks)[1].get();
    controller->FixedRows = 2;
    controller->FixedCols = 5;
    second->Trains.push_back(Train("09.00", "RE", "1", {"2"}));
    // The added train is not drawn by itself; the flag tells RebuildModifiedTracks which tracks to
    // draw, and a successful rebuild clears it.
    second->Modified = true;
    pages.SetActivePageIndex(0);
    ASSERT_TRUE(controller->RebuildModifiedTracks(&pages));
    EXPECT_FALSE(second->Modified);
    // Two trains and the two rows above them.
    EXPECT_EQ(second->Grid->RowCount(), 4);
    EXPECT_EQ(second->Grid->FixedCols(), 5);
    EXPECT_EQ(second->Grid->FixedRows(), 2);
    EXPECT_EQ(first->Grid->FixedCols(), 1); // not modified, not rebuilt
    EXPECT_EQ(pages.ActivePageIndex(), 0);

    // A track that never had a page has no grid. The rebuild returns false and reports it once;
    // only the fixed start of the message is compared.
    TVLTrack loose;
    EXPECT_FALSE(controller->RebuildTrackGrid(&loose));
    ASSERT_EQ(Ui().BoxTexts().size(), 1);
    EXPECT_TRUE(
        Ui().BoxTexts().front().startsWith("Fehler beim Aktualisieren eines Gleises (VL-1398)!\nMeldung: "));
}

// Redraws the second train, in row 3, after changes that exercise the special cases: a time
// without digits, a blank name and a longer formation.
TEST_F(TrackOperationsTest, RefreshTrainRowRedrawsOneRowAndShowsTheTrain) {
    Build({{"Gleis 1", {"07.00", "08.00"}}});
    TVLTrack* track = Station().Tracks->front().get();
    TVLTrain* train = track->Trains[1].get();
    // A time with nothing but blanks and the dot counts as empty, and the train itself is cleaned,
    // not just the cell.
    train->Time = QStringLiteral(" . ");
    train->Name = QStringLiteral("  ");
    train->Anno = QStringLiteral("nur Mo-Fr");
    train->Waggons.push_back(kvxtest::Head(QStringLiteral(">")));
    kvx::StringGrid* g = track->Grid;
    // Column 20 lies beyond the train, whose last item stands in column 13. The redraw must reset
    // the whole row, not only the cells it fills again.
    g->SetColor(20, 3, Qt::red); // left over from before
    ASSERT_TRUE(controller->RefreshTrainRow(g, train, 3));
    EXPECT_TRUE(train->Time.isEmpty());
    EXPECT_EQ(g->Cell(1, 3), TVLDataToGrid::CellHtml(3, true, false, {""}));
    EXPECT_EQ(g->Cell(3, 3), QStringLiteral("nur Mo-Fr")); // a blank name: the plain remarks
    EXPECT_EQ(g->MergedRect(3, 3), QRect(3, 3, 2, 1));
    EXPECT_EQ(g->Cell(5, 3), TVLDataToGrid::CellHtml(0, true, false, {"Musterstadt Hbf", ""}));
    // The items start at column 7 and "s", "2" and "1" take two columns each, so the new arrow
    // stands at 7 + 6 = 13.
    EXPECT_EQ(train->Waggons.back()->GridCol, 13);
    EXPECT_FALSE(g->Style(20, 3).background.isValid());
    EXPECT_EQ(g->Object<TVLTrain>(0, 3), train);
    // The time is empty, so the blank before it and the two behind it stand together.
    EXPECT_EQ(window.status, QStringLiteral("Uhrzeit:   Zugnummer: 99"));
}

TEST_F(TrackOperationsTest, ShowTrainInfoShowsTheTrainAtTheRow) {
    Build({{"Gleis 1", {"07.00", "08.00"}}});
    EXPECT_TRUE(controller->ShowTrainInfo(3, &pages));
    EXPECT_EQ(window.status, QStringLiteral("Uhrzeit: 08.00  Zugnummer: 99"));
    // There is no train in row 9. That is not an error: the call returns true and the earlier text
    // stays.
    EXPECT_TRUE(controller->ShowTrainInfo(9, &pages));
    EXPECT_EQ(window.status, QStringLiteral("Uhrzeit: 08.00  Zugnummer: 99"));
    pages.SetActivePageIndex(pages.IndexOfCaption(QStringLiteral("Vitrinenangabe")));
    // On the order page, which has no track, the call returns false.
    EXPECT_FALSE(controller->ShowTrainInfo(2, &pages));
}

TEST_F(TrackOperationsTest, TheBannerGoesToTheActiveTrack) {
    Build({{"Gleis 1", {}}, {"Gleis 2", {}}});
    pages.SetActivePageIndex(1);
    EXPECT_TRUE(controller->SetBannerToTrack(&pages, QStringLiteral("/bilder/banner.jpg")));
    EXPECT_EQ((*Station().Tracks)[1]->BannerText, QStringLiteral("/bilder/banner.jpg"));
    EXPECT_TRUE(Station().Tracks->front()->BannerText.isEmpty());
    pages.SetActivePageIndex(pages.IndexOfCaption(QStringLiteral("Vitrinenangabe")));
    EXPECT_FALSE(controller->SetBannerToTrack(&pages, QStringLiteral("x")));
    // The order page has no track to take a banner, yet it does have a grid, so asking for the
    // active grid still works there. Without a page control the answer is null.
    EXPECT_EQ(controller->ActiveGrid(&pages), pages.Grid(pages.ActivePageIndex()));
    EXPECT_EQ(controller->ActiveGrid(nullptr), nullptr);
}

// The ages lie on both sides of the ninety days. Age alone is not enough: a file must also have a
// name ending in "_Backup.xml", so "Gleis_91.xml" stays although it is old.
TEST_F(TrackOperationsTest, BackupsOlderThanNinetyDaysAreDeleted) {
    const QString folder = sandbox.TempFolder() + QStringLiteral("KVX_Backup_XML/");
    // No folder: nothing to delete.
    EXPECT_TRUE(controller->CleanupTemDir());
    QDir().mkpath(folder);
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    // A fixed clock makes the ages exact, so the result does not depend on the day the test runs.
    kvx::Environment::SetClock([now] { return now; });
    const struct {
        const char* name;
        int age;
        bool kept;
    } files[] = {
        {"Gleis_89_Backup.xml", 89, true},
        {"Gleis_91_Backup.xml", 91, false},
        {"Gleis_91.xml", 91, true}, // no backup
        {"Neu_Backup.xml", 0, true},
    };
    for (const auto& f : files) {
        QFile file(folder + f.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Header/>");
        file.flush(); // before the time stamp, which the write would renew
        file.setFileTime(now.addDays(-f.age), QFileDevice::FileModificationTime);
        file.close();
    }
    EXPECT_TRUE(controller->CleanupTemDir());
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(folder + f.name), f.kept) << f.name;
}

// With a temporary folder that every user shares, another user may have put
// a link where the backups were kept, or the program's own folder may not be
// the user's: the clean-up deletes old backups of the user only, never the
// files a link leads to.
TEST_F(TrackOperationsTest, BackupCleanupNeverReachesThroughAPreparedFolder) {
    const QString shared = sandbox.TempFolder() + QStringLiteral("shared/");
    // The program's own folder carries the user's id, so that users sharing the temporary folder
    // do not share backups.
    const QString mine = shared + QStringLiteral("korvanex-%1").arg(geteuid());
    const QString victim = sandbox.ProgramFolder() + QStringLiteral("Sicherungen/");
    const QString victimBackup = victim + QStringLiteral("Bahnhof01_01_2020_08_00_00_Backup.xml");
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    kvx::Environment::SetClock([now] { return now; });
    // The link stands at a different level in each case. At the former place of the backups it is
    // simply not used, so the clean-up succeeds. Within the path that is used now, it must be
    // noticed and the clean-up refused.
    const struct {
        const char* title;
        QString link;   // made a link to the victim's folder
        QString folder; // made a real folder first (empty: none)
        bool result;
    } cases[] = {
        {"where the backups once lay", shared + "KVX_Backup_XML", {}, true},
        {"the backup folder in the program's folder", mine + "/KVX_Backup_XML", mine, false},
        {"the program's folder itself", mine, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Starts each case from an empty folder. A link left from the case before is removed
        // itself, not followed.
        QDir(shared).removeRecursively();
        QDir().mkpath(shared);
        // As /tmp: everyone may write, the sticky bit keeps each user's own.
        ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
        kvx::Environment::SetTempFolder(shared);
        QDir().mkpath(victim + QStringLiteral("KVX_Backup_XML"));
        // Two backups are needed because the links lead to different depths. A link in place of
        // the backup folder leads straight to the first file; a link in place of the program's
        // folder leads to the second, by way of its KVX_Backup_XML subfolder.
        for (const QString& file : {victimBackup, victim + QStringLiteral("KVX_Backup_XML/Alt_Backup.xml")}) {
            QFile backup(file);
            ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
            backup.write("<Header/>");
            backup.flush();
            // At 200 days both files are old enough to be deleted, so if they survive it is
            // because of the link and not their age.
            backup.setFileTime(now.addDays(-200), QFileDevice::FileModificationTime);
        }
        if (!c.folder.isEmpty()) {
            QDir().mkpath(c.folder);
            // The real folder is open to its owner alone, which leaves the link inside it as the
            // reason for the refusal.
            QFile::setPermissions(c.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The target comes first and the name of the link second.
        ASSERT_TRUE(QFile::link(victim, c.link));
        // The log is renewed for each case, so that a message from the one before cannot satisfy
        // the check below.
        sandbox.RenewErrorLog();

        EXPECT_EQ(controller->CleanupTemDir(), c.result);

        EXPECT_TRUE(QFile::exists(victimBackup));
        EXPECT_TRUE(QFile::exists(victim + QStringLiteral("KVX_Backup_XML/Alt_Backup.xml")));
        const QStringList log = VLErrorManagement::Instance()->Lines();
        // The log must name the link exactly when the clean-up was refused; in the first case it
        // must not mention one.
        EXPECT_EQ(log.join(u'\n').contains(QStringLiteral("er ist eine Verknüpfung.")), !c.result)
            << log.join(u'\n').toStdString();
    }
}

// Track names as the user types them when moving trains, and the empty
// tracks that go when a transfer file is opened.

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>

#include "MainGridTestSupport.h"

namespace kvxtest {
namespace {

class TrackNameEntryTest : public SampleGridTest {
protected:
    // The names of the document's tracks with their train counts.
    QStringList TrackNames() {
        QStringList names;
        for (const auto& t : *Station().Tracks)
            names << QStringLiteral("%1 (%2)").arg(t->No).arg(t->Trains.size());
        return names;
    }
    // The first train of the first track leaves by the command of the
    // context menu, to the track typed into the input box.
    void MoveFirstTrain(const QString& typed, bool copy = false) {
        Click(1, 2);
        RightClick(1, 2);
        Ui().AnswerInput(typed);
        ChooseFromMenu(copy ? QStringLiteral("PopUpCopyTrain") : QStringLiteral("PopUpMoveTrain"));
    }
    // The target typed into column 0 of the first train, then the direct move.
    void MoveFirstTrainDirectly(const QString& typed) {
        Click(0, 2);
        QTest::keyClick(view, typed.at(0).toLatin1());
        auto* editor = view->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_EQ(view->Grid()->Cell(0, 2), typed);
        RightClick(1, 2);
        ChooseFromMenu(QStringLiteral("PopUpMoveTrainDirectly"));
    }
};

TEST_F(TrackNameEntryTest, TypedTrackNamesAreTrimmed) {
    const int trains = int(track->Trains.size());
    struct Case {
        const char* what;
        QString typed;
        bool direct;
    };
    const Case cases[] = {
        {"plain", "5", false},
        {"a blank behind", "5 ", false},
        {"a blank before", " 5", false},
        {"blanks around", "  5  ", false},
        {"with its prefix", "Gleis 5 ", false},
        {"typed into the first column", "5 ", true},
    };
    int moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.direct)
            MoveFirstTrainDirectly(c.typed);
        else
            MoveFirstTrain(c.typed);
        ++moved;
        EXPECT_EQ(TrackNames(), QStringList({QStringLiteral("Zugspeicher (0)"),
                                             QStringLiteral("ohne Gleisnummer (%1)").arg(trains - moved),
                                             QStringLiteral("Gleis 5 (%1)").arg(moved)}));
        EXPECT_EQ(Pages().count(QStringLiteral("Gleis 5")), 1) << Pages().join(u'|').toStdString();
    }
    // "z" with blanks is the train store, "o" the track without number.
    MoveFirstTrain(QStringLiteral(" z "));
    EXPECT_TRUE(TrackNames().contains(QStringLiteral("Zugspeicher (1)")))
        << TrackNames().join(u'|').toStdString();
}

// The tab menu acts on the track whose tab the user right-clicked, not on
// the page that was in front.
TEST_F(TrackNameEntryTest, TheTabMenuActsOnTheRightClickedTrack) {
    MoveFirstTrain(QStringLiteral("5"));
    MoveFirstTrain(QStringLiteral("7"));
    const auto rightClickTab = [&](const QString& caption) {
        QTabBar* tabs = form->PageControl->tabBar();
        const int index = form->PageControl->IndexOfCaption(caption);
        EXPECT_GE(index, 0) << caption.toStdString();
        const QPoint pos = tabs->tabRect(index).center();
        QTest::mouseClick(tabs, Qt::RightButton, {}, pos);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, tabs->mapToGlobal(pos));
        QCoreApplication::sendEvent(tabs, &menu);
        EXPECT_TRUE(form->pmPageControl->isVisible());
    };
    const auto choose = [&](const char* item) {
        QMenu* menu = form->pmPageControl;
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << item;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    };
    auto* rename = form->pmPageControl->findChild<QAction*>(QStringLiteral("PopUpRenameTrack"));
    auto* remove = form->pmPageControl->findChild<QAction*>(QStringLiteral("PopUpDeleteTrack"));

    struct Case {
        const char* front;   // the page in front
        const char* clicked; // the tab right-clicked
        const char* renamed; // typed into the rename dialog
    };
    const Case cases[] = {
        {"ohne Gleisnummer", "Gleis 5", "6"},
        {"Gleis 6", "Gleis 7", "8"},
        {"Zugspeicher", "Gleis 6", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        form->PageControl->SetActivePageIndex(form->PageControl->IndexOfCaption(QString::fromUtf8(c.front)));
        const QStringList before = TrackNames();
        const QString clicked = QString::fromUtf8(c.clicked);
        rightClickTab(clicked);
        // The menu of a track with trains offers no "Gleis löschen".
        EXPECT_TRUE(rename->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        QString offered;
        WhenShown<QDialog>([&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edTrackCaption"));
            offered = edit->text();
            TypeInto(edit, QString::fromUtf8(c.renamed));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btAccept")), Qt::LeftButton);
        });
        choose("PopUpRenameTrack");
        EXPECT_EQ(offered, QString(clicked).remove(QStringLiteral("Gleis ")));
        const QString newName = QStringLiteral("Gleis ") + QString::fromUtf8(c.renamed);
        QStringList expected = before;
        for (QString& name : expected)
            if (name.startsWith(clicked + QStringLiteral(" (")))
                name.replace(0, clicked.size(), newName);
        EXPECT_EQ(TrackNames(), expected);
        EXPECT_TRUE(Pages().contains(newName)) << Pages().join(u'|').toStdString();
    }
    // The tabs of the order sheet and of the train store offer no rename or
    // delete, and leave the page in front as it is.
    Ui().Clear();
    for (const char* tab : {"Vitrinenangabe", "Zugspeicher"}) {
        SCOPED_TRACE(tab);
        form->PageControl->SetActivePageIndex(form->PageControl->IndexOfCaption(QStringLiteral("Gleis 8")));
        rightClickTab(QString::fromUtf8(tab));
        EXPECT_FALSE(rename->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_TRUE(Ui().Dialogs().empty());
        if (QString::fromUtf8(tab) == QStringLiteral("Vitrinenangabe")) {
            EXPECT_EQ(form->PageControl->Caption(form->PageControl->ActivePageIndex()),
                      QStringLiteral("Gleis 8"));
        }
        form->pmPageControl->close();
        Ui().Clear();
    }
}

// An empty track element named as given, made from the file's first track.
QByteArray EmptyTrack(const QByteArray& file, const QByteArray& name) {
    const qsizetype start = file.indexOf("<TRACK>");
    const qsizetype end = file.indexOf("<TRAIN", start);
    QByteArray track = file.mid(start, end - start);
    const qsizetype no = track.indexOf("<No>");
    track.replace(no, track.indexOf("</No>", no) + 5 - no, "<No>" + name + "</No>");
    return track + "</TRACK>";
}

TEST_F(TrackNameEntryTest, OpeningAFileDeletesEveryEmptyTrack) {
    // A track with a train, saved with empty tracks beside it: two of one
    // name, one of another, and one that shares its name with the track
    // that holds the train.
    MoveFirstTrain(QStringLiteral("5"));
    GiveThePeriod();
    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/LUM.xml");
    Ui().AnswerPath(file);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
    QByteArray bytes = sandbox.ReadFile(file);
    const qsizetype first = bytes.indexOf("<TRACK>");
    ASSERT_GT(first, 0);
    bytes.insert(first, EmptyTrack(bytes, "Gleis 9") + EmptyTrack(bytes, "Gleis 5") +
                            EmptyTrack(bytes, "Gleis 9") + EmptyTrack(bytes, "Gleis 8"));
    sandbox.WriteFile(QStringLiteral("Export/Leer.xml"), bytes);
    const QStringList saved = DocumentDump(Station());

    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No).AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Export/Leer.xml"));
    form->OpenXMLDataExecute();
    EXPECT_EQ(TrackNames(),
              QStringList({QStringLiteral("Gleis 5 (1)"), QStringLiteral("ohne Gleisnummer (29)"),
                           QStringLiteral("Zugspeicher (0)")}))
        << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(Pages(), QStringList({"Gleis 5", "ohne Gleisnummer", "Vitrinenangabe", "Zugspeicher"}));
    // Every track keeps the grid of its own page.
    for (const auto& t : *Station().Tracks) {
        const int page = form->PageControl->IndexOfGrid(t->Grid);
        ASSERT_GE(page, 0) << t->No.toStdString();
        EXPECT_EQ(form->PageControl->Caption(page), t->No);
    }
    // The trains are those saved, on the tracks they were saved on.
    QStringList trainsSaved, trainsOpened;
    for (const QString& line : saved)
        if (line.startsWith(QStringLiteral("train ")))
            trainsSaved << line.section(u'\t', 0, 0);
    for (const QString& line : DocumentDump(Station()))
        if (line.startsWith(QStringLiteral("train ")))
            trainsOpened << line.section(u'\t', 0, 0);
    trainsSaved.sort();
    trainsOpened.sort();
    EXPECT_EQ(DumpChanges(trainsSaved, trainsOpened), QStringList());
}

} // namespace
} // namespace kvxtest

// Track names as the user types them when moving trains, and the empty
// tracks that go when a transfer file is opened.

#include <QLineEdit>
#include <QSet>

#include "MainGridTestSupport.h"

namespace kvxtest {
namespace {

class TrackNameEntryTest : public SampleGridTest {
protected:
    // The names of the document's tracks with their train counts.
    static QStringList TrackNames() {
        QStringList names;
        for (const auto& t : *TVLDataToGrid::Instance()->Tracks)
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
    const QStringList saved = DocumentDump();

    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No).AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Export/Leer.xml"));
    form->OpenXMLDataExecute();
    EXPECT_EQ(TrackNames(),
              QStringList({QStringLiteral("Gleis 5 (1)"), QStringLiteral("ohne Gleisnummer (29)"),
                           QStringLiteral("Zugspeicher (0)")}))
        << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(Pages(), QStringList({"Gleis 5", "ohne Gleisnummer", "Vitrinenangabe", "Zugspeicher"}));
    // Every track keeps the grid of its own page.
    for (const auto& t : *TVLDataToGrid::Instance()->Tracks) {
        const int page = form->PageControl->IndexOfGrid(t->Grid);
        ASSERT_GE(page, 0) << t->No.toStdString();
        EXPECT_EQ(form->PageControl->Caption(page), t->No);
    }
    // The trains are those saved, on the tracks they were saved on.
    QStringList trainsSaved, trainsOpened;
    for (const QString& line : saved)
        if (line.startsWith(QStringLiteral("train ")))
            trainsSaved << line.section(u'\t', 0, 0);
    for (const QString& line : DocumentDump())
        if (line.startsWith(QStringLiteral("train ")))
            trainsOpened << line.section(u'\t', 0, 0);
    trainsSaved.sort();
    trainsOpened.sort();
    EXPECT_EQ(DumpChanges(trainsSaved, trainsOpened), QStringList());
}

} // namespace
} // namespace kvxtest

/*
 * The tests check operations on whole trains: moving, copying and deleting between tracks,
 * inserting an empty train, setting the alignment, and placing a train under a section letter.
 * TransferTrains resolves the target name to a track, creates it if needed, and puts the trains
 * there sorted by time. Each track owns its trains while the grid cells only point to them, so the
 * tests compare both the train lists and the grids. A grid has two rows above its trains, which is
 * why the row counts are the number of trains plus two.
 */
#include "EditTestSupport.h"

#include "document/VLMover.h"

namespace {

using kvxtest::EditTest;

class EditTrainsTest : public EditTest {
protected:
    // "Gleis 1" with trains at 10.00 (row 2), 08.00 (row 3), 09.00 (row 4);
    // "Gleis 2" with one at 07.00.
    void SetUp() override {
        EditTest::SetUp();
        std::vector<std::pair<QString, std::vector<std::unique_ptr<TVLTrain>>>> tracks;
        std::vector<std::unique_ptr<TVLTrain>> one;
        // The times are out of order on purpose: building the pages does not sort, so a sorted
        // list later shows that a transfer did it.
        for (const char* time : {"10.00", "08.00", "09.00"})
            one.push_back(CodeTrain(QString::fromLatin1(time), {"s", "1", "2"}));
        std::vector<std::unique_ptr<TVLTrain>> two;
        two.push_back(CodeTrain(QStringLiteral("07.00"), {"2"}));
        tracks.emplace_back(QStringLiteral("Gleis 1"), std::move(one));
        tracks.emplace_back(QStringLiteral("Gleis 2"), std::move(two));
        Build(std::move(tracks));
    }
    // Reads the track's own list, not the grid, so it shows the new state even where the grid has
    // not been redrawn.
    static QStringList Times(const TVLTrack* track) {
        QStringList times;
        for (const auto& train : track->Trains)
            times.append(train->Time);
        return times;
    }
    void SelectRows(int top, int bottom) { Grid()->SelectRange(0, top, 10, bottom); }
};

// The target name "0" makes TransferTrains ask for a name. The input is trimmed; "z" and "o" stand
// for two special tracks, a bare number gets "Gleis " in front, and other text is taken as typed.
TEST_F(EditTrainsTest, TheTypedTargetNameFindsOrMakesTheTrack) {
    struct Case {
        const char16_t* typed;
        const char16_t* track;
    } cases[] = {
        {u"z", u"Zugspeicher"}, {u" Z ", u"Zugspeicher"}, {u"o", u"ohne Gleisnummer"},
        {u"2", u"Gleis 2"},     {u"5", u"Gleis 5"},       {u"gleis 5", u"gleis 5"},
    };
    for (const Case& c : cases) {
        pages.SetActivePageIndex(0);
        SelectRows(2, 2);
        Ui().AnswerInput(QString::fromUtf16(c.typed));
        const int before = int(TrackNamed(QStringLiteral("Gleis 1"))->Trains.size());
        // Copying keeps the source unchanged, so the 10.00 train is in row 2 again for the next
        // case. The cases share one document, so " Z " finds the track that "z" created, while
        // "gleis 5" becomes a track beside "Gleis 5": names are matched by case.
        ASSERT_TRUE(controller->TransferTrains(&pages, 2, 2, true, true, QStringLiteral("0"), true));
        TVLTrack* target = TrackNamed(QString::fromUtf16(c.track));
        ASSERT_NE(target, nullptr) << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(target->No, QString::fromUtf16(c.track));
        EXPECT_TRUE(Times(target).contains(QStringLiteral("10.00")));
        EXPECT_GE(pages.IndexOfCaption(QString::fromUtf16(c.track)), 0);
        EXPECT_EQ(int(TrackNamed(QStringLiteral("Gleis 1"))->Trains.size()), before);
    }
    // A new track's page stands before the order page; the source page stays active.
    EXPECT_EQ(pages.Caption(pages.PageCount() - 2), QStringLiteral("Vitrinenangabe"));
    // The Zugspeicher page is the exception and stands behind the order page.
    EXPECT_EQ(pages.Caption(pages.PageCount() - 1), QStringLiteral("Zugspeicher"));
    EXPECT_EQ(pages.Caption(pages.ActivePageIndex()), QStringLiteral("Gleis 1"));
}

TEST_F(EditTrainsTest, AnEmptyNameIsAskedAgainAndCancelChangesNothing) {
    SelectRows(2, 2);
    // The blank answer leads to a second prompt with a different text; the null answer cancels.
    // Cancelling is no error, so the call returns true.
    Ui().AnswerInput(QStringLiteral("  ")).AnswerInput(std::nullopt);
    EXPECT_TRUE(controller->TransferTrains(&pages, 2, 2, true, true, QStringLiteral("0"), false));
    EXPECT_EQ(Ui().InputPrompts(),
              QStringList({"Bitte geben Sie einen Gleisnamen ein:\n('z' für Zugspeicher)",
                           "Gleisname zwingend erforderlich, bitte geben Sie einen Gleisnamen ein:"}));
    EXPECT_EQ(Times(TrackNamed(QStringLiteral("Gleis 1"))), QStringList({"10.00", "08.00", "09.00"}));
}

TEST_F(EditTrainsTest, MovingTakesOnlyTheSelectedRowsAndSortsTheTarget) {
    Grid()->SelectRange(0, 2, 10, 2);
    Grid()->AddSelection(QRect(QPoint(0, 4), QPoint(10, 4)));
    // The range 2 to 4 includes row 3, but that row is not selected and its 08.00 train stays. The
    // other two join 07.00 and are sorted in.
    ASSERT_TRUE(controller->TransferTrains(&pages, 2, 4, true, true, QStringLiteral("Gleis 2"), false));
    EXPECT_EQ(Times(TrackNamed(QStringLiteral("Gleis 1"))), QStringList({"08.00"}));
    EXPECT_EQ(Times(TrackNamed(QStringLiteral("Gleis 2"))), QStringList({"07.00", "09.00", "10.00"}));
    // The grids show the new state; no row refers to a train of the other track.
    EXPECT_EQ(TrackNamed(QStringLiteral("Gleis 1"))->Grid->RowCount(), 3);
    // The cell must point to the very train the track owns, since a pointer left from before the
    // move would now lead to a train of Gleis 2.
    EXPECT_EQ(TrackNamed(QStringLiteral("Gleis 1"))->Grid->Object<TVLTrain>(0, 2),
              TrackNamed(QStringLiteral("Gleis 1"))->Trains[0].get());
}

TEST_F(EditTrainsTest, MovingOntoTheOwnTrackKeepsEveryTrainOnceAndSortsByTime) {
    SelectRows(2, 4);
    // "1" resolves to Gleis 1, so source and target are the same track. No train may be lost or
    // doubled when it is taken out and put back into the same list.
    ASSERT_TRUE(controller->TransferTrains(&pages, 2, 4, true, true, QStringLiteral("1"), false));
    EXPECT_EQ(Times(TrackNamed(QStringLiteral("Gleis 1"))), QStringList({"08.00", "09.00", "10.00"}));
}

TEST_F(EditTrainsTest, CopiesStartAtColumnSevenAndLeaveTheSource) {
    // Both values are set away from their defaults to show that the copy does not take them over.
    TrainAt(2)->TrainBeginIndex = 12;
    TrainAt(2)->TrainAlignment = 1;
    SelectRows(2, 2);
    ASSERT_TRUE(controller->TransferTrains(&pages, 2, 2, true, true, QStringLiteral("Gleis 2"), true));
    EXPECT_EQ(Times(TrackNamed(QStringLiteral("Gleis 1"))), QStringList({"10.00", "08.00", "09.00"}));
    // The copy of 10.00 is sorted behind 07.00 and therefore has index 1.
    const TVLTrain* copy = TrackNamed(QStringLiteral("Gleis 2"))->Trains[1].get();
    EXPECT_EQ(copy->Time, QStringLiteral("10.00"));
    EXPECT_EQ(copy->TrainBeginIndex, 7);
    EXPECT_EQ(copy->TrainAlignment, -1);
    EXPECT_EQ(copy->Waggons.size(), 3u);
    // The items are cloned too, so editing the copy cannot change the source train.
    EXPECT_NE(copy->Waggons[0].get(), TrackNamed(QStringLiteral("Gleis 1"))->Trains[0]->Waggons[0].get());
}

TEST_F(EditTrainsTest, DeletedTrainsGoToTheirTrackAndLeaveItOnlyAfterYes) {
    SelectRows(2, 3);
    ASSERT_TRUE(
        controller->TransferTrains(&pages, 2, 3, true, true, QStringLiteral("gelöschte Züge"), false));
    TVLTrack* deleted = TrackNamed(QStringLiteral("Gleis gelöschte Züge"));
    ASSERT_NE(deleted, nullptr);
    // A newly created track takes its Row1 from the source track.
    EXPECT_EQ(deleted->Row1, TrackNamed(QStringLiteral("Gleis 1"))->Row1);
    EXPECT_EQ(Times(deleted), QStringList({"08.00", "10.00"}));
    EXPECT_TRUE(Ui().BoxLog().isEmpty());

    // From here the deleted-trains track is source and target at once. Only this case asks for
    // confirmation and removes the trains for good; the first transfer asked nothing.
    pages.SetActivePageIndex(pages.IndexOfCaption(QStringLiteral("Gleis gelöschte Züge")));
    SelectRows(2, 3);
    Ui().Answer(kvx::MsgResult::No);
    // Answering No still returns true; the track keeps its two trains and the grid its four rows.
    ASSERT_TRUE(
        controller->TransferTrains(&pages, 2, 3, true, true, QStringLiteral("gelöschte Züge"), false));
    EXPECT_EQ(Times(deleted), QStringList({"08.00", "10.00"}));
    EXPECT_EQ(deleted->Grid->RowCount(), 4);

    SelectRows(2, 3);
    Ui().Answer(kvx::MsgResult::Yes);
    ASSERT_TRUE(
        controller->TransferTrains(&pages, 2, 3, true, true, QStringLiteral("gelöschte Züge"), false));
    // The track itself remains when its last train is gone, so the pointer obtained above can
    // still be used.
    EXPECT_TRUE(deleted->Trains.empty());
    EXPECT_EQ(deleted->Grid->RowCount(), 2);
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({"Confirmation/YesNo: Wollen Sie den markierten Zug / Züge wirklich löschen?",
                           "Confirmation/YesNo: Wollen Sie den markierten Zug / Züge wirklich löschen?"}));
}

TEST_F(EditTrainsTest, WithoutRedrawBothTracksAreOnlyMarkedModified) {
    ASSERT_TRUE(controller->TransferTrains(&pages, 3, 3, false, false, QStringLiteral("2"), false));
    EXPECT_TRUE(TrackNamed(QStringLiteral("Gleis 1"))->Modified);
    EXPECT_TRUE(TrackNamed(QStringLiteral("Gleis 2"))->Modified);
    // The source grid lost the row; no cell refers to the moved train.
    EXPECT_EQ(TrackNamed(QStringLiteral("Gleis 1"))->Grid->RowCount(), 4);
    // Train 08.00 left row 3, so 09.00 has moved up into it.
    EXPECT_EQ(TrainAt(3)->Time, QStringLiteral("09.00"));
    // The grid of Gleis 2 catches up only here: two rows above plus 07.00 and the moved 08.00 make
    // four.
    ASSERT_TRUE(controller->RebuildModifiedTracks(&pages));
    EXPECT_EQ(TrackNamed(QStringLiteral("Gleis 2"))->Grid->RowCount(), 4);
}

TEST_F(EditTrainsTest, AnEmptyTrainComesAfterTheTrainOfTheRowOnly) {
    // Row 9 holds no train. The call still succeeds but inserts nothing.
    ASSERT_TRUE(controller->InsertEmptyTrain(&pages, 9));
    EXPECT_EQ(TrackNamed(QStringLiteral("Gleis 1"))->Trains.size(), 3u);
    ASSERT_TRUE(controller->InsertEmptyTrain(&pages, 2));
    // The new train has no time and stays right behind the 10.00 train, so inserting does not sort
    // the track.
    EXPECT_EQ(Times(TrackNamed(QStringLiteral("Gleis 1"))), QStringList({"10.00", "", "08.00", "09.00"}));
    EXPECT_EQ(Grid()->RowCount(), 6);
}

TEST_F(EditTrainsTest, TheAlignmentOfARowIsReadAndSet) {
    EXPECT_EQ(controller->GetTrainAlignment(2), -1);
    EXPECT_EQ(controller->SetTrainAlignment(2, 1), 0);
    EXPECT_EQ(controller->GetTrainAlignment(2), 1);
    // Setting a row without a train returns 0 as well, and reading it gives -1, the same value as
    // for a train whose alignment was never set.
    EXPECT_EQ(controller->SetTrainAlignment(9, 1), 0);
    EXPECT_EQ(controller->GetTrainAlignment(9), -1);
}

class EditAdjustTest : public EditTest {
protected:
    // Section letters A in column 8 and B in column 12; four long cars.
    void SetUp() override {
        EditTest::SetUp();
        BuildOne({{"11", "12", "13", "14"}});
        // The first character of the section line belongs to column 6, so A at index 2 is column 8
        // and B at index 6 is column 12. The cases below depend on these positions.
        ASSERT_EQ(controller->ReadSectionLine(&pages).left(7), QStringLiteral("  A   B"));
    }
};

// The item at the given column is to start one column right of the letter, so the new train start
// is the letter's column plus 1 minus the width of the items before it. For column 11 and B that
// is 12 + 1 - 4 = 9; column 12 is the second half of the same car and gives the same. Letters are
// trimmed and matched regardless of case.
TEST_F(EditAdjustTest, TheItemMovesUnderTheLetter) {
    struct Case {
        int column;
        const char* letter;
        int expected;
    } cases[] = {{7, "b", 13}, {11, " B ", 9}, {12, "B", 9}, {9, "a", 7}};
    for (const Case& c : cases) {
        // AdjustTrain changes the start, so each case begins again at column 7, where the cars
        // start in 7, 9, 11 and 13.
        TrainAt(2)->TrainBeginIndex = 7;
        controller->RefreshTrainRow(Grid(), TrainAt(2), 2);
        EXPECT_EQ(controller->AdjustTrain(&pages, 2, c.column, QString::fromLatin1(c.letter)), c.expected)
            << c.column << c.letter;
        EXPECT_EQ(TrainAt(2)->TrainBeginIndex, c.expected);
    }
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
}

TEST_F(EditAdjustTest, OutOfRangeAsksToPutTheTrainAtTheStart) {
    TrainAt(2)->TrainBeginIndex = 9;
    controller->RefreshTrainRow(Grid(), TrainAt(2), 2);
    const QString question =
        QStringLiteral("Confirmation/YesNo: Ausrichten ist nicht möglich, da Zug \naußerhalb "
                       "des zulässigen Bereichs!\nMöchten Sie den Zug an den Anfang setzen?");
    // The three cars before column 15 are six columns wide, so A would need a start of 8 + 1 - 6 =
    // 3, below the minimum of 7. No answer is queued for the question, and the train stays at 9.
    EXPECT_EQ(controller->AdjustTrain(&pages, 2, 15, QStringLiteral("A")), 9); // three long cars before
    Ui().Answer(kvx::MsgResult::Yes);
    // A letter that is not in the section line leads to the same question; Yes puts the train at
    // column 7.
    EXPECT_EQ(controller->AdjustTrain(&pages, 2, 15, QStringLiteral("X")), 7);
    EXPECT_EQ(Ui().BoxLog(), QStringList({question, question}));

    Ui().Clear();
    // A blank letter returns 0 without a box. A row without a train and a column without an item
    // also return 0, but each reports its own error.
    EXPECT_EQ(controller->AdjustTrain(&pages, 2, 7, QStringLiteral(" ")), 0);
    EXPECT_EQ(controller->AdjustTrain(&pages, 9, 7, QStringLiteral("A")), 0);
    EXPECT_EQ(controller->AdjustTrain(&pages, 2, 40, QStringLiteral("A")), 0);
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Fehler beim Ermitteln des Zugs.",
                                          "Error/Ok: Fehler beim Ermitteln des Objekts."}));
}

} // namespace

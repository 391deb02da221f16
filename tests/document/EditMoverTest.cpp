/*
 * The tests move marked cars and trains with the mover and check the item order, the start column
 * and the selection it hands back. Within one row an inner item changes places with its neighbour,
 * while the first or last item takes the whole train along. A selection over several rows moves
 * whole trains, and up or down reorders the rows. A move that is not allowed shows one refusal
 * box. The marks and MoveList are working state that must be empty again after a move or a
 * refusal.
 */
#include "EditTestSupport.h"

#include "document/VLMover.h"

namespace {

using kvxtest::EditTest;

const QString kRefused = QStringLiteral(
    "Information/Ok: Ein oder mehrere Züge dürfen nicht in die gewünschte Richtung verschoben werden !\n"
    "Bitte überprüfen Sie ihre Auswahl.");

class EditMoverTest : public EditTest {
protected:
    // Initialised by position as left, right, top, bottom: columns first, then rows.
    struct Sel {
        int left, right, top, bottom;
    };
    // The selection comes in as a copy, the mover changes its members, and the copy is returned,
    // so the caller's own Sel stays as it was.
    Sel Move(Sel sel, int direction) {
        Mover().MoveMarkedObjects(Grid(), sel.left, sel.right, sel.top, sel.bottom, direction, 1,
                                  TrackNamed(QStringLiteral("Gleis 1")));
        return sel;
    }
    bool NoMarks(const TVLTrack* track) {
        for (const auto& train : track->Trains)
            for (const auto& item : train->Waggons)
                if (item->Marked)
                    return false;
        return Mover().MoveList.empty();
    }
};

TEST_F(EditMoverTest, AMarkedCarChangesPlacesWithItsNeighbour) {
    BuildOne({{"11", "12", "13", "14"}}); // columns 7, 9, 11, 13
    Sel sel = Move({9, 10, 2, 2}, TVLMove::Right);
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "13", "12", "14"}));
    // The returned edges are the start columns of the first and last moved item. Car 12 covers
    // columns 11 and 12, so both edges are 11.
    EXPECT_EQ(sel.left, 11);
    EXPECT_EQ(sel.right, 11);
    sel = Move({11, 14, 2, 2}, TVLMove::Left); // 12 and 14 one place left
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "12", "14", "13"}));
    EXPECT_EQ(sel.left, 9);
    EXPECT_EQ(sel.right, 11);
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
    EXPECT_TRUE(NoMarks(TrackNamed(QStringLiteral("Gleis 1"))));
}

TEST_F(EditMoverTest, TheTrainsEndsMoveTheWholeTrain) {
    BuildOne({{"11", "12"}});
    TrainAt(2)->TrainBeginIndex = 9;
    // TrainBeginIndex was set directly, so the row is redrawn before columns are selected in it.
    controller->RefreshTrainRow(Grid(), TrainAt(2), 2);
    Sel sel = Move({11, 12, 2, 2}, TVLMove::Right); // the last item
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 10);
    // The selection grows to the whole train: its cars now start in columns 10 and 12.
    EXPECT_EQ(sel.left, 10);
    EXPECT_EQ(sel.right, 12);
    sel = Move({10, 10, 2, 2}, TVLMove::Left); // the first item
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 9);
    // Two more steps go from 9 to 8 and from 8 to 7, the lowest start column.
    Move({9, 9, 2, 2}, TVLMove::Left);
    Move({8, 8, 2, 2}, TVLMove::Left);
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 7);
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
}

TEST_F(EditMoverTest, TwoRowsMoveAsWholesAndTheSelectionSpansBoth) {
    BuildOne({{"11", "12"}, {"21", "22", "23"}});
    // Column 9 touches one car in each row, but with two rows both trains shift as a whole. The
    // right edge 12 comes from the longer train, whose cars start in 8, 10 and 12.
    const Sel sel = Move({9, 9, 2, 3}, TVLMove::Right);
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 8);
    EXPECT_EQ(TrainAt(3)->TrainBeginIndex, 8);
    EXPECT_EQ(sel.left, 8);
    EXPECT_EQ(sel.right, 12);
    EXPECT_EQ(sel.top, 2);
    EXPECT_EQ(sel.bottom, 3);

    // At column 7 a whole-train left move is refused and nothing moves.
    TrainAt(3)->TrainBeginIndex = 7;
    controller->RefreshTrainRow(Grid(), TrainAt(3), 3);
    const Sel kept = Move({8, 9, 2, 3}, TVLMove::Left);
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 7); // the first row was done before the refusal
    EXPECT_EQ(TrainAt(3)->TrainBeginIndex, 7);
    // On a refusal the selection keeps the values it was passed.
    EXPECT_EQ(kept.left, 8);
    EXPECT_EQ(Ui().BoxLog(), QStringList({kRefused}));
    EXPECT_TRUE(NoMarks(TrackNamed(QStringLiteral("Gleis 1"))));
}

TEST_F(EditMoverTest, TrainsChangeRowsUpAndDown) {
    BuildOne({{"11"}, {"21"}, {"31"}, {"41"}});
    // Row 2 is the first train row, so there is nothing above to change places with.
    Sel sel = Move({0, 99, 2, 2}, TVLMove::Up);
    EXPECT_EQ(Ui().BoxLog(), QStringList({kRefused}));
    EXPECT_EQ(sel.top, 2);
    EXPECT_TRUE(NoMarks(TrackNamed(QStringLiteral("Gleis 1"))));

    Ui().Clear();
    // Trains 21 and 31 pass train 11, which drops to row 4. The selection follows the trains to
    // rows 2 and 3 and is widened to all columns.
    sel = Move({0, 99, 3, 4}, TVLMove::Up);
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"21"}));
    EXPECT_EQ(Codes(*TrainAt(3)), QStringList({"31"}));
    EXPECT_EQ(Codes(*TrainAt(4)), QStringList({"11"}));
    EXPECT_EQ(sel.top, 2);
    EXPECT_EQ(sel.bottom, 3);
    EXPECT_EQ(sel.left, 0);
    EXPECT_EQ(sel.right, Grid()->ColCount() - 1);

    sel = Move({0, 99, 3, 4}, TVLMove::Down); // row 5 holds the last train
    EXPECT_EQ(Codes(*TrainAt(3)), QStringList({"41"}));
    EXPECT_EQ(Codes(*TrainAt(4)), QStringList({"31"}));
    EXPECT_EQ(Codes(*TrainAt(5)), QStringList({"11"}));
    EXPECT_EQ(sel.top, 4);
    EXPECT_EQ(sel.bottom, 5);

    Move({0, 99, 5, 5}, TVLMove::Down);
    EXPECT_EQ(Ui().BoxLog(), QStringList({kRefused}));
    EXPECT_EQ(Codes(*TrainAt(5)), QStringList({"11"}));
}

TEST_F(EditMoverTest, NoTrainLeavesTheGridOnTheRight) {
    BuildOne({{"11", ">"}});
    TrainAt(2)->TrainBeginIndex = 97; // the arrow stands in column 99 of 100
    controller->RefreshTrainRow(Grid(), TrainAt(2), 2);
    // Moving the last item right shifts the whole train, which would put the arrow in column 100,
    // outside the grid.
    Move({99, 99, 2, 2}, TVLMove::Right);
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 97);
    EXPECT_EQ(Ui().BoxLog(), QStringList({kRefused}));
    Ui().Clear();

    // A long car in columns 98 and 99 may not be pushed half out either.
    BuildOne({{"11"}});
    TrainAt(2)->TrainBeginIndex = 98; // the car stands in columns 98 and 99 of 100
    controller->RefreshTrainRow(Grid(), TrainAt(2), 2);
    Move({98, 98, 2, 2}, TVLMove::Right);
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 98);
    // Here only the first column of the car is inside the grid, and a further step must be refused
    // as well.
    TrainAt(2)->TrainBeginIndex = 99;
    controller->RefreshTrainRow(Grid(), TrainAt(2), 2);
    Move({99, 99, 2, 2}, TVLMove::Right);
    EXPECT_EQ(TrainAt(2)->TrainBeginIndex, 99);
    EXPECT_EQ(Ui().BoxLog(), QStringList({kRefused, kRefused}));
}

TEST_F(EditMoverTest, ABlockAtTheFrontCannotMoveBeforeTheTrain) {
    BuildOne({{"11", "12", "13"}});
    // Moving the first item left would start the train in column 6, before the lowest start
    // column.
    Move({7, 8, 2, 2}, TVLMove::Left); // the first item of a train at column 7
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "12", "13"}));
    EXPECT_EQ(Ui().BoxLog(), QStringList({kRefused}));
}

TEST_F(EditMoverTest, TheMessagesOfTheKinds) {
    // Kind 2 shows no box, so the log below holds only the texts of kinds 3 and 1, in the order of
    // the calls.
    EXPECT_EQ(Mover().ShowMoveMessage(2), 0);
    Mover().ShowMoveMessage(3);
    Mover().ShowMoveMessage(1);
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Information/Ok: Fehlerhafte Markierung !", kRefused}));
}

} // namespace

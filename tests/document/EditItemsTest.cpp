/*
 * The tests edit the items of one train through grid columns and compare the resulting item order.
 * CopyMarkedObjects fills the controller's clipboard train, by copy or by cut, and PasteObjects
 * inserts clones from it; MirrorObjects goes through a cut and a paste as well. A long car covers
 * two columns, so 11, 12 and 13 cover 7-8, 9-10 and 11-12, and much here turns on which of the two
 * columns a range touches. Trains start at row 2 of the active page.
 */
#include "EditTestSupport.h"

namespace {

using kvxtest::EditTest;

class EditItemsTest : public EditTest {
protected:
    // Row 2: three long cars 11, 12, 13 at columns 7, 9 and 11.
    void SetUp() override {
        EditTest::SetUp();
        BuildOne({{"11", "12", "13"}, {"21"}});
        ASSERT_EQ(TrainAt(2), TrackNamed(QStringLiteral("Gleis 1"))->Trains[0].get());
        ASSERT_EQ(Columns(*TrainAt(2)), QList<int>({7, 9, 11}));
    }
    // A missing clipboard train and an empty one both give an empty list.
    QStringList Clipboard() const {
        return controller->ClipboardTrain ? Codes(*controller->ClipboardTrain) : QStringList();
    }
};

TEST_F(EditItemsTest, CopyTakesTheLongCarWhoseSecondColumnStartsTheRange) {
    // The last argument chooses copy (true) or cut (false). Column 8 is the second half of car 11
    // and column 10 that of car 12, so both cars are taken whole.
    EXPECT_TRUE(controller->CopyMarkedObjects(&pages, 2, 8, 10, true));
    EXPECT_EQ(Clipboard(), QStringList({"11", "12"}));
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "12", "13"}));
    // Copies, not the train's own items.
    EXPECT_NE(controller->ClipboardTrain->Waggons[0].get(), TrainAt(2)->Waggons[0].get());

    // Columns 4 to 6 lie before the train. That is a success which still replaces the earlier
    // clipboard content with nothing.
    EXPECT_TRUE(controller->CopyMarkedObjects(&pages, 2, 4, 6, true));
    EXPECT_TRUE(Clipboard().isEmpty());
}

TEST_F(EditItemsTest, CutBeyondTheTrainsEndIsRefusedAndLeavesAnEmptyClipboard) {
    // Car 11 is put on the clipboard first; otherwise the empty clipboard after the refusal would
    // prove nothing.
    ASSERT_TRUE(controller->CopyMarkedObjects(&pages, 2, 7, 7, true));
    EXPECT_FALSE(controller->CopyMarkedObjects(&pages, 2, 9, 14, false));
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({"Information/Ok: Es kann nur innerhalb eines Zuges verschoben werden"}));
    EXPECT_TRUE(Clipboard().isEmpty());
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "12", "13"}));

    // The last car ends in column 12. A range to 13, one column past it, is still accepted, while
    // the one to 14 above is refused.
    EXPECT_TRUE(controller->CopyMarkedObjects(&pages, 2, 9, 13, false));
    EXPECT_EQ(Clipboard(), QStringList({"12", "13"}));
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11"}));
}

TEST_F(EditItemsTest, PasteInsertsClonesBeforeTheTargetOrAtTheEnd) {
    ASSERT_TRUE(controller->CopyMarkedObjects(&pages, 3, 7, 7, false)); // cut car 21 of the second train
    EXPECT_TRUE(Codes(*TrainAt(3)).isEmpty());
    // Car 12 starts in column 9, so the pasted car goes in front of it. Column 30 lies behind all
    // items and appends.
    EXPECT_TRUE(controller->PasteObjects(&pages, 2, 9));
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "21", "12", "13"}));
    EXPECT_TRUE(controller->PasteObjects(&pages, 2, 30));
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "21", "12", "13", "21"}));
    // The clipboard keeps its own item; every paste is a new one.
    ASSERT_EQ(Clipboard(), QStringList({"21"}));
    for (const auto& item : TrainAt(2)->Waggons)
        EXPECT_NE(item.get(), controller->ClipboardTrain->Waggons[0].get());
}

TEST_F(EditItemsTest, InsertGoesBeforeTheItemAndBehindTheLastOne) {
    struct Case {
        int column;
        bool notCar;
        int kind;
        QStringList expected;
    } cases[] = {
        {9, true, 1, {"11", "&lt;", "12", "13"}},
        {11, true, 2, {"11", "12", "13", ">"}}, // 13 is the last item
        {3, true, 0, {"s", "11", "12", "13"}},  // raised to the first formation column
        {30, false, 0, {"11", "12", "13", ""}},
    };
    // The train is rebuilt for each case because an insertion changes the columns of the items
    // behind it. In the last case the new car has no number, so Codes falls back to its empty
    // Type.
    for (const Case& c : cases) {
        BuildOne({{"11", "12", "13"}});
        EXPECT_TRUE(controller->InsertObject(&pages, 2, c.column, c.notCar, c.kind)) << c.column;
        EXPECT_EQ(Codes(*TrainAt(2)), c.expected) << c.column;
    }
}

// Mirroring reverses the order and swaps each directional sign for its counterpart. "q", "11", "r"
// reverses to r, 11, q; turning r into q and q into r gives the starting row again.
TEST_F(EditItemsTest, MirrorReversesAndTurnsAndKeepsTheUsersClipboard) {
    struct Case {
        QStringList formation;
        int left, right;
        QStringList expected;
    } cases[] = {
        {{"q", "11", "r"}, 7, 11, {"q", "11", "r"}},   {{">"}, 7, 7, {"&lt;"}},
        {{"Ä", "11", "Ü"}, 7, 11, {"Ä", "11", "Ü"}},   {{"Ä", "11"}, 7, 10, {"11", "Ü"}},
        {{"t", "11", "12"}, 7, 10, {"12", "11", "v"}}, // the car after "t" is short
    };
    for (const Case& c : cases) {
        BuildOne({c.formation});
        controller->CopyMarkedObjects(&pages, 2, 9, 9, true);
        // The content is read back, not spelled out, since it differs with the formation.
        // Mirroring uses cut and paste internally and has to restore what was there before.
        const QStringList before = Clipboard();
        EXPECT_TRUE(controller->MirrorObjects(&pages, 2, c.left, c.right));
        EXPECT_EQ(Codes(*TrainAt(2)), c.expected) << c.formation.join(u',').toStdString();
        EXPECT_EQ(Clipboard(), before);
    }
}

TEST_F(EditItemsTest, DeleteRemovesTheItemsOfTheColumnsOnly) {
    EXPECT_TRUE(controller->DeleteObjects(&pages, 9, 7, 20)); // below the last train
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "12", "13"}));
    // Unlike a copy, a deletion goes by the column in which an item starts. Column 8 is only the
    // second half of car 11, which stays; car 12 starts in 9 and goes, and 13 closes up to column
    // 9.
    EXPECT_TRUE(controller->DeleteObjects(&pages, 2, 8, 9));
    EXPECT_EQ(Codes(*TrainAt(2)), QStringList({"11", "13"}));
    EXPECT_EQ(Columns(*TrainAt(2)), QList<int>({7, 9}));
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
}

TEST_F(EditItemsTest, ARowWithoutTrainOrAPageWithoutTrackIsReported) {
    EXPECT_FALSE(controller->PasteObjects(&pages, 1, 7));
    EXPECT_FALSE(controller->InsertObject(&pages, 9, 7, true, 1));
    // A mirror reports it for its cut and its paste.
    EXPECT_TRUE(controller->MirrorObjects(&pages, 9, 7, 8));
    const QString noTrain = QStringLiteral("Error/Ok: Fehler beim Ermitteln des Zugs.");
    EXPECT_EQ(Ui().BoxLog(), QStringList({noTrain, noTrain, noTrain, noTrain}));

    Ui().Clear();
    pages.SetActivePageIndex(pages.IndexOfCaption(QStringLiteral("Vitrinenangabe")));
    // Both calls fail on this page, yet only one box appears between them.
    EXPECT_FALSE(controller->CopyMarkedObjects(&pages, 2, 7, 8, true));
    EXPECT_FALSE(controller->DeleteObjects(&pages, 2, 7, 8));
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Fehler beim Ermitteln des Gleises."}));
}

} // namespace

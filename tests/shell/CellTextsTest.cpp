/*
 * Checks the longer cell texts, namely remarks and destinations, on their way between train,
 * dialog and grid, and through cut and paste. Three trains are shown before each test and stand in
 * rows 2 to 4. The Transfer functions and CellTextClipboard take the row before the column, while
 * Grid()->Cell takes the column first. A destination is kept in one of several layouts, chosen by
 * flags on the train, and the flags and the number of items in DestVia have to fit together.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "CellTestSupport.h"

namespace {

using kvxtest::Train;

class CellTextsTest : public kvxtest::CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", "2"}));
        trains.push_back(Train("08.05", "IC", "101", {"s", "2"}));
        trains.push_back(Train("09.05", "IC", "102", {"s", "2"}));
        ShowTrains(std::move(trains));
    }
    // Takes the index in the track, which is the grid row minus 2.
    TVLTrain& TrainAt(int i) { return *Station().Tracks->front()->Trains[i]; }
};

TEST_F(CellTextsTest, RemarksShowFiveLinesWithoutLeadingBlanks) {
    TVLTrain& train = TrainAt(0);
    train.Name = "Rheingold";
    // Six lines for five entries: the last one has no place in the form.
    train.Anno = "  eins  \nzwei\ndrei\nvier\nfünf\nsechs\n";
    train.AnnoRawData = "Mo-Fr\nnicht 24.Dez\nRest";
    ASSERT_TRUE(
        kvxshell::TransferRefers(Controller(), TVLMain::ModelToDialog, Grid(), Editors().FormRefers(), 2, 4));
    EXPECT_EQ(Editors().FormRefers()->eTrainname->text(), "Rheingold");
    // Only the blanks in front are taken off; the two behind stay.
    EXPECT_EQ(Editors().FormRefers()->eEntry1->text(), "eins  ");
    EXPECT_EQ(Editors().FormRefers()->eEntry5->text(), "fünf");
    // Of the three raw lines the form shows the first two.
    EXPECT_EQ(Editors().FormRefers()->mRawData->toPlainText(), "Mo-Fr\nnicht 24.Dez");
    EXPECT_EQ(Editors().FormRefers()->CellCol, 4);
}

TEST_F(CellTextsTest, WrittenRemarksAreCleaned) {
    TVLTrain& train = TrainAt(1);
    Editors().FormRefers()->eTrainname->setText("Rheingold");
    const QStringList entries = {" a ", "b", "", "c", "d"};
    QLineEdit* edits[] = {Editors().FormRefers()->eEntry1, Editors().FormRefers()->eEntry2,
                          Editors().FormRefers()->eEntry3, Editors().FormRefers()->eEntry4,
                          Editors().FormRefers()->eEntry5};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(entries[i]);
    ASSERT_TRUE(
        kvxshell::TransferRefers(Controller(), TVLMain::DialogToModel, Grid(), Editors().FormRefers(), 3, 3));
    EXPECT_EQ(train.Name, "Rheingold");
    // Writing trims each entry, drops the empty third one and ends each remaining line with a line
    // feed, so five entries become four lines.
    EXPECT_EQ(train.Anno, "a\nb\nc\nd\n");
    EXPECT_TRUE(Grid()->Cell(3, 3).contains("Rheingold"));
}

TEST_F(CellTextsTest, CutRemarksCanBePastedSeveralTimes) {
    TrainAt(0).Name = "Rheingold";
    TrainAt(0).Anno = "Kurswagen\n";
    ASSERT_TRUE(Controller().CellTextClipboard(2, 3, TVLMain::CellTextCut, &pages));
    EXPECT_EQ(TrainAt(0).Name, "");
    EXPECT_EQ(TrainAt(0).Anno, "");
    // This is column 3 of row 2, the cell that was just cut.
    EXPECT_FALSE(Grid()->Cell(3, 2).contains("Rheingold"));
    // Pasting must not use up the clipboard: the same block goes into the second and then the
    // third train.
    for (int row : {3, 4}) {
        ASSERT_TRUE(Controller().CellTextClipboard(row, 3, TVLMain::CellTextPaste, &pages));
        EXPECT_EQ(TrainAt(row - 2).Name, "Rheingold");
        EXPECT_EQ(TrainAt(row - 2).Anno, "Kurswagen\n");
    }
    // A remark block pasted on the destination changes nothing.
    const QString dest = TrainAt(1).Dest;
    // Column 5 is the destination. A block of the wrong kind is ignored, but the call still
    // returns true.
    ASSERT_TRUE(Controller().CellTextClipboard(3, 5, TVLMain::CellTextPaste, &pages));
    EXPECT_EQ(TrainAt(1).Dest, dest);
}

TEST_F(CellTextsTest, CutFourPartDestinationMovesToAnotherTrain) {
    TVLTrain& source = TrainAt(0);
    source.Dest.clear();
    source.ThirdFourthDestination = true;
    // Four pairs of train part and destination, eight items in all.
    source.DestVia = {"links", "Köln", "rechts", "Hamm", "vorne", "Bonn", "hinten", "Essen"};
    ASSERT_TRUE(Controller().CellTextClipboard(2, 5, TVLMain::CellTextCut, &pages));
    EXPECT_EQ(source.Dest, "");
    EXPECT_TRUE(source.DestVia.isEmpty());
    // The flags must go together with the lines. A flag left over an empty DestVia would make a
    // later transfer into the dialog fail.
    EXPECT_FALSE(source.ThirdFourthDestination);
    EXPECT_FALSE(source.SecondDestination);
    ASSERT_TRUE(Controller().CellTextClipboard(4, 5, TVLMain::CellTextPaste, &pages));
    // The layout flag travels with the eight items, without which they could not be read as pairs.
    EXPECT_TRUE(TrainAt(2).ThirdFourthDestination);
    EXPECT_EQ(TrainAt(2).DestVia.size(), 8);
    EXPECT_EQ(TrainAt(2).Dest, "");
    // The source train's items stay its own.
    EXPECT_EQ(source.Waggons.size(), 2u);
}

TEST_F(CellTextsTest, DestinationLayoutsGoBothWays) {
    TVLTrain& train = TrainAt(0);
    train.Dest.clear();
    train.SecondDestination = true;
    train.DestVia = {"vorne", "Köln", "hinten", "Hamm"};
    ASSERT_TRUE(kvxshell::TransferDestination(Controller(), TVLMain::ModelToDialog, Grid(),
                                              Editors().FormEditDestStation(), 2, 5));
    EXPECT_TRUE(Editors().FormEditDestStation()->cbSecondDest->isChecked());
    // "Hamm" is the last of the four items, the destination of the second part.
    EXPECT_EQ(Editors().FormEditDestStation()->eSecondDestStation_2->text(), "Hamm");
    // Changes only the first item, so the other three show that the untouched edits are written
    // back as they were.
    Editors().FormEditDestStation()->eRange1->setText("links");
    ASSERT_TRUE(kvxshell::TransferDestination(Controller(), TVLMain::DialogToModel, Grid(),
                                              Editors().FormEditDestStation(), 2, 5));
    EXPECT_EQ(train.DestVia, QStringList({"links", "Köln", "hinten", "Hamm"}));

    // Back to one destination: via lines, empty ones included.
    Editors().FormEditDestStation()->cbSecondDest->setChecked(false);
    Editors().FormEditDestStation()->eDestStation->setText("Berlin");
    Editors().FormEditDestStation()->Memo1->setPlainText("Hannover\n\nWolfsburg");
    ASSERT_TRUE(kvxshell::TransferDestination(Controller(), TVLMain::DialogToModel, Grid(),
                                              Editors().FormEditDestStation(), 2, 5));
    EXPECT_FALSE(train.SecondDestination);
    EXPECT_EQ(train.Dest, "Berlin");
    // The blank line in the middle is kept as an empty item, unlike in the remarks, where empty
    // lines are dropped.
    EXPECT_EQ(train.DestVia, QStringList({"Hannover", "", "Wolfsburg"}));
}

TEST_F(CellTextsTest, FlagsWithoutTheirLinesFail) {
    TVLTrain& train = TrainAt(0);
    train.ThirdFourthDestination = true;
    // The flag calls for four pairs but there is only one, so the transfer has to report failure.
    train.DestVia = {"links", "Köln"};
    EXPECT_FALSE(kvxshell::TransferDestination(Controller(), TVLMain::ModelToDialog, Grid(),
                                               Editors().FormEditDestStation(), 2, 5));
}

} // namespace

/*
 * Runs the grid through its public calls and reads the results back through cells, merged blocks,
 * object links, pictures, selection and the Qt model's roles. Calls name the column first and the
 * row second, and a QRect holds column, row, width and height; only the model's index() takes the
 * row first. Many tests start from a fixture that builds five rows with merged blocks and linked
 * trains, the others from a fresh grid. A log connected to dataChanged shows which cells a write
 * reports. Much of the checking is about neighbours: what one cell, block or row gains or loses
 * must leave the rest as it was.
 */
#include "platform/StringGrid.h"

#include <QBrush>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kvx::CellObject;
using kvx::CellPicture;
using kvx::StringGrid;

namespace {

// Stand-ins for the program's own objects that cells link to.
struct Train {
    int number = 0;
};
// Has the same layout as Train, so only the type a cell was linked as can tell the two apart.
struct Waggon {
    int number = 0;
};
// Adds nothing to QObject; being a type of its own, it lets a test link a cell as Watched and read
// it back as its base class too.
class Watched : public QObject {};

// Records the change reports of a grid.
struct ChangeLog {
    // The lambda holds this, so the log must stay where it was made. With context as the receiver,
    // the connection ends when the log goes, even if the grid lives on.
    explicit ChangeLog(StringGrid& grid) {
        QObject::connect(&grid, &StringGrid::dataChanged, &context,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // A QRect made from two corner points includes both, so a report from
                             // a cell to itself becomes a 1 x 1 rectangle.
                             changes.append(
                                 QRect(QPoint(from.column(), from.row()), QPoint(to.column(), to.row())));
                         });
    }
    QObject context;
    // Reports in the order they came; tests clear the list between steps to see the next step
    // alone.
    QList<QRect> changes;
};

// A grid set up as a track grid is: header row, section-letter row, trains.
class TrackGrid : public ::testing::Test {
protected:
    // Gives five rows: 0 the header, 1 the section letters, 2 to 4 the trains 0 to 2. Each train
    // row has its object in column 0 and blocks over columns 3-4 and 7-8, the second one yellow.
    void SetUp() override {
        // Leaves one empty row, which becomes the header, so the first AddRow gives row 1.
        grid.SetRowCount(0);
        grid.SetColCount(100);
        grid.SetFixedCols(1);
        grid.SetCell(0, 0, "Gleis 1");
        grid.AddRow();
        for (int i = 0; i < 3; ++i) {
            grid.AddRow();
            // The first train follows the two head rows: i = 0 is row 2, i = 2 is row 4.
            const int row = 2 + i;
            grid.SetObject(0, row, &trains[i]);
            grid.SetCell(3, row, QString("name %1").arg(i));
            grid.MergeCells(3, row, 2, 1);
            grid.SetCell(7, row, QString("car %1").arg(i));
            grid.SetColor(7, row, Qt::yellow);
            // Text and colour were given to column 7 before the merge; as the block's base it
            // keeps them, and column 8 reads the same.
            grid.MergeCells(7, row, 2, 1);
            grid.SetRowHeight(row, 50);
        }
    }

    StringGrid grid;
    Train trains[3]{{1}, {2}, {3}};
};

} // namespace

// --- size --------------------------------------------------------------------

TEST(StringGridSize, RowCountZeroStillHoldsOneEmptyRow) {
    StringGrid grid;
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetRowCount(4);
    grid.SetCell(0, 0, "header");
    grid.SetCell(1, 3, "last");
    // Covers columns 0-1 of rows 0-1, so cell (1, 0) would still read as merged if the reset kept
    // any of the block.
    grid.MergeCells(0, 0, 2, 2);
    grid.SetRowHeight(0, 70);

    // Zero drops the content of row 0 as well: its text, its block and its own height. A count of
    // 1 would keep the header row.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    // The Qt model's own count has to agree, or a view would look for rows that are not there.
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.Cell(0, 0), "");
    EXPECT_FALSE(grid.IsMerged(0, 0));
    EXPECT_FALSE(grid.IsMerged(1, 0));
    EXPECT_EQ(grid.RowHeight(0), StringGrid::kDefaultRowHeight);

    // Adding to it gives row 1, as a grid built up from its header row needs.
    grid.AddRow();
    EXPECT_EQ(grid.RowCount(), 2);
}

TEST(StringGridSize, ShrinkingToOneRowKeepsTheHeaderRow) {
    StringGrid grid;
    grid.SetRowCount(3);
    grid.SetCell(0, 0, "header");
    grid.SetCell(0, 2, "train");
    // Unlike a count of 0, this only cuts off rows 1 and 2.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cell(0, 0), "header");
}

TEST(StringGridSize, RemovingAllRowsLeavesOneEmptyRow) {
    StringGrid grid;
    grid.SetRowCount(3);
    grid.SetCell(0, 0, "a");
    grid.SetCell(0, 2, "c");
    // The grid never has fewer than one row, so removing all three leaves an emptied row, not the
    // old row 0 with its "a".
    EXPECT_TRUE(grid.RemoveRows(0, 3));
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cell(0, 0), "");
}

TEST(StringGridSize, OutsideTheGridNothingIsWrittenAndNothingRead) {
    StringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(2);
    // Columns run from 0 to 2 and rows from 0 to 1, so 3 and 2 are the first values past the edge.
    EXPECT_FALSE(grid.SetCell(3, 0, "x"));
    EXPECT_FALSE(grid.SetCell(0, 2, "x"));
    EXPECT_FALSE(grid.SetCell(-1, 0, "x"));
    EXPECT_FALSE(grid.SetColor(0, 5, Qt::red));
    EXPECT_FALSE(grid.MergeCells(3, 0, 2, 1));
    EXPECT_FALSE(grid.ClearRow(2));
    // Reading outside gives the same empty answers as an empty cell, so callers need no range
    // check before they read.
    EXPECT_EQ(grid.Cell(7, 7), "");
    EXPECT_EQ(grid.Object<Train>(7, 7), nullptr);
    EXPECT_EQ(grid.Picture(7, 7), nullptr);
}

TEST(StringGridSize, ShrinkingColumnsSplitsBlocksThatReachPastTheEdge) {
    StringGrid grid;
    grid.SetColCount(10);
    grid.SetCell(8, 0, "long car");
    grid.MergeCells(8, 0, 2, 1);
    grid.SetCell(5, 0, "keeps");
    grid.MergeCells(5, 0, 2, 1);
    // Columns 0 to 8 remain. The block 8-9 loses its second half and is split, its base keeping
    // the text; the block 5-6 lies inside and stays.
    grid.SetColCount(9);
    EXPECT_EQ(grid.ColCount(), 9);
    EXPECT_FALSE(grid.IsMerged(8, 0));
    EXPECT_EQ(grid.Cell(8, 0), "long car");
    EXPECT_TRUE(grid.IsMerged(6, 0));
    EXPECT_EQ(grid.Cell(6, 0), "keeps");
    grid.SetColCount(10);
    // The column that comes back is new and empty, and the block that once covered it is not
    // restored.
    EXPECT_EQ(grid.Cell(9, 0), "");
}

TEST(StringGridSize, WidthsAndHeightsKeepTheirRowsAndNeverGoNegative) {
    StringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetRowHeight(1, 50);
    grid.SetColWidth(2, 65);
    EXPECT_EQ(grid.ColWidth(2), 65);
    EXPECT_EQ(grid.ColWidth(0), StringGrid::kDefaultColWidth);
    // A new row 0 pushes the row of height 50 from 1 to 2.
    grid.InsertRows(0, 1);
    EXPECT_EQ(grid.RowHeight(2), 50);
    // A negative height is stored as 0.
    grid.SetRowHeight(2, -20);
    EXPECT_EQ(grid.RowHeight(2), 0);
    // Setting the default also replaces heights given to single rows: row 2 goes from 0 to 30.
    grid.SetDefaultRowHeight(30);
    EXPECT_EQ(grid.RowHeight(2), 30);
    // The grid has four rows after the insertion, so the added one is row 4, and it takes the new
    // default.
    grid.AddRow();
    EXPECT_EQ(grid.RowHeight(4), 30);
}

// --- merged blocks -------------------------------------------------------------

TEST_F(TrackGrid, CoveredCellReadsAsItsBase) {
    EXPECT_TRUE(grid.IsMerged(8, 3));
    EXPECT_FALSE(grid.IsBaseCell(8, 3));
    EXPECT_TRUE(grid.IsBaseCell(7, 3));
    EXPECT_EQ(grid.BaseCell(8, 3), QPoint(7, 3));
    EXPECT_EQ(grid.MergedRect(8, 3), QRect(7, 3, 2, 1));
    EXPECT_EQ(grid.Cell(8, 3), "car 1");
    EXPECT_EQ(grid.Style(8, 3).background, QColor(Qt::yellow));
    // The model counts the row first: index(3, 8) is the cell that Cell(8, 3) reads.
    EXPECT_EQ(grid.data(grid.index(3, 8)).toString(), "car 1");

    // Written through the covered half, the block changes as a whole.
    grid.SetCell(8, 3, "car 1b");
    grid.SetColor(8, 3, Qt::green);
    EXPECT_EQ(grid.Cell(7, 3), "car 1b");
    EXPECT_EQ(grid.Style(7, 3).background, QColor(Qt::green));
}

TEST_F(TrackGrid, SingleCellsAreBaseCellsAndNotMerged) {
    EXPECT_FALSE(grid.IsMerged(1, 3));
    EXPECT_TRUE(grid.IsBaseCell(1, 3));
    EXPECT_EQ(grid.MergedRect(1, 3), QRect(1, 3, 1, 1));
    // Column 100 is the first one past the edge; a place outside the grid is no base cell.
    EXPECT_FALSE(grid.IsBaseCell(100, 3));
}

TEST(StringGridMerge, MergingOverBlocksSplitsThemAndEmptiesTheCoveredCells) {
    StringGrid grid;
    grid.SetColCount(10);
    grid.SetCell(2, 0, "a");
    grid.MergeCells(2, 0, 2, 1);
    grid.SetCell(4, 0, "b");
    grid.SetColor(4, 0, Qt::red);
    // A block from column 3: the block 2-3 goes, column 4 is covered.
    grid.MergeCells(3, 0, 2, 1);
    // The new block takes column 3 from the old one, which is split as a whole; its base in column
    // 2 keeps "a".
    EXPECT_FALSE(grid.IsMerged(2, 0));
    EXPECT_EQ(grid.Cell(2, 0), "a");
    EXPECT_EQ(grid.BaseCell(4, 0), QPoint(3, 0));
    // Column 4 now reads as the new base, column 3, which is empty. Its own "b" and red are gone.
    EXPECT_EQ(grid.Cell(4, 0), "");
    EXPECT_FALSE(grid.Style(4, 0).background.isValid());

    grid.SplitCell(4, 0);
    EXPECT_FALSE(grid.IsMerged(3, 0));
    // Splitting does not bring back what the merge dropped.
    EXPECT_EQ(grid.Cell(4, 0), "");
}

TEST(StringGridMerge, BlocksOfSeveralRowsAndColumnsAsOnTheOrderSheet) {
    StringGrid grid;
    grid.SetRowCount(30);
    grid.SetColCount(10);
    grid.SetCell(0, 0, "Art der Bestellung:");
    // The last two arguments are the span in columns and rows: one column, rows 0 to 2.
    grid.MergeCells(0, 0, 1, 3);
    grid.SetCell(1, 10, "geliefertes Papierformat (in cm)");
    grid.MergeCells(1, 10, 2, 2);
    EXPECT_EQ(grid.Cell(0, 2), "Art der Bestellung:");
    EXPECT_EQ(grid.Cell(2, 11), "geliefertes Papierformat (in cm)");
    EXPECT_EQ(grid.MergedRect(2, 11), QRect(1, 10, 2, 2));
    // A span past the grid's edge stops at the edge.
    grid.MergeCells(8, 28, 5, 5);
    // Five by five from column 8, row 28 would end at column 12, row 32. In a grid of 10 x 30 only
    // columns 8-9 and rows 28-29 remain.
    EXPECT_EQ(grid.MergedRect(9, 29), QRect(8, 28, 2, 2));
}

// --- clearing ------------------------------------------------------------------

TEST_F(TrackGrid, ClearingARowDropsEverythingOfItButItsHeight) {
    CellPicture bar;
    bar.image = QImage(4, 4, QImage::Format_RGB32);
    // Column 9 lies beside the block 7-8. With the set-up's texts, object, colour and blocks, row
    // 3 now holds something of every kind checked below.
    grid.SetPicture(9, 3, bar);
    grid.SetHatch(9, 3, true);
    grid.SetFontColor(1, 3, Qt::white);

    ASSERT_TRUE(grid.ClearRow(3));
    for (int col = 0; col < grid.ColCount(); ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(grid.Cell(col, 3), "");
        EXPECT_FALSE(grid.IsMerged(col, 3));
        EXPECT_FALSE(grid.Style(col, 3).background.isValid());
        EXPECT_FALSE(grid.Style(col, 3).fontColor.isValid());
        EXPECT_FALSE(grid.Style(col, 3).hatch);
        EXPECT_EQ(grid.Picture(col, 3), nullptr);
        EXPECT_TRUE(grid.ObjectLink(col, 3).IsNull());
    }
    EXPECT_EQ(grid.RowHeight(3), 50);

    // The rows around it keep theirs.
    EXPECT_EQ(grid.Cell(8, 2), "car 0");
    EXPECT_TRUE(grid.IsMerged(8, 4));
    // Row 4 holds the third train, index 2.
    EXPECT_EQ(grid.Object<Train>(0, 4), &trains[2]);
}

TEST(StringGridClear, ClearingARowSplitsBlocksReachingIntoOtherRows) {
    StringGrid grid;
    grid.SetRowCount(4);
    grid.SetCell(0, 1, "tall");
    grid.MergeCells(0, 1, 1, 3);
    grid.SetCell(1, 1, "kept");
    // Row 2 is the middle of the block over rows 1 to 3. The whole block is split, and since its
    // base in row 1 is not cleared, "tall" stays there.
    grid.ClearRow(2);
    EXPECT_FALSE(grid.IsMerged(0, 1));
    EXPECT_FALSE(grid.IsMerged(0, 3));
    EXPECT_EQ(grid.Cell(0, 1), "tall");
    EXPECT_EQ(grid.Cell(0, 3), "");
    EXPECT_EQ(grid.Cell(1, 1), "kept");
}

// --- inserting, removing and moving rows ---------------------------------------------

TEST_F(TrackGrid, RemovedRowsTakeTheirCellsAndTheRestMovesUp) {
    // Rows 2 and 3 go, so the third train moves from row 4 to row 2 with its block, object and
    // height.
    ASSERT_TRUE(grid.RemoveRows(2, 2));
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(8, 2), "car 2");
    EXPECT_TRUE(grid.IsMerged(8, 2));
    EXPECT_EQ(grid.Object<Train>(0, 2), &trains[2]);
    EXPECT_EQ(grid.RowHeight(2), 50);
}

TEST_F(TrackGrid, InsertedRowsAreEmptyAndPushTheRestDown) {
    // The new rows are 3 and 4. The train of row 3 goes to row 5, that of row 4 to row 6.
    ASSERT_TRUE(grid.InsertRows(3, 2));
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.Cell(8, 3), "");
    EXPECT_TRUE(grid.ObjectLink(0, 3).IsNull());
    EXPECT_EQ(grid.Cell(8, 5), "car 1");
    EXPECT_EQ(grid.Object<Train>(0, 6), &trains[2]);
    // With seven rows, position 8 would leave a gap after the last row, so it is refused.
    EXPECT_FALSE(grid.InsertRows(8, 1));
}

TEST_F(TrackGrid, MovedRowKeepsItsCellsObjectsAndMerges) {
    // The second argument is where the row ends up. Row 4 lands on 2 and the rows from there on
    // move down by one, giving the trains in the order 2, 0, 1.
    ASSERT_TRUE(grid.MoveRow(4, 2));
    EXPECT_EQ(grid.Cell(8, 2), "car 2");
    EXPECT_EQ(grid.Object<Train>(0, 2), &trains[2]);
    EXPECT_EQ(grid.Object<Train>(0, 3), &trains[0]);
    EXPECT_EQ(grid.Object<Train>(0, 4), &trains[1]);
    // Moving down works by the same rule: the row ends at index 4, and the two it passes move up.
    ASSERT_TRUE(grid.MoveRow(2, 4));
    EXPECT_EQ(grid.Object<Train>(0, 4), &trains[2]);
    EXPECT_EQ(grid.MergedRect(8, 4), QRect(7, 4, 2, 1));
}

TEST(StringGridRows, BlocksOverSeveralRowsAreSplitWhenRowsComeBetweenOrGo) {
    StringGrid grid;
    grid.SetRowCount(6);
    grid.SetCell(0, 1, "tall");
    grid.MergeCells(0, 1, 1, 2);
    grid.SetCell(0, 4, "tall too");
    grid.MergeCells(0, 4, 1, 2);

    grid.InsertRows(2, 1); // between rows 1 and 2 of the first block
    EXPECT_FALSE(grid.IsMerged(0, 1));
    EXPECT_EQ(grid.Cell(0, 1), "tall");
    // The second block covered rows 4-5 and lay wholly below the new row, so it now covers rows
    // 5-6.
    EXPECT_EQ(grid.MergedRect(0, 6), QRect(0, 5, 1, 2)); // the second moved down whole

    // Takes only the covered row; the base in row 5 stays and keeps its text as a single cell.
    grid.RemoveRows(6, 1); // half of the second block
    EXPECT_FALSE(grid.IsMerged(0, 5));
    EXPECT_EQ(grid.Cell(0, 5), "tall too");
}

// --- objects -----------------------------------------------------------------

TEST(StringGridObjects, ObjectIsReadOnlyAsTheTypeItWasLinkedAs) {
    StringGrid grid;
    Train train{7};
    Waggon waggon{9};
    grid.SetObject(0, 0, &train);
    grid.SetObject(1, 0, &waggon);
    EXPECT_EQ(grid.Object<Train>(0, 0), &train);
    // The wrong type gives null instead of a pointer cast to something the object is not.
    EXPECT_EQ(grid.Object<Waggon>(0, 0), nullptr);
    EXPECT_EQ(grid.Object<Train>(1, 0), nullptr);
    EXPECT_EQ(grid.Object<Waggon>(1, 0), &waggon);
    EXPECT_EQ(grid.Object<Train>(2, 0), nullptr);
    // The type has to be written out, since a plain nullptr gives the template nothing to deduce
    // it from.
    grid.SetObject<Train>(0, 0, nullptr);
    EXPECT_TRUE(grid.ObjectLink(0, 0).IsNull());
}

TEST(StringGridObjects, DestroyedQObjectReadsAsNull) {
    StringGrid grid;
    auto watched = std::make_unique<Watched>();
    grid.SetObject(0, 0, watched.get());
    EXPECT_EQ(grid.Object<Watched>(0, 0), watched.get());
    // A linked QObject can also be read through its base class.
    EXPECT_EQ(grid.Object<QObject>(0, 0), watched.get());
    // Nobody tells the grid: for a QObject the link itself has to notice the deletion.
    watched.reset();
    EXPECT_EQ(grid.Object<Watched>(0, 0), nullptr);
    EXPECT_TRUE(grid.ObjectLink(0, 0).IsNull());
}

TEST_F(TrackGrid, ForgottenObjectIsGoneFromEveryCell) {
    grid.SetObject(5, 0, &trains[1]);
    // A Train is no QObject, so the grid cannot notice its end and has to be told. One call clears
    // every link to it, here the one in row 3 and the second one in the header.
    grid.ForgetObject(&trains[1]);
    EXPECT_EQ(grid.Object<Train>(0, 3), nullptr);
    EXPECT_EQ(grid.Object<Train>(5, 0), nullptr);
    EXPECT_EQ(grid.Object<Train>(0, 2), &trains[0]);
}

// --- pictures ----------------------------------------------------------------

TEST(StringGridPictures, PictureFromFileAndAFileThatIsNoPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString good = dir.filePath("Yellow_Green_100x50px.bmp");
    ASSERT_TRUE(image.save(good, "BMP"));
    // This file is never created, so loading it has to fail.
    const QString bad = dir.filePath("notfound.bmp");

    StringGrid grid;
    ASSERT_TRUE(grid.SetPictureFile(1, 0, good, true, true, 1));
    const CellPicture* picture = grid.Picture(1, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), QSize(8, 4));
    EXPECT_EQ(picture->margin, 1);
    EXPECT_TRUE(picture->transparent);

    // A failed load returns false and leaves the cell without a picture.
    EXPECT_FALSE(grid.SetPictureFile(2, 0, bad));
    EXPECT_EQ(grid.Picture(2, 0), nullptr);
    EXPECT_TRUE(grid.RemovePicture(1, 0));
    EXPECT_EQ(grid.Picture(1, 0), nullptr);
}

// A cell may hold an object and a picture at once (a head with its picture):
// taking either away, in any of the ways the program does, leaves the other.
TEST(StringGridPictures, ObjectAndPictureOfOneCellGoEachOnTheirOwn) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const CellPicture picture{image, true, true, 0, Qt::AlignCenter};
    Train train{7};
    struct Case {
        const char* what;
        // Works on the block over columns 7-8 of row 3, partly through its base and partly through
        // its covered half; both must reach the same cell.
        std::function<void(StringGrid&)> takeAway;
        bool objectStays;
        bool pictureStays;
    };
    const Case cases[] = {
        {"object forgotten", [&train](StringGrid& g) { g.ForgetObject(&train); }, false, true},
        {"object unlinked", [](StringGrid& g) { g.SetObject<Train>(8, 3, nullptr); }, false, true},
        {"picture removed", [](StringGrid& g) { g.RemovePicture(7, 3); }, true, false},
        {"picture set again", [&picture](StringGrid& g) { g.SetPicture(8, 3, picture); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StringGrid g;
        g.SetColCount(20);
        g.SetRowCount(5);
        g.SetCell(7, 3, QStringLiteral("car"));
        g.MergeCells(7, 3, 2, 1);
        // Given through the covered half: both belong to the block's cell.
        ASSERT_TRUE(g.SetObject(8, 3, &train));
        ASSERT_TRUE(g.SetPicture(8, 3, picture));
        c.takeAway(g);
        EXPECT_EQ(g.Object<Train>(7, 3), c.objectStays ? &train : nullptr);
        EXPECT_EQ(g.Picture(7, 3) != nullptr, c.pictureStays);
        // The table counts distinct pictures in use: setting the same one again still gives 1,
        // removing the only one gives 0.
        EXPECT_EQ(g.Tables().pictures, c.pictureStays ? 1u : 0u);
        EXPECT_EQ(g.Cell(8, 3), QStringLiteral("car"));
        // Moved, the cell takes what is left along.
        g.MoveRow(3, 0);
        EXPECT_EQ(g.Object<Train>(8, 0), c.objectStays ? &train : nullptr);
        EXPECT_EQ(g.Picture(8, 0) != nullptr, c.pictureStays);
        // Rows 0 to 2 moved down by one, so row 3 now holds the former, empty row 2.
        EXPECT_EQ(g.Picture(8, 3), nullptr);
        // Cleared, nothing is left, and the picture table is empty again.
        g.ClearRow(0);
        EXPECT_EQ(g.Object<Train>(7, 0), nullptr);
        EXPECT_EQ(g.Picture(7, 0), nullptr);
        EXPECT_EQ(g.Tables().pictures, 0u);
    }
}

// --- selection ---------------------------------------------------------------

TEST_F(TrackGrid, DisjunctSelectionOfRectangles) {
    // Two opposite corners, each as column and row; they are put in order to give columns 7-9 of
    // rows 2-4.
    grid.SelectRange(9, 4, 7, 2); // given in any order
    EXPECT_EQ(grid.Selection(), QList<QRect>{QRect(QPoint(7, 2), QPoint(9, 4))});
    // Replaces the earlier selection, which is why 9/3 is no longer selected below; AddSelection
    // keeps what is there.
    grid.SelectRange(7, 2, 8, 2);
    grid.AddSelection(QRect(10, 4, 1, 1));
    EXPECT_TRUE(grid.IsSelected(8, 2));
    EXPECT_TRUE(grid.IsSelected(10, 4));
    EXPECT_FALSE(grid.IsSelected(9, 3));
    EXPECT_TRUE(grid.IsRowSelected(2));
    // Row 3 lies between the two selected ranges but in neither.
    EXPECT_FALSE(grid.IsRowSelected(3));
    EXPECT_TRUE(grid.IsRowSelected(4));

    grid.ClearSelection();
    EXPECT_FALSE(grid.HasSelection());
    EXPECT_FALSE(grid.IsRowSelected(2));
}

TEST_F(TrackGrid, DeselectingCutsACellOutOfARange) {
    grid.SelectRange(7, 2, 9, 4);
    // Takes out the middle of a 3 x 3 range, so what remains is no single rectangle; the eight
    // cells around it must stay selected.
    grid.Deselect(QRect(8, 3, 1, 1));
    for (int row = 2; row <= 4; ++row)
        for (int col = 7; col <= 9; ++col)
            EXPECT_EQ(grid.IsSelected(col, row), !(col == 8 && row == 3)) << col << "/" << row;
}

TEST_F(TrackGrid, SelectionStaysInsideTheGrid) {
    ASSERT_TRUE(grid.SelectRange(0, 3, 99, 4));
    // A range reaching past the grid (a train row that went) selects nothing.
    EXPECT_FALSE(grid.SelectRange(0, 3, 100, 4));
    // Rows end at 4. Both refused calls also leave the earlier selection as it was, unlike
    // AddSelection, which cuts its range.
    EXPECT_FALSE(grid.SelectRange(7, 5, 9, 5));
    EXPECT_EQ(grid.Selection(), QList<QRect>{QRect(QPoint(0, 3), QPoint(99, 4))});
    grid.AddSelection(QRect(QPoint(98, 2), QPoint(120, 2))); // added ranges are cut to the grid
    EXPECT_TRUE(grid.IsSelected(99, 2));

    // All selected cells lie in rows 2 to 4, so nothing of the selection is left.
    grid.RemoveRows(2, 3);
    EXPECT_FALSE(grid.HasSelection());
    grid.SetCurrentCell(5, 1);
    // The current cell was in row 1, which goes; it moves to the last row there is.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.CurrentRow(), 0);
}

// --- change reports -----------------------------------------------------------------

TEST_F(TrackGrid, ChangesReportJustTheirCellsAndRows) {
    // Connected after the set-up, so the log starts empty.
    ChangeLog log(grid);
    grid.SetCell(1, 3, "12:34");
    EXPECT_EQ(log.changes, QList<QRect>{QRect(1, 3, 1, 1)});

    log.changes.clear();
    grid.SetCell(8, 4, "car 2b"); // the block's right half: the whole block
    EXPECT_EQ(log.changes, QList<QRect>{QRect(7, 4, 2, 1)});

    log.changes.clear();
    grid.SetCell(1, 3, "12:34"); // unchanged
    grid.SetColor(7, 2, Qt::yellow);
    // Row 3 was linked to trains[1], so this is a real change, and still nothing is reported.
    grid.SetObject(0, 3, &trains[0]); // an object is not drawn
    EXPECT_TRUE(log.changes.isEmpty());

    // How many reports come is left open; each one must stay within row 3.
    grid.ClearRow(3);
    ASSERT_FALSE(log.changes.isEmpty());
    for (const QRect& change : log.changes) {
        EXPECT_EQ(change.top(), 3);
        EXPECT_EQ(change.bottom(), 3);
    }
}

TEST_F(TrackGrid, BatchedChangesAreReportedOnceAsOneRectangle) {
    ChangeLog log(grid);
    grid.BeginUpdate();
    // Updates nest: the first EndUpdate only closes the inner one, and the report waits for the
    // last.
    grid.BeginUpdate();
    grid.SetCell(1, 2, "a");
    grid.SetCell(9, 4, "b");
    grid.EndUpdate();
    EXPECT_TRUE(log.changes.isEmpty());
    grid.EndUpdate();
    // One rectangle around both cells, columns 1-9 and rows 2-4, which takes in cells that did not
    // change.
    EXPECT_EQ(log.changes, QList<QRect>{QRect(QPoint(1, 2), QPoint(9, 4))});
}

TEST(StringGridModel, RolesGiveTheCellsLook) {
    StringGrid grid;
    grid.SetCell(0, 0, "x");
    grid.SetColor(0, 0, Qt::green);
    grid.SetHatch(0, 0, true);
    grid.SetFontSize(0, 0, 11);
    grid.SetFontBold(0, 0, true);
    grid.SetAlignment(0, 0, Qt::AlignCenter);
    const QModelIndex index = grid.index(0, 0);
    const auto brush = grid.data(index, Qt::BackgroundRole).value<QBrush>();
    EXPECT_EQ(brush.color(), QColor(Qt::green));
    // The hatch comes as the brush's pattern and the background as its colour, so one role carries
    // both.
    EXPECT_EQ(brush.style(), Qt::VerPattern);
    const auto font = grid.data(index, Qt::FontRole).value<QFont>();
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(grid.data(index, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // Row 0, column 1 for the model is Cell(1, 0) for the grid.
    EXPECT_TRUE(grid.setData(grid.index(0, 1), "typed"));
    EXPECT_EQ(grid.Cell(1, 0), "typed");
}

// Cells of a page share their looks: a change of one cell's look must never
// reach another cell that looked the same, whichever part of the look it is.
TEST(StringGridLook, ChangingOneOfManyEqualLooksLeavesTheOthers) {
    // Each change must differ from the yellow, bold look all three cells start with; that is why
    // bold is switched off here.
    const std::function<void(StringGrid&, int, int)> changes[] = {
        [](StringGrid& g, int c, int r) { g.SetColor(c, r, Qt::red); },
        [](StringGrid& g, int c, int r) { g.SetFontColor(c, r, Qt::blue); },
        [](StringGrid& g, int c, int r) { g.SetFontName(c, r, "Courier"); },
        [](StringGrid& g, int c, int r) { g.SetFontSize(c, r, 14); },
        [](StringGrid& g, int c, int r) { g.SetFontBold(c, r, false); },
        [](StringGrid& g, int c, int r) { g.SetAlignment(c, r, Qt::AlignRight); },
        [](StringGrid& g, int c, int r) { g.SetHatch(c, r, true); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        StringGrid grid;
        grid.SetRowCount(3);
        for (int row = 0; row < 3; ++row) {
            grid.SetColor(1, row, Qt::yellow);
            grid.SetFontBold(1, row, true);
        }
        // A copy, so later changes in the grid cannot alter what is compared against.
        const kvx::CellStyle before = grid.Style(1, 0);
        changes[i](grid, 1, 1);
        EXPECT_FALSE(grid.Style(1, 1) == before);
        EXPECT_TRUE(grid.Style(1, 0) == before);
        EXPECT_TRUE(grid.Style(1, 2) == before);
        // Changed back, it is the same look as its neighbours again.
        changes[i](grid, 1, 0);
        // Cell (1, 0) has now had the same change as (1, 1), so the two compare equal, while row 2
        // keeps the starting look.
        EXPECT_TRUE(grid.Style(1, 0) == grid.Style(1, 1));
        EXPECT_TRUE(grid.Style(1, 2) == before);
    }
}

TEST(StringGridLook, LooksStartAfreshAfterTheGridWasEmptied) {
    StringGrid grid;
    // Both ways of emptying run on the same grid, so the second pass also starts from what the
    // first one left.
    for (const auto& empty : {std::function<void()>([&] { grid.Clear(); }),
                              std::function<void()>([&] { grid.SetRowCount(0); })}) {
        grid.SetRowCount(2);
        grid.SetColor(0, 0, Qt::green);
        grid.SetFontSize(0, 1, 11);
        empty();
        EXPECT_FALSE(grid.Style(0, 0).background.isValid());
        // After SetRowCount(0) row 1 no longer exists, and a read outside the grid gives the
        // default look with font size 0.
        EXPECT_EQ(grid.Style(0, 1).fontSize, 0);
        // The same change again, after the looks it made were dropped.
        grid.SetRowCount(2);
        grid.SetFontSize(0, 1, 11);
        // A background here would mean the cell had picked up the green look from before the
        // emptying.
        EXPECT_FALSE(grid.Style(0, 1).background.isValid());
        EXPECT_EQ(grid.Style(0, 1).fontSize, 11);
        // A look set back to the grid's own reads as the grid's own.
        grid.SetFontSize(0, 1, 0);
        EXPECT_TRUE(grid.Style(0, 1) == kvx::CellStyle());
    }
}

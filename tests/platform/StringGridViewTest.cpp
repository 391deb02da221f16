/*
 * Checks a grid widget by what can be observed from outside: pixels of the painted viewport,
 * signals, selection, current cell and scroll positions. The tests share a fixture that shows a
 * fresh grid of 50 by 30 pixel cells; they fill its model, then either grab the viewport and probe
 * pixels or send synthetic mouse and key events. Those events are delivered synchronously, so a
 * test can check the outcome right after sending, while queued work such as a scheduled repaint
 * needs the event loop to run first. Expected positions are worked out from the cell size, so a
 * change to that size or to the initial row and column counts shifts many expectations.
 */
#include "platform/StringGridView.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using kvx::CellPicture;
using kvx::StringGrid;
using kvx::StringGridView;

namespace {

constexpr int kCol = 50; // every column this wide
constexpr int kRow = 30; // every row this high

const QColor kLine(208, 212, 218); // the view's grid lines

// The centre of a cell when nothing is frozen or scrolled.
QPoint centre(int col, int row) {
    // Cell (2, 3) gives x = 100 + 25 = 125 and y = 90 + 15 = 105. Once the view has scrolled, the
    // result names a slot on the screen rather than a cell: centre(1, 1) may then lie in cell (4,
    // 3).
    return {col * kCol + kCol / 2, row * kRow + kRow / 2};
}

// Records the areas the viewport paints.
class PaintLog : public QObject {
public:
    // The log is not made a child of the widget, so it can live on the stack; Qt drops the filter
    // when the log is destroyed.
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // rect() is the bounding box of the area to paint, so two dirty rows far apart in one
        // event would show up as one tall rectangle.
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        // False passes the event on, so the widget still paints while it is being watched.
        return false;
    }
};

// Google Test builds a new fixture object for each test, so widths, merges and selection do not
// carry over. The view is a widget member, so a QApplication has to exist before a fixture is
// constructed.
class GridView : public ::testing::Test {
protected:
    void SetUp() override {
        // Ten columns take 500 pixels and eight rows 240, so the grid fits without scrolling and
        // leaves empty space to the right and below, where points past the cells can be tested.
        view.resize(600, 300);
        grid().SetColCount(10);
        grid().SetRowCount(8);
        grid().SetDefaultColWidth(kCol);
        grid().SetDefaultRowHeight(kRow);
        view.show();
        // Delivers the events queued by showing and resizing, so that tests start from a settled
        // layout.
        QApplication::processEvents();
    }

    StringGrid& grid() { return *view.Grid(); }
    // grab() renders the widget at once, without waiting for a scheduled repaint. Image pixels
    // match viewport coordinates at a device pixel ratio of 1, which the pixel tests rely on.
    QImage Shot() { return view.viewport()->grab().toImage(); }
    QColor At(const QImage& image, const QPoint& p) { return image.pixelColor(p); }

    void Mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // As in real Qt events, a released button no longer counts as held. Presses and moves
        // report it as held, which lets a move between them pass for a drag.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, modifiers);
        // The event goes to the viewport, where a scroll area receives its mouse input, and pos is
        // in viewport coordinates.
        QApplication::sendEvent(view.viewport(), &event);
    }
    void Click(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, modifiers);
    }
    // The target is passed in because navigation keys go to the view, while keys typed during
    // editing go to the line edit; sending directly does not depend on keyboard focus. The text
    // matters for typing, since it is what a line edit inserts.
    void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }

    StringGridView view;
};

// Counts exact matches, so blended pixels at glyph edges are left out. QRect's bottom() and
// right() are inclusive: QRect(0, 120, 99, 49) covers x 0 to 98 and y 120 to 168.
int countColour(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

// --- drawing -----------------------------------------------------------------

TEST_F(GridView, ColouredCellFillsItsCellUpToTheGridLines) {
    grid().SetColor(1, 1, Qt::red);
    const QImage image = Shot();
    EXPECT_EQ(At(image, centre(1, 1)), QColor(Qt::red));
    EXPECT_EQ(At(image, {kCol + 1, kRow + 1}), QColor(Qt::red));
    // The line lies inside the cell on its left: column 1 covers x 50 to 99, and x = 99 is the
    // line.
    EXPECT_EQ(At(image, {2 * kCol - 1, kRow + 10}), kLine); // right edge: the grid line
    EXPECT_EQ(At(image, centre(2, 1)), QColor(Qt::white));
}

TEST_F(GridView, MergedCellIsDrawnAsOneCellOverTwoColumns) {
    grid().SetColor(3, 2, Qt::green); // the covered cell's own colour goes
    grid().SetColor(2, 2, Qt::blue);
    // The arguments are base column, base row, width and height in cells, so (2, 2) now also
    // covers (3, 2).
    grid().MergeCells(2, 2, 2, 1);
    const QImage image = Shot();
    EXPECT_EQ(At(image, centre(2, 2)), QColor(Qt::blue));
    EXPECT_EQ(At(image, centre(3, 2)), QColor(Qt::blue));
    // No grid line between the two halves; in the row below there is one.
    EXPECT_EQ(At(image, {3 * kCol - 1, 2 * kRow + 10}), QColor(Qt::blue));
    EXPECT_EQ(At(image, {3 * kCol - 1, 3 * kRow + 10}), kLine);
    // x = 199 is the outer right edge of the block, which keeps its line.
    EXPECT_EQ(At(image, {4 * kCol - 1, 2 * kRow + 10}), kLine);
}

TEST_F(GridView, HatchedCellShowsVerticalLinesOfItsColourOnWhite) {
    const QColor colour(0, 128, 0);
    grid().SetColor(1, 3, colour);
    grid().SetHatch(1, 3, true);
    const QImage image = Shot();
    const int y = 3 * kRow + 10;
    QList<int> lines;
    // Stops before x = 99, the grid line, which is neither white nor the hatch colour.
    for (int x = kCol; x < 2 * kCol - 1; ++x) {
        const QColor c = image.pixelColor(x, y);
        // Each pixel must be one of the two pure colours, so a hatch drawn with smoothed edges
        // fails here.
        ASSERT_TRUE(c == colour || c == QColor(Qt::white)) << x << " " << c.name().toStdString();
        if (c == colour)
            lines.append(x);
    }
    // At a spacing of 8, the 49 pixels scanned hold six or seven lines. The assertion also
    // protects the use of lines[0] below.
    ASSERT_GE(lines.size(), 5);
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i] - lines[i - 1], 8);
    // Vertical: the same down the cell.
    EXPECT_EQ(image.pixelColor(lines[0], 3 * kRow + 2), colour);
    EXPECT_EQ(image.pixelColor(lines[0], 3 * kRow + 25), colour);
}

TEST_F(GridView, PicturesAreStretchedAndSeeThroughWhereTheirCornerColourIs) {
    // White with a red square at pixels 3 to 6. Stretched to about 50 by 30, the red spans roughly
    // x 15 to 34 and y 9 to 20, so the cell's centre is red and its pixel (2, 2) comes from the
    // white corner.
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            picture.setPixelColor(x, y, Qt::red);
    grid().SetColor(4, 1, Qt::blue);
    grid().SetPicture(4, 1, CellPicture{picture, true, true, 0, Qt::AlignCenter});
    grid().SetColor(5, 1, Qt::blue);
    // Differs from the picture in column 4 by the first flag alone, the one that makes the corner
    // colour see-through.
    grid().SetPicture(5, 1, CellPicture{picture, false, true, 0, Qt::AlignCenter});
    QImage full(10, 10, QImage::Format_RGB32);
    full.fill(Qt::red);
    grid().SetColor(6, 1, Qt::yellow);
    // The 4 is a margin around the picture, so pixel (2, 2) of this cell shows the yellow beneath.
    grid().SetPicture(6, 1, CellPicture{full, false, true, 4, Qt::AlignCenter});

    const QImage image = Shot();
    EXPECT_EQ(At(image, centre(4, 1)), QColor(Qt::red));
    EXPECT_EQ(At(image, {4 * kCol + 2, kRow + 2}), QColor(Qt::blue)); // see-through
    EXPECT_EQ(At(image, centre(5, 1)), QColor(Qt::red));
    EXPECT_EQ(At(image, {5 * kCol + 2, kRow + 2}), QColor(Qt::white));  // not see-through
    EXPECT_EQ(At(image, {6 * kCol + 2, kRow + 2}), QColor(Qt::yellow)); // the margin
    EXPECT_EQ(At(image, centre(6, 1)), QColor(Qt::red));
}

TEST_F(GridView, CellHtmlDrawsItsBackgroundPictureTextBackgroundAndColour) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A single colour saved as BMP comes back unchanged, so the exact comparison with magenta
    // below holds.
    QImage car(20, 10, QImage::Format_RGB32);
    car.fill(Qt::magenta);
    const QString file = dir.filePath("Bpmz.bmp");
    ASSERT_TRUE(car.save(file, "BMP"));

    // Both columns are widened to 100, so the second cell starts at x = 100. Rows 0 to 3 keep
    // their height, so row 4 still starts at y = 120.
    grid().SetColWidth(0, 100);
    grid().SetRowHeight(4, 50);
    grid().SetCell(0, 4,
                   "<body background=\"file://" + file + "\">\n" +
                       R"(<font face="Arial" size="7pt" bgcolor="#FFFFFF">WWW</font>)" + "\r\n");
    grid().SetColWidth(1, 100);
    grid().SetCell(1, 4, R"(<font face="Arial" size="10pt" color="#FF0000" bgcolor="#00FF00">WWW</font>)");

    const QImage image = Shot();
    const int top = 4 * kRow;
    // The point lies near the lower right corner, away from the text and its white background.
    EXPECT_EQ(At(image, {90, top + 40}), QColor(Qt::magenta));           // the body picture fills the cell
    EXPECT_GT(countColour(image, QRect(0, top, 99, 49), Qt::white), 10); // white behind the text
    const QRect second(100, top, 99, 49);
    EXPECT_GT(countColour(image, second, Qt::green), 20);
    int reddish = 0;
    for (int y = second.top(); y <= second.bottom(); ++y)
        for (int x = second.left(); x <= second.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Glyph edges may be blended with the green behind them, so mostly red pixels count
            // too: (200, 55, 0) does, an even mix of (128, 128, 0) does not.
            reddish += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_GT(reddish, 10);
}

TEST_F(GridView, FrozenRowsAndColumnsStayWhileTheRestScrolls) {
    grid().SetColCount(30);
    grid().SetRowCount(30);
    grid().SetFixedCols(1);
    grid().SetFixedRows(1);
    // The blue part encodes the column and, in the next loop, the red part encodes the row, so a
    // probed header pixel tells which one is shown. 8 * 29 = 232 stays within a colour channel.
    // The second loop runs last and so decides the colour of (0, 0).
    for (int c = 0; c < 30; ++c)
        grid().SetColor(c, 0, QColor(200, 200, 8 * c));
    for (int r = 0; r < 30; ++r)
        grid().SetColor(0, r, QColor(8 * r, 200, 200));
    grid().SetColor(4, 3, Qt::red);
    QPoint topLeft(-1, -1);
    QObject::connect(&view, &StringGridView::topLeftChanged, [&](int col, int row) { topLeft = {col, row}; });

    // Names the first cell shown after the frozen ones: column 4 lands in slot 1, right beside
    // frozen column 0, and row 3 below frozen row 0.
    view.SetTopLeft(4, 3);
    EXPECT_EQ(view.LeftCol(), 4);
    EXPECT_EQ(view.TopRow(), 3);
    EXPECT_EQ(topLeft, QPoint(4, 3));
    const QImage image = Shot();
    EXPECT_EQ(At(image, centre(0, 0)), QColor(0, 200, 200));  // the frozen corner: column 0, row 0
    EXPECT_EQ(At(image, centre(1, 0)), QColor(200, 200, 32)); // header of column 4
    EXPECT_EQ(At(image, centre(0, 1)), QColor(24, 200, 200)); // first column of row 3
    EXPECT_EQ(At(image, centre(1, 1)), QColor(Qt::red));      // cell (4, 3)
    // CellAt and CellRect must both account for the scroll offset, and each axis separately: in
    // the frozen column the row is scrolled but the column is not.
    EXPECT_EQ(view.CellAt(centre(1, 1)), QPoint(4, 3));
    EXPECT_EQ(view.CellAt(centre(0, 1)), QPoint(0, 3));
    EXPECT_EQ(view.CellRect(4, 3), QRect(kCol, kRow, kCol, kRow));
}

TEST_F(GridView, BlockAcrossTheFrozenEdgeIsCutThere) {
    // Thirty columns are wider than the view, so it can scroll to column 5.
    grid().SetColCount(30);
    grid().SetFixedCols(2);
    grid().SetColor(1, 2, Qt::blue);
    // The block covers columns 1 and 2, one on each side of the frozen edge.
    grid().MergeCells(1, 2, 2, 1);
    QImage image = Shot();
    EXPECT_EQ(At(image, centre(1, 2)), QColor(Qt::blue));
    EXPECT_EQ(At(image, centre(2, 2)), QColor(Qt::blue));

    view.SetTopLeft(5, 0);
    image = Shot();
    EXPECT_EQ(At(image, centre(1, 2)), QColor(Qt::blue));  // the frozen half stays
    EXPECT_EQ(At(image, centre(2, 2)), QColor(Qt::white)); // column 5 now
    EXPECT_EQ(view.CellAt(centre(2, 2)), QPoint(5, 2));
}

TEST_F(GridView, EveryRowFrozenIsDrawnOnce) {
    grid().SetRowCount(2); // a track without trains, its two header rows frozen
    grid().SetFixedRows(2);
    grid().SetColor(1, 1, Qt::red);
    const QImage image = Shot();
    EXPECT_EQ(At(image, centre(1, 1)), QColor(Qt::red));
    // This point is just below the two rows; it would be red if row 1 were drawn again in the
    // scrolling part.
    EXPECT_NE(At(image, centre(1, 2)), QColor(Qt::red));
    EXPECT_EQ(view.CellAt(centre(1, 2)), QPoint(1, -1));
}

TEST_F(GridView, PointsPastTheCellsMapToMinusOne) {
    EXPECT_EQ(view.CellAt(centre(2, 3)), QPoint(2, 3));
    // x = 505 is past the last column, which ends at 499. Each axis is resolved on its own, so row
    // 1 is still reported.
    EXPECT_EQ(view.CellAt({10 * kCol + 5, kRow + 5}), QPoint(-1, 1));
    EXPECT_EQ(view.CellAt({kCol + 5, 8 * kRow + 5}), QPoint(1, -1));
}

TEST_F(GridView, ChangingOneRowRepaintsThatRowOnly) {
    grid().SetRowCount(300);
    for (int r = 0; r < 300; ++r)
        grid().SetCell(1, r, QString::number(r));
    // The scroll bar comes with the rows; its layout repaints everything once.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // Installed after the layout has settled, so the log holds just the repaints caused by the
    // changes below.
    PaintLog log(view.viewport());

    // Clearing, setting text, merging and colouring are each meant to mark no more than their own
    // row for repainting.
    grid().ClearRow(5);
    grid().SetCell(1, 5, R"(<font face="Arial" size="10pt" >12:34</font>)");
    grid().SetCell(3, 5, "name");
    grid().MergeCells(3, 5, 2, 1);
    grid().SetColor(7, 5, Qt::yellow);
    QApplication::processEvents();

    // Without this check the loop below would pass when nothing was repainted at all.
    ASSERT_FALSE(log.rects.isEmpty());
    for (const QRect& rect : log.rects) {
        // Row 5 covers y 150 to 179. bottom() is inclusive, so the comparison with 180 is strict.
        EXPECT_GE(rect.top(), 5 * kRow);
        EXPECT_LT(rect.bottom(), 6 * kRow);
    }
}

// --- the user's mouse and keys -------------------------------------------------------

TEST_F(GridView, ClickSelectsTheBlockAndReportsItsBaseCell) {
    grid().MergeCells(7, 2, 2, 1);
    QList<QPoint> selected;
    QList<QPoint> pressed;
    QList<QPoint> released;
    QObject::connect(&view, &StringGridView::cellSelected, [&](int c, int r) { selected.append({c, r}); });
    QObject::connect(&view, &StringGridView::mousePressed,
                     [&](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint& p) { pressed.append(p); });
    QObject::connect(&view, &StringGridView::mouseReleased,
                     [&](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint& p) { released.append(p); });

    // The click hits the covered half of the block. cellSelected translates it to the base cell,
    // while the press and release signals carry the untouched mouse position.
    Click(centre(8, 2));
    EXPECT_EQ(selected, QList<QPoint>{QPoint(7, 2)});
    EXPECT_EQ(pressed, QList<QPoint>{centre(8, 2)});
    EXPECT_EQ(released, QList<QPoint>{centre(8, 2)});
    // Selection rectangles are in cells, not pixels: left column, top row, number of columns,
    // number of rows.
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(7, 2, 2, 1)});
    EXPECT_EQ(grid().CurrentCol(), 7);
}

TEST_F(GridView, CtrlAddsCellsOfOtherRowsAndTakesSelectedOnesOut) {
    Click(centre(2, 2));
    Click(centre(2, 5), Qt::ControlModifier);
    Click(centre(4, 6), Qt::ControlModifier);
    EXPECT_TRUE(grid().IsSelected(2, 2));
    EXPECT_TRUE(grid().IsSelected(2, 5));
    EXPECT_TRUE(grid().IsSelected(4, 6));
    // Row 3 lies between the clicked rows and stays out, which tells Ctrl apart from a range.
    EXPECT_FALSE(grid().IsRowSelected(3));
    Click(centre(2, 5), Qt::ControlModifier);
    EXPECT_FALSE(grid().IsSelected(2, 5));
    EXPECT_TRUE(grid().IsSelected(4, 6));
    // A click without modifiers replaces the whole collected selection.
    Click(centre(1, 1));
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(1, 1, 1, 1)});
}

TEST_F(GridView, DraggingAndShiftClickSelectARangeThatTakesWholeBlocks) {
    grid().MergeCells(5, 4, 2, 1);
    Mouse(QEvent::MouseButtonPress, centre(2, 2));
    Mouse(QEvent::MouseMove, centre(3, 3));
    Mouse(QEvent::MouseMove, centre(5, 4));
    Mouse(QEvent::MouseButtonRelease, centre(5, 4));
    // The drag ends on column 5, but the block there reaches column 6, so the range widens. QRect
    // built from two points includes both corners.
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(QPoint(2, 2), QPoint(6, 4))});

    Click(centre(1, 1));
    Click(centre(3, 2), Qt::ShiftModifier);
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(QPoint(1, 1), QPoint(3, 2))});
}

// A range runs from the anchor (the cell last marked without Shift) to the
// current cell, whichever of mouse and keys drew it; the cell a Shift+click
// reaches becomes the current one, so that Shift with a key goes on from it.
TEST_F(GridView, ShiftMarksFromTheAnchorToTheCellItReaches) {
    struct Case {
        const char* what;
        std::function<void()> steps;
        QRect marked;
        QPoint current;
    };
    // The cases run one after another on the same view. Each starts with a press without
    // modifiers, which sets a new anchor and drops the previous selection; a new case must do the
    // same.
    const Case cases[] = {
        {"Shift+click",
         [&] {
             Click(centre(1, 1));
             Click(centre(3, 4), Qt::ShiftModifier);
         },
         QRect(QPoint(1, 1), QPoint(3, 4)), QPoint(3, 4)},
        {"Shift+click upwards",
         [&] {
             Click(centre(3, 5));
             Click(centre(2, 2), Qt::ShiftModifier);
         },
         QRect(QPoint(2, 2), QPoint(3, 5)), QPoint(2, 2)},
        {"a second Shift+click keeps the anchor",
         [&] {
             Click(centre(2, 3));
             Click(centre(4, 6), Qt::ShiftModifier);
             // The range swings round the anchor (2, 3) and gives up (4, 6), instead of growing to
             // hold all three cells.
             Click(centre(1, 1), Qt::ShiftModifier);
         },
         QRect(QPoint(1, 1), QPoint(2, 3)), QPoint(1, 1)},
        {"Shift+Down after a Shift+click",
         [&] {
             Click(centre(1, 1));
             Click(centre(2, 3), Qt::ShiftModifier);
             // Down goes on from (2, 3) to (2, 4). Had the current cell stayed at the anchor (1,
             // 1), the range would end at (1, 2).
             Key(&view, Qt::Key_Down, Qt::ShiftModifier);
         },
         QRect(QPoint(1, 1), QPoint(2, 4)), QPoint(2, 4)},
        {"Shift+click after Shift+Down",
         [&] {
             Click(centre(1, 1));
             Key(&view, Qt::Key_Down, Qt::ShiftModifier);
             // The range still starts at (1, 1), not at (1, 2), which Shift+Down had made current.
             Click(centre(3, 5), Qt::ShiftModifier);
         },
         QRect(QPoint(1, 1), QPoint(3, 5)), QPoint(3, 5)},
        {"released over another cell without a move",
         [&] {
             Mouse(QEvent::MouseButtonPress, centre(2, 2));
             // The release itself extends the range, as no move event came before it. Unlike
             // Shift+click, a drag leaves the current cell where the button went down.
             Mouse(QEvent::MouseButtonRelease, centre(4, 5));
         },
         QRect(QPoint(2, 2), QPoint(4, 5)), QPoint(2, 2)},
        {"Shift+Ctrl+End",
         [&] {
             Click(centre(2, 3));
             Key(&view, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
         },
         QRect(QPoint(2, 3), QPoint(9, 7)), QPoint(9, 7)},
        {"Shift+Ctrl+Home",
         [&] {
             Click(centre(2, 3));
             Key(&view, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
         },
         QRect(QPoint(0, 0), QPoint(2, 3)), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QPoint> reported;
        const auto connection = QObject::connect(&view, &StringGridView::cellSelected, [&](int col, int row) {
            reported.append({col, row});
        });
        c.steps();
        // The lambda refers to this iteration's list, so the connection must end before the list
        // does; otherwise the next case would append to a dead object.
        QObject::disconnect(connection);
        EXPECT_EQ(grid().Selection(), QList<QRect>{c.marked});
        EXPECT_EQ(QPoint(grid().CurrentCol(), grid().CurrentRow()), c.current);
        ASSERT_FALSE(reported.isEmpty());
        // A case can report several cells on its way, so just the last one has to match the
        // current cell.
        EXPECT_EQ(reported.last(), c.current);
    }
}

// From a fixed column whole rows: a Shift+click or Shift+Down there marks
// the rows between whole.
TEST_F(GridView, ShiftInAFixedColumnMarksWholeRows) {
    grid().SetFixedCols(1);
    view.SetRowSelect(true);
    Click(centre(0, 2));
    Click(centre(0, 4), Qt::ShiftModifier);
    // Rows 2 to 4 over all ten columns. Shift+Down then moves on from row 4 to row 5, which makes
    // four rows.
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(0, 2, 10, 3)});
    Key(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(0, 2, 10, 4)});
}

// Ctrl+End and Ctrl+Home reach the last cell and the first cell that
// scrolls, and bring it into sight; Home and End stay in the row.
TEST_F(GridView, CtrlHomeAndEndReachTheCornersInSight) {
    // 40 columns take 2000 pixels and 60 rows 1800, so the view has to scroll both ways.
    grid().SetColCount(40);
    grid().SetRowCount(60);
    grid().SetFixedCols(1);
    grid().SetFixedRows(1);
    QApplication::processEvents();
    // The whole cell must lie within the viewport; a partly visible one does not count.
    const auto inSight = [&] {
        return view.viewport()->rect().contains(view.CellRect(grid().CurrentCol(), grid().CurrentRow()));
    };
    Click(centre(2, 2));
    Key(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(QPoint(grid().CurrentCol(), grid().CurrentRow()), QPoint(39, 59));
    EXPECT_TRUE(inSight());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.horizontalScrollBar()->value(), view.horizontalScrollBar()->maximum());
    Key(&view, Qt::Key_Home);
    // Home goes into the frozen column 0, whereas Ctrl+Home below stops at (1, 1), past the frozen
    // row and column.
    EXPECT_EQ(QPoint(grid().CurrentCol(), grid().CurrentRow()), QPoint(0, 59));
    EXPECT_TRUE(inSight());
    Key(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(QPoint(grid().CurrentCol(), grid().CurrentRow()), QPoint(1, 1));
    EXPECT_TRUE(inSight());
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
}

TEST_F(GridView, RowSelectTakesTheWholeRowFromAFixedColumn) {
    grid().SetFixedCols(1);
    view.SetRowSelect(true);
    Click(centre(0, 3));
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(0, 3, 10, 1)});
    // Outside the fixed column a click selects a single cell, even with row selection on.
    Click(centre(4, 3));
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(4, 3, 1, 1)});
}

TEST_F(GridView, RightClickSelectsAnUnselectedCellAndKeepsASelection) {
    int menus = 0;
    QObject::connect(&view, &StringGridView::contextMenuRequested, [&] { ++menus; });
    Click(centre(2, 2));
    Click(centre(2, 4), Qt::ControlModifier);
    // The pressed cell is already selected, so both cells must stay, letting a menu act on the
    // whole selection.
    Mouse(QEvent::MouseButtonPress, centre(2, 4), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, centre(2, 4), Qt::RightButton);
    EXPECT_TRUE(grid().IsSelected(2, 2));
    EXPECT_TRUE(grid().IsSelected(2, 4));
    Mouse(QEvent::MouseButtonPress, centre(5, 5), Qt::RightButton);
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(5, 5, 1, 1)});
    // A synthetic right click does not produce a context menu event, so it is sent separately. The
    // count of 1 also shows that the right presses above did not request a menu themselves.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, centre(5, 5),
                           view.viewport()->mapToGlobal(centre(5, 5)));
    QApplication::sendEvent(view.viewport(), &menu);
    EXPECT_EQ(menus, 1);
}

TEST_F(GridView, DoubleClickReportsTheCellUnderTheMouse) {
    grid().MergeCells(7, 2, 2, 1);
    QList<QPoint> clicked;
    QObject::connect(&view, &StringGridView::cellDoubleClicked, [&](int c, int r) {
        clicked.append({c, r});
    });
    Mouse(QEvent::MouseButtonPress, centre(8, 2));
    Mouse(QEvent::MouseButtonRelease, centre(8, 2));
    // A double click arrives as press, release, then this event in place of a second press. The
    // signal names the covered cell (8, 2), not the base (7, 2) that a selection reports.
    Mouse(QEvent::MouseButtonDblClick, centre(8, 2));
    EXPECT_EQ(clicked, QList<QPoint>{QPoint(8, 2)});
}

TEST_F(GridView, KeysAreReportedFirstAndThenMoveOverBlocks) {
    grid().MergeCells(3, 2, 2, 1);
    Click(centre(2, 2));
    QList<QPoint> currentWhenReported;
    QObject::connect(&view, &StringGridView::keyPressed, [&](int, Qt::KeyboardModifiers) {
        // Reads the current cell while the signal is being handled, which shows that listeners run
        // before the key moves anything.
        currentWhenReported.append({grid().CurrentCol(), grid().CurrentRow()});
    });
    QList<QPoint> selected;
    QObject::connect(&view, &StringGridView::cellSelected, [&](int c, int r) { selected.append({c, r}); });

    Key(&view, Qt::Key_Right);
    Key(&view, Qt::Key_Right);
    EXPECT_EQ(currentWhenReported, (QList<QPoint>{{2, 2}, {3, 2}}));
    // From the block's base (3, 2), Right skips the covered (4, 2) and lands on (5, 2).
    EXPECT_EQ(selected, (QList<QPoint>{{3, 2}, {5, 2}}));
    Key(&view, Qt::Key_Left);
    EXPECT_EQ(grid().CurrentCol(), 3); // into the block: its base

    Key(&view, Qt::Key_Down, Qt::ShiftModifier);
    // Down leads from (3, 2) to (3, 3); the block in row 2 then widens the range to column 4.
    EXPECT_EQ(grid().Selection(), QList<QRect>{QRect(QPoint(3, 2), QPoint(4, 3))});
    int released = 0;
    QObject::connect(&view, &StringGridView::keyReleased,
                     [&](int key, Qt::KeyboardModifiers) { released += key == Qt::Key_Shift; });
    Key(&view, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(released, 1);
}

TEST_F(GridView, AllowedCellsAreEditedInPlace) {
    // The callback decides for each cell, so column 1 refuses the typed key while column 0 from
    // row 2 down accepts it.
    view.SetCanEditCell([](int col, int row) { return col == 0 && row >= 2; });
    QList<QPoint> edited;
    QObject::connect(&view, &StringGridView::cellEdited, [&](int c, int r) { edited.append({c, r}); });

    Click(centre(1, 2));
    Key(&view, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_FALSE(view.IsEditing());

    grid().SetCell(0, 2, "old");
    Click(centre(0, 2));
    // Typing opens the editor with the typed character in place of the old text, so adding "b"
    // gives "ab" and not "oldab".
    Key(&view, Qt::Key_A, Qt::NoModifier, "a");
    ASSERT_TRUE(view.IsEditing());
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    Key(editor, Qt::Key_B, Qt::NoModifier, "b");
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(view.IsEditing());
    EXPECT_EQ(grid().Cell(0, 2), "ab");
    EXPECT_EQ(edited, QList<QPoint>{QPoint(0, 2)});

    Key(&view, Qt::Key_F2);
    ASSERT_TRUE(view.IsEditing());
    // Uses the pointer found during the first edit, so the test relies on the view keeping one
    // editor for both edits.
    editor->setText("dropped");
    Key(editor, Qt::Key_Escape);
    EXPECT_EQ(grid().Cell(0, 2), "ab");
    // Escape leaves the cell as it was and reports nothing, so the count stays at the one edit
    // ended by Return.
    EXPECT_EQ(edited.size(), 1);
}

TEST_F(GridView, ColumnWidthIsDraggedAtTheGridLineOfTheFirstRow) {
    int reported = -1;
    QObject::connect(&view, &StringGridView::columnResized, [&](int col, int) { reported = col; });
    // x = 99 is the last pixel of column 1 and y = 15 is in the first row. The handle works there
    // although no row is frozen.
    const QPoint border(2 * kCol - 1, kRow / 2);
    Mouse(QEvent::MouseButtonPress, border);
    Mouse(QEvent::MouseMove, border + QPoint(30, 0));
    Mouse(QEvent::MouseButtonRelease, border + QPoint(30, 0));
    EXPECT_EQ(grid().ColWidth(1), kCol + 30);
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(grid().HasSelection()); // a drag at the grid line selects nothing

    // Inside the grid the same place selects cells.
    Click(QPoint(2 * kCol + 29, 3 * kRow + 10));
    EXPECT_EQ(grid().ColWidth(1), kCol + 30);
    EXPECT_TRUE(grid().IsSelected(1, 3));
}

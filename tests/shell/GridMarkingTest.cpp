// The rows and cells the planner marks in a track grid are the ones the
// commands act on, however they were marked: a drag, a click and a
// Shift+click, Shift with the arrow keys, Shift+Ctrl+Home or End. And the
// keys that jump to the grid's ends bring the cell they reach into sight.

#include <QKeyEvent>
#include <QScrollBar>

#include "SampleStationTestSupport.h"

namespace kvxtest {
namespace {

class GridMarkingTest : public SampleStationAtHandTest {
protected:
    void ShiftClick(int col, int row) {
        Mouse(QEvent::MouseButtonPress, At(col, row), Qt::LeftButton, Qt::ShiftModifier);
        Mouse(QEvent::MouseButtonRelease, At(col, row), Qt::LeftButton, Qt::ShiftModifier);
    }
    // Shift held down over some presses of a key, as the keyboard sends it.
    void WithShift(int key, int times, Qt::KeyboardModifiers more = Qt::NoModifier) {
        QApplication::setActiveWindow(form.get());
        view->setFocus();
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QCoreApplication::sendEvent(view, &shift);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view, Qt::Key(key), Qt::ShiftModifier | more);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
    }
    // The rows the grid shows marked, from the first to the last.
    std::pair<int, int> MarkedRows() const {
        const QList<QRect> marked = view->Grid()->Selection();
        if (marked.size() != 1)
            return {-1, -1};
        return {marked.first().top(), marked.first().bottom()};
    }
    QStringList TrainsIn(int top, int bottom) const {
        QStringList names;
        for (const auto& train : track->Trains) {
            if (train->GridRow >= top && train->GridRow <= bottom)
                names << train->Type + u' ' + train->No;
        }
        return names;
    }
    QStringList TrainsOf(const QString& trackName) const {
        QStringList names;
        if (const TVLTrack* other = Controller().FindTrack(trackName)) {
            for (const auto& train : other->Trains)
                names << train->Type + u' ' + train->No;
        }
        return names;
    }
    int LastRow() const { return view->Grid()->RowCount() - 1; }
    // Whether a cell lies whole inside the part of the grid the view shows.
    bool InSight(int col, int row) const {
        return view->viewport()->rect().contains(view->CellRect(col, row));
    }
    // The column of the first car of the train in a row.
    int FirstCar(int row) const {
        for (const auto& item : TrainAt(row).Waggons) {
            if (item->IsWaggon)
                return item->GridCol;
        }
        ADD_FAILURE() << "no car in row " << row;
        return -1;
    }
};

// Gleis 1 of the sample: eleven trains in rows 2 to 12, ICE 1011 at 09.18 in
// row 7, TGV 9574 at 09.51 in row 8.
TEST_F(GridMarkingTest, ShiftClickMarksBothTrainsAndCtrlDelRemovesBoth) {
    ASSERT_EQ(TrainsIn(7, 8), QStringList({"ICE 1011", "TGV 9574"}));
    const QStringList before = TrainsIn(2, 12);
    ClickCell(1, 7);
    ShiftClick(1, 8);
    EXPECT_EQ(MarkedRows(), std::make_pair(7, 8));
    EXPECT_EQ(form->SelTop, 7);
    EXPECT_EQ(form->SelBottom, 8);
    // Two rows have no one end to mark.
    EXPECT_FALSE(
        form->PopupMenu1->findChild<QMenu*>(QStringLiteral("PopUpMarkEnd"))->menuAction()->isEnabled());

    Ui().Answer(kvx::MsgResult::Yes);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    QStringList left = before;
    left.removeAll(QStringLiteral("ICE 1011"));
    left.removeAll(QStringLiteral("TGV 9574"));
    EXPECT_EQ(TrainsIn(2, 12), left);
    EXPECT_EQ(TrainsOf(QStringLiteral("Gleis gelöschte Züge")), QStringList({"ICE 1011", "TGV 9574"}));
}

// Each way of marking a block of rows, then "Zug löschen" by its key: the
// trains of exactly the rows the grid shows marked go, every other stays.
TEST_F(GridMarkingTest, EveryWayOfMarkingRowsIsWhatDeleteTakes) {
    struct Way {
        const char* name;
        std::function<void()> mark;
        int top, bottom; // the rows then marked
    };
    const Way ways[] = {
        {"drag", [this] { Drag(1, 4, 1, 6); }, 4, 6},
        {"Shift+click",
         [this] {
             Click(1, 4);
             ShiftClick(1, 6);
         },
         4, 6},
        {"Shift+click upwards",
         [this] {
             Click(1, 9);
             ShiftClick(1, 5);
         },
         5, 9},
        {"a second Shift+click redraws from the same anchor",
         [this] {
             Click(1, 6);
             ShiftClick(1, 10);
             ShiftClick(1, 3);
         },
         3, 6},
        {"Shift+Down",
         [this] {
             Click(1, 3);
             WithShift(Qt::Key_Down, 3);
         },
         3, 6},
        {"Shift+click, then Shift+Down goes on from the clicked row",
         [this] {
             Click(1, 3);
             ShiftClick(1, 5);
             WithShift(Qt::Key_Down, 2);
         },
         3, 7},
        {"a drag, then Shift+click",
         [this] {
             Drag(1, 4, 1, 5);
             ShiftClick(1, 8);
         },
         4, 8},
        {"Shift+Ctrl+End",
         [this] {
             Click(1, 9);
             WithShift(Qt::Key_End, 1, Qt::ControlModifier);
         },
         9, 12},
        {"Shift+Ctrl+Home",
         [this] {
             Click(1, 4);
             WithShift(Qt::Key_Home, 1, Qt::ControlModifier);
         },
         0, 4},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        OpenTheSampleAgain();
        view->ScrollToCell(1, 2);
        const QStringList all = TrainsIn(2, LastRow());
        const QStringList marked = TrainsIn(way.top, way.bottom);
        way.mark();
        ASSERT_EQ(MarkedRows(), std::make_pair(way.top, way.bottom));
        EXPECT_EQ(form->SelTop, way.top);
        EXPECT_EQ(form->SelBottom, way.bottom);

        Ui().Clear();
        Ui().Answer(kvx::MsgResult::Yes);
        Press(Qt::Key_Delete, Qt::ControlModifier);
        QStringList left = all;
        for (const QString& name : marked)
            left.removeOne(name);
        EXPECT_EQ(TrainsIn(2, LastRow()), left);
        EXPECT_EQ(TrainsOf(QStringLiteral("Gleis gelöschte Züge")), marked);
    }
}

// Cars of two trains marked together: "Wagen drehen" refuses, whichever way
// they were marked, and nothing changes; one car marked is turned.
TEST_F(GridMarkingTest, TurningACarRefusesCarsOfTwoTrains) {
    const int first = FirstCar(7);
    const int second = FirstCar(8);
    view->ScrollToCell(std::max(first, second) + 1, 8);
    struct Way {
        const char* name;
        std::function<void()> mark;
    };
    const Way ways[] = {
        {"Shift+click",
         [&] {
             Click(first, 7);
             ShiftClick(second, 8);
         }},
        {"Shift+click upwards",
         [&] {
             Click(second, 8);
             ShiftClick(first, 7);
         }},
        {"Shift+Down",
         [&] {
             Click(first, 7);
             WithShift(Qt::Key_Down, 1);
         }},
        {"drag", [&] { Drag(first, 7, second, 8); }},
    };
    const QStringList before = DocumentDump(Station());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Ui().Clear();
        way.mark();
        Press(Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(
            Ui().BoxLog(),
            QStringList({"Information/Ok: Bitte wählen Sie zum \"Wagen drehen\" nur einen Wagen aus !"}));
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
    }
    // One car alone is what the command is for.
    Ui().Clear();
    Click(first, 7);
    Press(Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
}

// Cars of one train marked with Shift+click: the one destination typed into
// "Zielbahnhof für markierte(n) Wagen bearbeiten", ended with Enter, goes to
// every marked car and to no other.
TEST_F(GridMarkingTest, ShiftClickedCarsAllTakeTheDestination) {
    std::vector<const TVLWaggon*> cars;
    for (const auto& item : TrainAt(2).Waggons) {
        if (item->IsWaggon)
            cars.push_back(item.get());
    }
    ASSERT_GE(cars.size(), 4u);
    view->ScrollToCell(cars[3]->GridCol + 1, 2);
    Click(cars[0]->GridCol, 2);
    ShiftClick(cars[2]->GridCol, 2);
    WhenShown<QDialog>([](QDialog& d) {
        auto* field = d.findChild<QLineEdit*>(QStringLiteral("eManyDests"));
        ASSERT_NE(field, nullptr);
        TypeInto(field, QStringLiteral("Halvik"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    form->findChild<QAction*>(QStringLiteral("MehrereWagenzielebearbeiten1"))->trigger();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cars[i]->DiffDest(), i < 3 ? QStringLiteral("Halvik") : QString()) << "car " << i;
}

// Rows marked with Shift+click move down together, one row at a time.
TEST_F(GridMarkingTest, ShiftClickedRowsMoveTogether) {
    ClickCell(1, 4);
    ShiftClick(1, 6);
    const QStringList moved = TrainsIn(4, 6);
    const QStringList below = TrainsIn(7, 7);
    form->Action(QStringLiteral("MoveTrainDownMultiple"))->trigger();
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(TrainsIn(4, 4), below);
    EXPECT_EQ(TrainsIn(5, 7), moved);
    EXPECT_EQ(MarkedRows(), std::make_pair(5, 7));
}

// Ctrl+Home and Ctrl+End jump to the grid's first and last cell and scroll
// it into sight, in a window too small for the track; Shift+Ctrl+End marks
// the way there.
TEST_F(GridMarkingTest, CtrlHomeAndEndBringTheirCellIntoSight) {
    form->resize(640, 360);
    QCoreApplication::processEvents();
    ClickCell(1, 3);
    Press(Qt::Key_End, Qt::ControlModifier);
    const kvx::StringGrid* grid = view->Grid();
    const QPoint end = grid->BaseCell(grid->ColCount() - 1, LastRow());
    EXPECT_EQ(QPoint(grid->CurrentCol(), grid->CurrentRow()), end);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(InSight(end.x(), end.y()));

    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(QPoint(grid->CurrentCol(), grid->CurrentRow()), QPoint(grid->FixedCols(), grid->FixedRows()));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(InSight(grid->CurrentCol(), grid->CurrentRow()));

    // Home and End alone stay in the row.
    ClickCell(1, 5);
    Press(Qt::Key_End);
    EXPECT_EQ(grid->CurrentRow(), 5);
    EXPECT_TRUE(InSight(grid->CurrentCol(), 5));
}

} // namespace
} // namespace kvxtest

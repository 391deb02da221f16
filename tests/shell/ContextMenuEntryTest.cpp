// The grid's context menu acts on the cell the user right-clicked, on the
// sample station, one train after the other.

#include <QLineEdit>

#include "MainGridTestSupport.h"
#include "shell/FormEditWagon.h"

namespace kvxtest {
namespace {

class ContextMenuEntryTest : public SampleGridTest {
protected:
    // The grid column of an item of the train in the row.
    int ColumnOf(int row, int index) const { return TrainAt(row).Waggons.at(index)->GridCol; }
    // The dump without the items of a train, those after them renumbered.
    QStringList WithoutItems(const QStringList& dump, int row, QList<int> indexes) const {
        const QString prefix = QStringLiteral("item ") + TrainDumpName(*track, TrainAt(row)) + u'/';
        QStringList result;
        int removed = 0;
        for (const QString& line : dump) {
            if (!line.startsWith(prefix)) {
                result << line;
                continue;
            }
            const int index = line.mid(prefix.size()).section(u'\t', 0, 0).toInt();
            if (indexes.contains(index)) {
                ++removed;
                continue;
            }
            result << prefix + QString::number(index - removed) + line.mid(line.indexOf(u'\t'));
        }
        return result;
    }
};

TEST_F(ContextMenuEntryTest, DeleteTakesTheItemThatWasRightClicked) {
    struct Case {
        const char* what;
        int leftRow, leftItem;   // the cell clicked before
        int rightRow, rightItem; // the cell right-clicked
        bool rightHalf = false;  // on the right half of a long car
    };
    const Case cases[] = {
        {"a car of the next train", 2, 1, 3, 2},
        {"a car of the train above", 4, 2, 3, 4},
        {"another car of the same train", 5, 1, 5, 3},
        {"the head of another train", 2, 2, 6, 0},
        {"the right half of a long car", 3, 1, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = DocumentDump(Station());
        Click(ColumnOf(c.leftRow, c.leftItem), c.leftRow);
        if (c.rightHalf) {
            ASSERT_EQ(TrainAt(c.rightRow).Waggons.at(c.rightItem)->Length, 2);
        }
        RightClick(ColumnOf(c.rightRow, c.rightItem) + (c.rightHalf ? 1 : 0), c.rightRow);
        // The right-clicked cell is the one shown selected.
        EXPECT_TRUE(view->Grid()->IsSelected(ColumnOf(c.rightRow, c.rightItem), c.rightRow));
        EXPECT_FALSE(view->Grid()->IsSelected(ColumnOf(c.leftRow, c.leftItem), c.leftRow));
        ChooseFromMenu(QStringLiteral("PopUpDeleteObject"));
        EXPECT_EQ(DumpChanges(WithoutItems(before, c.rightRow, {c.rightItem}), DocumentDump(Station())),
                  QStringList());
    }
}

TEST_F(ContextMenuEntryTest, ARightClickInsideTheMarkedItemsKeepsThem) {
    const QStringList before = DocumentDump(Station());
    // Cars 1 to 3 of the train in row 4 marked by a drag; the right click on
    // the middle one keeps all three.
    Drag(ColumnOf(4, 1), 4, ColumnOf(4, 3), 4);
    RightClick(ColumnOf(4, 2), 4);
    EXPECT_TRUE(view->Grid()->IsSelected(ColumnOf(4, 1), 4));
    EXPECT_TRUE(view->Grid()->IsSelected(ColumnOf(4, 3), 4));
    ChooseFromMenu(QStringLiteral("PopUpDeleteObject"));
    EXPECT_EQ(DumpChanges(WithoutItems(before, 4, {1, 2, 3}), DocumentDump(Station())), QStringList());
}

TEST_F(ContextMenuEntryTest, EditOpensTheRightClickedCar) {
    const QStringList before = DocumentDump(Station());
    const TVLWaggon& car = *TrainAt(3).Waggons.at(2);
    ASSERT_TRUE(car.IsWaggon);
    Click(ColumnOf(2, 1), 2);
    QString shownNumber;
    WhenShown<TFormEditWagon>([&](TFormEditWagon& d) {
        shownNumber = d.eWagonNr->text();
        QTest::keyClick(d.eWagonNr, Qt::Key_Escape);
    });
    RightClick(ColumnOf(3, 2), 3);
    ChooseFromMenu(QStringLiteral("PopUpEditObject"));
    EXPECT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(shownNumber, car.No);
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
}

} // namespace
} // namespace kvxtest

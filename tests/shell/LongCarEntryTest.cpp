// A long car fills two grid columns drawn as one cell. Whichever half the
// user clicks, every command of the grid acts on the car as a whole: the
// right half gives what the left half gives, on the sample station.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "MainGridTestSupport.h"
#include "shell/FormEditWagon.h"

namespace kvxtest {
namespace {

class LongCarEntryTest : public SampleGridTest {
protected:
    // The sample station imported afresh, the grid in the user's hand.
    void StartAgain() {
        ImportSample();
        view = form->PageControl->GridView(0);
        track = Controller().ImportTrack;
        QApplication::setActiveWindow(form.get());
        view->setFocus();
    }
    // The first train row with a long car (of the class, when one is
    // named) that has an item on either side, and that car's index.
    std::pair<int, int> LongCarWithNeighbours(const QString& carClass = {}) const {
        for (const auto& train : track->Trains) {
            const auto& items = train->Waggons;
            for (std::size_t i = 1; i + 1 < items.size(); ++i) {
                if (items[i]->IsWaggon && items[i]->Length == 2 &&
                    (carClass.isEmpty() || items[i]->Type == carClass))
                    return {train->GridRow, int(i)};
            }
        }
        return {-1, -1};
    }
    int ColumnOf(int row, int index) const { return TrainAt(row).Waggons.at(index)->GridCol; }
    // The user presses a key combination in the grid.
    void Press(const QKeySequence& keys) {
        const QKeyCombination combination = keys[0];
        QTest::keyClick(view, combination.key(), combination.keyboardModifiers());
    }
};

// One command after a click on the car: what it shows and what it changes.
struct Outcome {
    QStringList changes;
    QString shown; // the car number a dialog showed
};

TEST_F(LongCarEntryTest, EveryCommandTakesTheRightHalfAsTheCar) {
    struct Case {
        const char* command;
        const char* keys;
        enum { None, Cancel, Ok } dialog = None; // how its car dialog is left
        const char* carClass = "";               // the car it needs, when not any
    };
    const Case cases[] = {
        {"Objekt(e) löschen", "Del"},
        {"Objekt(e) / Text ausschneiden", "Ctrl+X"},
        {"Markierte Objekte spiegeln", "Ctrl+M"},
        {"Objekt(e) links schieben", "Ctrl+Left"},
        {"Objekt(e) rechts schieben", "Ctrl+Right"},
        {"Wagen drehen", "Ctrl+Alt+W", Case::None, "3.Kl"}, // turns a two-coloured car
        {"Richtungspfeil LINKS", "Ctrl+Alt+Left"},
        {"Triebkopf/Lok einfügen", "Ctrl+Alt+T", Case::Ok},
        {"Wagen einfügen", "Ctrl+Alt+G", Case::Ok},
        {"Objekt bearbeiten", "Ctrl+E", Case::Cancel},
        {"Markierte Wagen bearbeiten", "Shift+Ctrl+E", Case::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Outcome outcome[2];
        for (const int half : {0, 1}) {
            StartAgain();
            const auto [row, index] = LongCarWithNeighbours(QString::fromLatin1(c.carClass));
            ASSERT_GE(row, 2);
            const int left = ColumnOf(row, index);
            ASSERT_TRUE(view->Grid()->IsMerged(left, row));
            const QStringList before = DocumentDump(Station());
            if (c.dialog != Case::None) {
                QString* shown = &outcome[half].shown;
                const bool ok = c.dialog == Case::Ok;
                Ui().OnDialog([shown, ok](QDialog& dialog) {
                    if (auto* car = qobject_cast<TFormEditWagon*>(&dialog))
                        *shown = car->eWagonNr->text() + u'|' + car->cbWaggonClass->currentText();
                    if (ok)
                        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btOk")),
                                          Qt::LeftButton);
                    else
                        QTest::keyClick(&dialog, Qt::Key_Escape);
                    return dialog.result();
                });
            }
            Click(left + half, row);
            Press(QKeySequence(QString::fromUtf8(c.keys)));
            outcome[half].changes = DumpChanges(before, DocumentDump(Station()));
            if (c.dialog != Case::None) {
                EXPECT_EQ(Ui().Dialogs().size(), 1u) << "half " << half;
            }
            if (c.dialog != Case::Cancel) {
                EXPECT_FALSE(outcome[half].changes.isEmpty()) << "half " << half << " changed nothing";
            }
        }
        EXPECT_EQ(outcome[1].changes, outcome[0].changes);
        EXPECT_EQ(outcome[1].shown, outcome[0].shown);
    }
}

// A drag that ends on either half of the car marks it with the rest.
TEST_F(LongCarEntryTest, ADragEndingOnEitherHalfMarksTheCar) {
    QStringList changes[2];
    for (const int half : {0, 1}) {
        StartAgain();
        const auto [row, index] = LongCarWithNeighbours();
        ASSERT_GE(row, 2);
        const int left = ColumnOf(row, index);
        const QStringList before = DocumentDump(Station());
        // From the item after the car back to the car.
        Drag(ColumnOf(row, index + 1), row, left + half, row);
        Press(QKeySequence(Qt::Key_Delete));
        changes[half] = DumpChanges(before, DocumentDump(Station()));
    }
    EXPECT_FALSE(changes[0].isEmpty());
    EXPECT_EQ(changes[1], changes[0]);
}

} // namespace
} // namespace kvxtest

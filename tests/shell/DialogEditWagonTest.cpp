/*
 * Tests the car dialog: which pictograms it accepts and in which order, the two halves of a
 * regional car, the warnings, the running days and what is written back. ShowCar builds a
 * one-train list and sets the car's fields, then Edit queues the steps, opens the dialog on that
 * car and presses a button, OK by default. Inside the steps, Add, Key and ChooseClass imitate user
 * input, and the widgets are checked while the dialog is open. The car itself is compared after
 * Edit returns, because OK is what writes it. Pictograms appear as names in the lists and as
 * single letters in Symbols.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "CellTestSupport.h"

namespace {

using kvxtest::Press;
using kvxtest::Train;

class DialogEditWagonTest : public kvxtest::CellTest {
protected:
    TVLWaggon& ShowCar(const QString& type, const QString& symbols, const QString& no = {}) {
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", type, "2"}));
        ShowTrains(std::move(trains));
        // The type under test sits between the head "s" and a plain "2" car. Symbols and number
        // are set on the shown car, so they must be in place before Edit loads it.
        TVLWaggon& car = *FirstTrain().Waggons[1];
        car.Symbols = symbols;
        car.No = no;
        return car;
    }
    // Opens the car and runs the steps while the dialog is shown.
    bool Edit(const TVLWaggon& car, std::function<void(TFormEditWagon&)> steps,
              const QString& button = "btOk") {
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormEditWagon&>(dialog));
            return Press(button)(dialog);
        });
        return Editors().EditCell(2, car.GridCol, false, &pages);
    }
    static void Key(QWidget* widget, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key straight to the widget and returns when it is handled, so
        // neither focus nor an event loop is needed.
        QCoreApplication::sendEvent(widget, &press);
    }
    // Adds the pictogram as the user does: pick it in all pictograms, Space.
    static void Add(TFormEditWagon& dialog, const QString& name) {
        const auto found = dialog.lbAllItems->findItems(name, Qt::MatchExactly);
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its own
        // checks.
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        dialog.lbAllItems->setCurrentItem(found.first());
        Key(dialog.lbAllItems, Qt::Key_Space);
    }
    static void ChooseClass(TFormEditWagon& dialog, const QString& entry) {
        dialog.cbWaggonClass->setCurrentText(entry);
        // Qt emits activated when the user picks an entry, not when code sets it, so the signal is
        // sent by hand.
        Q_EMIT dialog.cbWaggonClass->activated(dialog.cbWaggonClass->currentIndex());
    }
    // Keeps the order of the list, since that order is what the tests compare.
    static QStringList Names(const QListWidget* list) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
};

TEST_F(DialogEditWagonTest, AFifthPictogramOnlyWhenItIsTheDoubleDeckOne) {
    // Four letters fill the car, so the next ordinary pictogram is refused and the count stays at
    // 4; the double-deck one still goes in as the fifth.
    TVLWaggon& car = ShowCar("2", "enpa");
    EXPECT_TRUE(Edit(car, [](TFormEditWagon& d) {
        Add(d, "Grossraumwagen");
        EXPECT_EQ(d.lbWagonItems->count(), 4);
        Add(d, "Doppelstockwagen");
        EXPECT_EQ(d.lbWagonItems->count(), 5);
    }));
    EXPECT_TRUE(car.Symbols.contains('Z'));
    EXPECT_EQ(car.Symbols.size(), 5);
    EXPECT_EQ(Editors().FormEditWagon()->Tag, 1);
}

TEST_F(DialogEditWagonTest, PictogramsAreKeptInTheConfiguredOrder) {
    TVLWaggon& car = ShowCar("2", "");
    Edit(car, [](TFormEditWagon& d) {
        // Added in the order a, e, p, but listed as e, p, a. Removing row 1 takes p away and
        // leaves "ea".
        Add(d, "ic:kurier");
        Add(d, "Rollstuhlgerecht");
        Add(d, "BordRestaurant");
        Add(d, "Rollstuhlgerecht"); // already there: nothing
        EXPECT_EQ(Names(d.lbWagonItems), QStringList({"Rollstuhlgerecht", "BordRestaurant", "ic:kurier"}));
        // Space in the car's list removes the selected one.
        d.lbWagonItems->setCurrentRow(1);
        Key(d.lbWagonItems, Qt::Key_Space);
    });
    EXPECT_EQ(car.Symbols, "ea");
}

TEST_F(DialogEditWagonTest, ARegioCarHasTwoHalvesAndNoDoubleDeck) {
    TVLWaggon& car = ShowCar("h", "en", "17");
    // The upper half holds "en" and the lower one "pa"; both together share the limit of four.
    car.SetSymbolsRegio("pa");
    Edit(car, [](TFormEditWagon& d) {
        EXPECT_TRUE(d.eWagonNr->text().isEmpty());
        EXPECT_FALSE(d.eWagonNr->isEnabled());
        EXPECT_TRUE(d.lbRegioItems->isVisible());
        EXPECT_TRUE(d.lRegio2->isVisible());
        Add(d, "Grossraumwagen"); // 2 + 2: full
        EXPECT_EQ(d.lbWagonItems->count() + d.lbRegioItems->count(), 4);
        // Row 0 is p, so the lower half is down to "a" and has room again.
        d.lbRegioItems->setCurrentRow(0);
        Key(d.lbRegioItems, Qt::Key_Space);
        Key(d.lbRegioItems, Qt::Key_Return); // the lower half becomes the active one
        EXPECT_EQ(d.ActiveHalf(), d.lbRegioItems);
        // Refused because of the car type, not for lack of room: the next Add still succeeds.
        Add(d, "Doppelstockwagen");
        EXPECT_EQ(d.MessageOut3->text(), "Doppelstockwagen bei Regio-Wagen\nnicht darstellbar!");
        Add(d, "Grossraumwagen");
    });
    EXPECT_EQ(car.Symbols, "en");
    // "pa" lost its p and gained k for Grossraumwagen, while the upper half stayed untouched.
    EXPECT_EQ(car.SymbolsRegio(), "ak");
    // The number, which the dialog does not show for a regional car, is
    // not the user's change: it stays as stored.
    EXPECT_EQ(car.No, "17");
    // Another class takes the lower half away.
    Edit(car, [](TFormEditWagon& d) { ChooseClass(d, "2. Klasse"); });
    EXPECT_EQ(car.Type, "2");
    EXPECT_EQ(car.SymbolsRegio(), "");
}

TEST_F(DialogEditWagonTest, ChoosingARestaurantClassBringsItsPictogram) {
    TVLWaggon& car = ShowCar("2", "enp");
    Edit(car, [](TFormEditWagon& d) {
        ChooseClass(d, "2. Klasse / Restaurant");
        // Choosing the class replaces the whole list: e and n are gone, not just joined by the
        // restaurant.
        EXPECT_EQ(Names(d.lbWagonItems), QStringList({"BordRestaurant"}));
    });
    EXPECT_EQ(car.Type, "7");
    EXPECT_EQ(car.Symbols, "p");
}

TEST_F(DialogEditWagonTest, WarningsOfNumberAndDoubleDeck) {
    // Z together with a number brings the first warning. The shortened width allows two pictograms
    // besides Z: e and n pass, and adding p makes three. Clearing the number lifts both warnings,
    // so the limit of two depends on the number as well.
    TVLWaggon& car = ShowCar("2", "Zen", "12");
    Edit(car, [](TFormEditWagon& d) {
        EXPECT_EQ(d.MessageOut2->text(), "Doppelstockwagen nur bei Wagen\nohne Wagennummer darstellbar!");
        d.cbWaggonWidth->setCurrentIndex(1); // the shortened long car
        EXPECT_EQ(d.MessageOut->text(), ""); // three with the double-deck one
        Add(d, "BordRestaurant");
        EXPECT_EQ(d.MessageOut->text(), "Max. 2 Wagensymbole druckbar!\n(Doppelstockwagen ausgenommen)");
        d.eWagonNr->clear();
        EXPECT_EQ(d.MessageOut2->text(), "");
        EXPECT_EQ(d.MessageOut->text(), "");
    });
}

TEST_F(DialogEditWagonTest, CancelKeepsTheCarAndAnswersFalse) {
    TVLWaggon& car = ShowCar("2", "en", "12");
    EXPECT_FALSE(Edit(
        car, [](TFormEditWagon& d) { d.eWagonNr->setText("99"); }, "btCancel"));
    EXPECT_EQ(car.No, "12");
    EXPECT_EQ(Editors().FormEditWagon()->Tag, 2);
    // The form outlives its dialog run, so its list can be checked here; it is emptied although
    // the car still has "en".
    EXPECT_EQ(Editors().FormEditWagon()->lbWagonItems->count(), 0);
}

TEST_F(DialogEditWagonTest, RunningDayCombosFollowTheCheckBox) {
    TVLWaggon& car = ShowCar("2", "");
    Edit(car, [](TFormEditWagon& d) {
        EXPECT_FALSE(d.cbFrom->isEnabled());
        d.cbCheckDaily->setChecked(true);
        EXPECT_TRUE(d.cbFrom->isEnabled());
        d.cbFrom->setCurrentText("Samstag");
        d.cbAndOr->setCurrentText("und");
        d.cbTo->setCurrentText("Sonntag");
    });
    // The combos show full weekday names, while the car stores two-letter forms.
    EXPECT_EQ(car.TrainLimit().From, "Sa");
    EXPECT_EQ(car.TrainLimit().AndOr, "und");
    EXPECT_EQ(car.TrainLimit().To, "So");
    EXPECT_TRUE(car.TrainLimit().UseLimitation);
    EXPECT_EQ(car.Symbols, "");
}

TEST_F(DialogEditWagonTest, TheCaptionCarriesTheVersion) {
    // Set before the dialog opens, because the caption is read while it is shown.
    Controller().VersionText = "3.0.0.1";
    TVLWaggon& car = ShowCar("2", "");
    QString caption;
    Edit(
        car, [&](TFormEditWagon& d) { caption = d.windowTitle(); }, "btCancel");
    EXPECT_EQ(caption, "Wagen bearbeiten 3.0.0.1");
}

TEST_F(DialogEditWagonTest, TheSortingButtonOpensTheSortingsAndReloadsThem) {
    // The letters give the order of the list of all pictograms. This sorting begins with Z, so
    // Doppelstockwagen must come first once it is selected.
    VLConfigurationData::Instance()->SetUserSorting("Zweite", "ZenpADlymxhBoFECakbH{}cdfGgIJw");
    TVLWaggon& car = ShowCar("2", "");
    Edit(
        car,
        [this](TFormEditWagon& d) {
            const int second = d.comboBoxSortAllItems->findText("Zweite");
            // findText answers -1 when the entry is absent; stopping here keeps that value from
            // being used as an index.
            ASSERT_GE(second, 0);
            d.comboBoxSortAllItems->setCurrentIndex(second);
            Q_EMIT d.comboBoxSortAllItems->activated(second);
            EXPECT_EQ(d.lbAllItems->item(0)->text(), "Doppelstockwagen");
            // The choice is remembered as soon as it is made, without waiting for OK.
            EXPECT_EQ(Controller().lastsort, second);
            QString shownSorting;
            // Queued before the click on btEditSorting, which runs the inner dialog to its end
            // before it returns.
            Ui().OnDialog([&](QDialog& dialog) {
                shownSorting = dialog.findChild<QComboBox*>("comboBoxSortAllItems")->currentText();
                return Press("btCancel")(dialog);
            });
            d.findChild<QToolButton*>("btEditSorting")->click();
            EXPECT_EQ(shownSorting, "Zweite");
            // Reloaded: the list follows the sorting selected now.
            EXPECT_EQ(d.comboBoxSortAllItems->count(), 2);
            // Each list item carries its letter as user data, so the first item can be compared
            // with the first letter of the sorting.
            EXPECT_EQ(d.lbAllItems->item(0)->data(Qt::UserRole).toString(),
                      d.SelectedSortingLetters().left(1));
        },
        "btCancel");
}

// The red warnings beside the pictogram lists come and go without moving
// anything below them.
TEST_F(DialogEditWagonTest, AWarningThatAppearsLeavesTheLowerHalfInPlace) {
    struct Case {
        const char* what;
        QString type, symbols, regioSymbols, no;
        int length;
        std::function<void(TFormEditWagon&)> steps;
        // A pointer to member, so that each case names the label it expects to fill; it is applied
        // to the open dialog as d.*c.warning.
        QLabel* TFormEditWagon::*warning;
    };
    // Every case starts without its warning, and its steps cross one limit, so the layout can be
    // measured before and after.
    const Case cases[] = {
        {"a double-deck car given a number", "2", "Ze", "", "", 2,
         [](TFormEditWagon& d) { d.eWagonNr->setText("12"); }, &TFormEditWagon::MessageOut2},
        {"four pictograms on a shortened car", "2", "enp", "", "12", 2,
         [](TFormEditWagon& d) {
             // With number 12 and the shortened width, e, n and p already exceed the limit of two;
             // the double-deck pictogram added next is not counted.
             d.cbWaggonWidth->setCurrentIndex(1);
             Add(d, "Doppelstockwagen");
         },
         &TFormEditWagon::MessageOut},
        {"a regional car's lower half refusing the double-deck pictogram", "h", "en", "p", "", 2,
         [](TFormEditWagon& d) {
             // The lower half holds "p", so there is a row 0 to select before Return activates the
             // half.
             d.lbRegioItems->setCurrentRow(0);
             Key(d.lbRegioItems, Qt::Key_Return); // the lower half becomes the active one
             Add(d, "Doppelstockwagen");
         },
         &TFormEditWagon::MessageOut3},
        {"three pictograms on a short regional car's half", "h", "en", "", "", 1,
         [](TFormEditWagon& d) { Add(d, "Grossraumwagen"); }, &TFormEditWagon::MessageOut4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVLWaggon& car = ShowCar(c.type, c.symbols, c.no);
        car.SetSymbolsRegio(c.regioSymbols);
        car.Length = c.length;
        Edit(
            car,
            [&](TFormEditWagon& d) {
                // Lets pending layout work finish, so that the positions taken below are settled
                // ones. The same is done after the steps, or a late shift would be missed.
                QCoreApplication::processEvents();
                // A failed ASSERT ends this lambda alone; btCancel is still pressed and the loop
                // goes on with the next case.
                ASSERT_TRUE((d.*c.warning)->text().isEmpty());
                const QList<QWidget*> below = {d.cbCheckDaily, d.cbFrom,     d.cbAndOr,     d.cbTo,
                                               d.TreeView1,    d.Preview,    d.btReset,     d.btOk,
                                               d.btCancel,     d.lbAllItems, d.lbWagonItems};
                // Where each stands in the dialog.
                const auto place = [&d](const QWidget* widget) {
                    // Mapped to the dialog rather than to the parent, so a move of an enclosing
                    // panel is noticed too.
                    return QRect(widget->mapTo(&d, QPoint(0, 0)), widget->size());
                };
                QList<QRect> places;
                for (QWidget* widget : below)
                    places << place(widget);
                const QSize size = d.size();
                c.steps(d);
                QCoreApplication::processEvents();
                ASSERT_FALSE((d.*c.warning)->text().isEmpty());
                for (int i = 0; i < below.size(); ++i)
                    EXPECT_EQ(place(below[i]), places[i]) << below[i]->objectName().toStdString();
                // The dialog must not make room by growing, which would leave the positions above
                // unchanged.
                EXPECT_EQ(d.size(), size);
                // The whole warning is readable where it stands.
                const QLabel* shown = d.*c.warning;
                // A label smaller than its size hint would cut off part of the two-line texts.
                EXPECT_GE(shown->height(), shown->sizeHint().height());
                EXPECT_GE(shown->width(), shown->sizeHint().width());
            },
            "btCancel");
    }
}

} // namespace

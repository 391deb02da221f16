/*
 * Checks the transfer between a car of the train model and the car dialog, in both directions, for
 * one car and for a marked range of cars. The single-car tests show a train, fill the dialog from
 * the car, change a control, write back and compare the car's fields; every write follows a fill.
 * The tests of marked cars go through the editor call that opens the dialog itself, so their steps
 * are registered as a dialog handler beforehand. Recurring rule: what the user leaves alone stays
 * exactly as stored, even where the dialog shows it in another form.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "CellTestSupport.h"

namespace {

using kvxtest::Press;
using kvxtest::Train;

class CellWaggonTest : public kvxtest::CellTest {
protected:
    // One train "s" + the car; the car lies at row 2.
    TVLWaggon& ShowCar(const QString& type) {
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", type, "2", "2"}));
        ShowTrains(std::move(trains));
        return *FirstTrain().Waggons[1];
    }
    TFormEditWagon& Dialog() { return *Editors().FormEditWagon(); }
    // Model to dialog; Write is the same call with the direction reversed. Row 2 is fixed in both
    // and has to agree with the row ShowCar uses.
    bool Fill(const TVLWaggon& car) {
        return kvxshell::TransferWaggon(Controller(), TVLMain::ModelToDialog, Grid(),
                                        Editors().FormEditWagon(), 2, car.GridCol);
    }
    bool Write(const TVLWaggon& car) {
        return kvxshell::TransferWaggon(Controller(), TVLMain::DialogToModel, Grid(),
                                        Editors().FormEditWagon(), 2, car.GridCol);
    }
    // Keeps the order of the list, so a comparison also checks the sorting.
    QStringList Names(QListWidget* list) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
};

// A stored text may be looser than its code: "2. Kl" selects "2. Klasse" and survives an untouched
// OK, but choosing away and back turns it into "2". Likewise "k" opens as "weitere
// Wagenkategorien" and is stored as "d" once that entry is really chosen.
TEST_F(CellWaggonTest, ClassTextsSelectTheirEntryAndAreStoredAsCodesWhenChosen) {
    const struct {
        QString type, entry, stored;
    } cases[] = {
        {"2. Kl", "2. Klasse", "2"},      {"1", "1. Klasse", "1"},
        {"3", "1./2. Klasse", "3"},       {"7", "2. Klasse / Restaurant", "7"},
        {"b", "BordRestaurant", "b"},     {"e", "BordBistro", "e"},
        {"c", "Schlafwagen", "c"},        {"a", "Autotransport", "a"},
        {"9", "Sonderwagen", "9"},        {"h", "Regio 2. Klasse", "h"},
        {"i", "Regio 1./2. Klasse", "i"}, {"k", "weitere Wagenkategorien", "d"},
        {"1.Kl", "1. Klasse", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        TVLWaggon& car = ShowCar(c.type);
        car.Type = c.type; // as stored, whatever the renderer made of it
        ASSERT_TRUE(Fill(car));
        EXPECT_EQ(Dialog().cbWaggonClass->currentText(), c.entry);
        // OK with the entry the stored text selected keeps the text.
        ASSERT_TRUE(Write(car));
        EXPECT_EQ(car.Type, c.type);
        // Another entry chosen and then this one again: its code.
        ASSERT_TRUE(Fill(car));
        // The detour must differ from the entry under test, otherwise nothing would change; hence
        // "Gepäckwagen" for the case that is itself "Sonderwagen".
        Dialog().cbWaggonClass->setCurrentText(c.entry == "Sonderwagen" ? "Gepäckwagen" : "Sonderwagen");
        ASSERT_TRUE(Write(car));
        // Filling again makes the detour the starting point, so returning to the first entry
        // counts as a new choice.
        ASSERT_TRUE(Fill(car));
        Dialog().cbWaggonClass->setCurrentText(c.entry);
        ASSERT_TRUE(Write(car));
        EXPECT_EQ(car.Type, c.stored);
    }
}

TEST_F(CellWaggonTest, SomeClassesSetTheColourSide) {
    TVLWaggon& car = ShowCar("2");
    // The cases build on each other: the first leaves the car as a restaurant car and moves the
    // side from 2 to 1, so the second is a real change back to "2. Klasse", which leaves the side
    // at 2.
    const QList<std::tuple<QString, int, int>> cases = {{"2. Klasse / Restaurant", 2, 1},
                                                        {"2. Klasse", 2, 2}};
    for (const auto& [entry, before, after] : cases) {
        SCOPED_TRACE(entry.toStdString());
        ASSERT_TRUE(Fill(car));
        car.WaggonAlign = before;
        Dialog().cbWaggonClass->setCurrentText(entry);
        ASSERT_TRUE(Write(car));
        EXPECT_EQ(car.WaggonAlign, after);
    }
}

TEST_F(CellWaggonTest, MoreThanFourPictogramsAreShownSortedAndStoredSoWhenTheListChanges) {
    TVLWaggon& car = ShowCar("2");
    car.Symbols = " kaenp ";
    ASSERT_TRUE(Fill(car));
    EXPECT_EQ(car.Symbols, " kaenp "); // filling alone changes nothing
    EXPECT_EQ(Names(Dialog().lbWagonItems), QStringList({"Rollstuhlgerecht", "Schwerbehindertenplätze",
                                                         "BordRestaurant", "ic:kurier", "Grossraumwagen"}));
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.Symbols, " kaenp "); // nor does OK with the list as shown
    ASSERT_TRUE(Fill(car));
    // takeItem hands the item over to the caller, so it has to be deleted here. Entry 4 is the
    // last one, "Grossraumwagen", which belongs to "k"; the other letters are then stored in list
    // order as "enpa", without the outer blanks.
    delete Dialog().lbWagonItems->takeItem(4);
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.Symbols, "enpa");
    car.Symbols = " kaen";
    ASSERT_TRUE(Fill(car));
    EXPECT_EQ(Names(Dialog().lbWagonItems).size(), 4);
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.Symbols, " kaen");
    // A change of the lower half leaves the upper one as stored.
    ASSERT_TRUE(Fill(car));
    // Giving the list as parent appends the item and makes the list its owner.
    new QListWidgetItem(Controller().SymbolNameOf(u'p'), Dialog().lbRegioItems);
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.Symbols, " kaen");
    EXPECT_EQ(car.SymbolsRegio(), "p");
}

TEST_F(CellWaggonTest, RunningDaysWithoutWeekdaysBecomeThePlaceholder) {
    TVLWaggon& car = ShowCar("2");
    car.Symbols = "en";
    ASSERT_TRUE(Fill(car));
    EXPECT_FALSE(Dialog().cbCheckDaily->isChecked());
    Dialog().cbCheckDaily->setChecked(true);
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.Symbols, "en U");
    EXPECT_EQ(car.TrainLimit().Placeholder, "U");
    EXPECT_TRUE(car.TrainLimit().UseLimitation);
    // The day is kept as the first two characters of the entry, so "<Keine Angabe>" gives "<K"
    // just as "Montag" gives "Mo".
    EXPECT_EQ(car.TrainLimit().From, "<K");

    // Opened again, the "U" ticks the box and is no pictogram of the list.
    car.SetUseLimitation(false);
    ASSERT_TRUE(Fill(car));
    EXPECT_TRUE(Dialog().cbCheckDaily->isChecked());
    EXPECT_EQ(Dialog().lbWagonItems->count(), 2);
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.Symbols, "en U");
}

TEST_F(CellWaggonTest, WeekdaysOpenWithTheirFullNames) {
    TVLWaggon& car = ShowCar("2");
    // "Xy" is no weekday, so the second day falls back to "<Keine Angabe>" instead of failing the
    // fill.
    car.SetTrainLimit({"Mo", "und", "Xy", "", true});
    ASSERT_TRUE(Fill(car));
    EXPECT_EQ(Dialog().cbFrom->currentText(), "Montag");
    EXPECT_EQ(Dialog().cbAndOr->currentText(), "und");
    EXPECT_EQ(Dialog().cbTo->currentText(), "<Keine Angabe>");
    Dialog().cbTo->setCurrentText("Freitag");
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.TrainLimit().From, "Mo");
    EXPECT_EQ(car.TrainLimit().To, "Fr");
    EXPECT_EQ(car.TrainLimit().Placeholder, "");
}

TEST_F(CellWaggonTest, NumberDestinationAndWidthAreWrittenBack) {
    TVLWaggon& car = ShowCar("2");
    car.No = "12";
    car.SetDiffDest("Hamm");
    ASSERT_TRUE(Fill(car));
    EXPECT_EQ(Dialog().eWagonNr->text(), "12");
    EXPECT_EQ(Dialog().eDestStation->text(), "Hamm");
    EXPECT_EQ(Dialog().CellGrid, Grid());
    ASSERT_EQ(Dialog().cbWaggonWidth->count(), 2);
    Dialog().eWagonNr->setText("14");
    Dialog().cbWaggonWidth->setCurrentIndex(1);
    // The entry carries the whole width record; the car must receive both its index and its width.
    const auto width = Dialog().cbWaggonWidth->itemData(1).value<TVLDiffWaggonWidth>();
    ASSERT_TRUE(Write(car));
    EXPECT_EQ(car.No, "14");
    EXPECT_EQ(car.DiffWidthIndex, width.XmlIndex);
    EXPECT_DOUBLE_EQ(car.SizeWagonLongWidth, width.Width);
    EXPECT_TRUE(Grid()->Cell(car.GridCol, 2).contains("14"));
}

class CellMarkedWaggonsTest : public CellWaggonTest {
protected:
    void SetUp() override {
        CellWaggonTest::SetUp();
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", "2", "2", "1"}));
        ShowTrains(std::move(trains));
        const TVLTrain& train = FirstTrain();
        // The first car gets no destination on purpose: the proposal has to come from the second
        // one.
        train.Waggons[2]->SetDiffDest("Hamm");
        train.Waggons[3]->SetDiffDest("Köln");
        train.Waggons[1]->SetImageFile("ICE\\a");
        first = train.Waggons[1]->GridCol;
        // One past the start of the last car, so the range ends inside that car and must still
        // include it.
        last = train.Waggons[3]->GridCol + 1;
    }
    int row = 2, first = 0, last = 0;
};

TEST_F(CellMarkedWaggonsTest, TheFirstDestinationIsProposedAndOkWritesAllCars) {
    QString proposed;
    bool lengthShown = false;
    // The handler runs while EditMarkedWaggons is still busy, and visibility can only be read
    // while the dialog is open; the results are therefore kept in locals and checked afterwards.
    Ui().OnDialog([&](QDialog& dialog) {
        proposed = dialog.findChild<QLineEdit*>("eDestStation")->text();
        lengthShown = dialog.findChild<QCheckBox*>("cbChangeWaggonLengths")->isVisible();
        EXPECT_FALSE(dialog.findChild<QComboBox*>("cbWaggonClass")->isEnabled());
        dialog.findChild<QLineEdit*>("eDestStation")->setText("Dortmund");
        dialog.findChild<QComboBox*>("cbWaggonWidth")->setCurrentIndex(1);
        return Press("btOk")(dialog);
    });
    EXPECT_TRUE(Editors().EditMarkedWaggons(&pages, row, last, first));
    EXPECT_EQ(proposed, "Hamm");
    EXPECT_TRUE(lengthShown);
    EXPECT_FALSE(Editors().FormEditWagon()->cbChangeWaggonLengths->isVisible());
    EXPECT_TRUE(Editors().FormEditWagon()->cbWaggonClass->isEnabled());
    EXPECT_EQ(FirstTrain().Waggons[0]->DiffDest(), ""); // the head lies left of the marks
    for (int i = 1; i < 4; ++i) {
        const auto& item = FirstTrain().Waggons[i];
        EXPECT_EQ(item->DiffDest(), "Dortmund");
        // Width entry 1 was chosen above, yet the index stays 0.
        EXPECT_EQ(item->DiffWidthIndex, 0); // lengths only with the box ticked
        // No picture chosen (the first car's lies outside the library): each
        // car keeps its own.
        EXPECT_EQ(item->ImageFile(), i == 1 ? "ICE\\a" : "");
    }
}

TEST_F(CellMarkedWaggonsTest, ARangeLeftOfTheFormationStartsAtItsFirstColumn) {
    // The first column then holds the head: no car, nothing happens.
    int left = 0;
    EXPECT_FALSE(Editors().EditMarkedWaggons(&pages, row, last, left));
    // The call writes the corrected start back into the caller's variable.
    EXPECT_EQ(left, FirstTrain().TrainBeginIndex);
    EXPECT_TRUE(Ui().Dialogs().empty());
}

TEST_F(CellMarkedWaggonsTest, ARangeStartingInsideALongCarDoesNothing) {
    int left = first + 1;
    EXPECT_FALSE(Editors().EditMarkedWaggons(&pages, row, last, left));
    EXPECT_TRUE(Ui().Dialogs().empty());
    // Unlike a missing train, this case is silent: no dialog and no message box.
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(CellMarkedWaggonsTest, CancelChangesNothing) {
    Ui().OnDialog(Press("btCancel"));
    EXPECT_FALSE(Editors().EditMarkedWaggons(&pages, row, last, first));
    EXPECT_EQ(FirstTrain().Waggons[2]->DiffDest(), "Hamm");
    EXPECT_EQ(FirstTrain().Waggons[1]->ImageFile(), "ICE\\a");
}

TEST_F(CellMarkedWaggonsTest, MissingTrainOrDialogIsReported) {
    // No train stands in row 9. The second call uses the valid row again, so its message comes
    // from the null dialog alone.
    int emptyRow = 9;
    EXPECT_FALSE(Editors().EditMarkedWaggons(&pages, emptyRow, last, first));
    // Without the car dialog nothing can be edited.
    EXPECT_FALSE(kvxshell::EditMarkedWaggons(Controller(), nullptr, &pages, row, last, first));
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Fehler beim Ermitteln des Zugs.",
                                          "Error/Ok: Fehler beim Erstellen der Maske."}));
}

} // namespace

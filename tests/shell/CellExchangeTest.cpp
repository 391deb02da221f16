/*
 * Checks how the texts and symbols of a grid cell travel between the document and the cell
 * dialogs. Some tests call the Transfer functions directly: ModelToDialog fills the widgets of a
 * form, DialogToModel writes them into the train and its grid row. Others go through EditCell,
 * which picks the dialog from row, column and cell content. A train must be shown before its row
 * can be addressed, and the train at index i stands in grid row i + 2. Tests that steer a dialog
 * hand their answer to Ui().OnDialog before EditCell and read what opened from Ui().Dialogs()
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "CellTestSupport.h"
#include "common/DocumentDump.h"

namespace {

using kvxtest::Press;
using kvxtest::Track;
using kvxtest::Train;

class CellExchangeTest : public kvxtest::CellTest {};

// Row 3 addresses the second train, so the fill has to show 08.10 and not the 07.05 of row 2.
TEST_F(CellExchangeTest, TimeIsFilledAndWrittenBackIntoTheRow) {
    TrainList trains;
    trains.push_back(Train("07.05", "IC", "100", {"s", "2"}));
    trains.push_back(Train("08.10", "IC", "101", {"s", "2"}));
    ShowTrains(std::move(trains));
    TFormChangeDateTime& dialog = *Editors().FormChangeDateTime();

    ASSERT_TRUE(kvxshell::TransferTime(Controller(), TVLMain::ModelToDialog, Grid(), &dialog, 3));
    EXPECT_EQ(dialog.meZeit->text(), "08.10");
    // The form keeps the row it was filled from, next to the text itself.
    EXPECT_EQ(dialog.CellRow, 3);

    dialog.meZeit->setText("09.15");
    ASSERT_TRUE(kvxshell::TransferTime(Controller(), TVLMain::DialogToModel, Grid(), &dialog, 3));
    // Row 3 minus the two rows above the first train gives index 1; the train at index 0 must keep
    // its time.
    EXPECT_EQ(Station().Tracks->front()->Trains[1]->Time, "09.15");
    EXPECT_EQ(FirstTrain().Time, "07.05");
    // Cell takes the column first and then the row, the reverse of EditCell. The write has to
    // redraw the cell as well as change the train.
    EXPECT_TRUE(Grid()->Cell(1, 3).contains("09.15"));
}

TEST_F(CellExchangeTest, ACellWithoutATrainLeavesTheDialogAsItWas) {
    TrainList trains;
    trains.push_back(Train("07.05", "IC", "100"));
    ShowTrains(std::move(trains));
    // These two values are markers: if the transfer touched the form, the text or the row would
    // differ from them afterwards.
    Editors().FormChangeDateTime()->meZeit->setText("11.11");
    Editors().FormChangeDateTime()->CellRow = 2;
    // The only train is in row 2, so row 9 has none. That counts as success, and the form keeps
    // both its old text and its old row.
    EXPECT_TRUE(kvxshell::TransferTime(Controller(), TVLMain::ModelToDialog, Grid(),
                                       Editors().FormChangeDateTime(), 9));
    EXPECT_EQ(Editors().FormChangeDateTime()->meZeit->text(), "11.11");
    EXPECT_EQ(Editors().FormChangeDateTime()->CellRow, 2);
}

// Two tracks share the name Gleis 4 and a third is called Gleis 5. One write from the active page
// must reach the train of that row in both tracks of the same name, and must not reach the third
// track although it has a train in the same row.
TEST_F(CellExchangeTest, EveryTrackOfTheActivePagesNameIsWritten) {
    auto list = std::make_unique<TrackList>();
    for (int i = 0; i < 2; ++i) {
        TrainList trains;
        trains.push_back(Train("07.05", "IC", QString::number(100 + i)));
        list->push_back(Track("Gleis 4", std::move(trains)));
    }
    TrainList other;
    other.push_back(Train("07.05", "IC", "300"));
    list->push_back(Track("Gleis 5", std::move(other)));
    Show(std::move(list));
    // The expectations below hold only while the Gleis 4 page is active, so the test stops here if
    // another page is in front.
    ASSERT_EQ(pages.Caption(pages.ActivePageIndex()).trimmed(), "Gleis 4");

    // The surrounding blanks are there to be removed: "  ICE " has to arrive as "ICE" and " 595"
    // as "595".
    Editors().FormZuggattung_ZugNr()->eZugTyp->setText("  ICE ");
    Editors().FormZuggattung_ZugNr()->eNummer->setText(" 595");
    ASSERT_TRUE(kvxshell::TransferTrainNumbers(Controller(), TVLMain::DialogToModel, Grid(),
                                               Editors().FormZuggattung_ZugNr(), 2, 2));
    const TrackList& tracks = *Station().Tracks;
    EXPECT_EQ(tracks[0]->Trains[0]->Type, "ICE");
    EXPECT_EQ(tracks[0]->Trains[0]->No, "595");
    EXPECT_EQ(tracks[1]->Trains[0]->No, "595");
    EXPECT_EQ(tracks[2]->Trains[0]->No, "300");
}

TEST_F(CellExchangeTest, TrainNumbersAreShownTrimmed) {
    TrainList trains;
    trains.push_back(Train("07.05", " IC ", "100 "));
    // The fourth pair of category and number is set on the train itself, to check that it is
    // trimmed on its way into its own edits just as the first pair is.
    trains.front()->Type4 = " EC";
    trains.front()->No4 = "9 ";
    ShowTrains(std::move(trains));
    ASSERT_TRUE(kvxshell::TransferTrainNumbers(Controller(), TVLMain::ModelToDialog, Grid(),
                                               Editors().FormZuggattung_ZugNr(), 2, 2));
    EXPECT_EQ(Editors().FormZuggattung_ZugNr()->eZugTyp->text(), "IC");
    EXPECT_EQ(Editors().FormZuggattung_ZugNr()->eNummer->text(), "100");
    EXPECT_EQ(Editors().FormZuggattung_ZugNr()->eZugTyp4->text(), "EC");
    EXPECT_EQ(Editors().FormZuggattung_ZugNr()->eNummer4->text(), "9");
    EXPECT_EQ(Editors().FormZuggattung_ZugNr()->CellCol, 2);
}

// Runs each code through the list and back. The list shows words while the car stores a short
// code, so both directions must agree on the same pairing; a new head needs its entry in both.
TEST_F(CellExchangeTest, HeadCodesMapToTheListEntries) {
    const QList<std::pair<QString, QString>> cases = {
        {"s", "normale Lok"},      {"q", "ICE - Triebkopf links"}, {"r", "ICE - Triebkopf rechts"},
        {"t", "ICE 3-Kopf links"}, {"v", "ICE 3-Kopf rechts"},     {"Ü", "Regio-Kopf links"},
        {"Ä", "Regio-Kopf rechts"}};
    TrainList trains;
    trains.push_back(Train("07.05", "IC", "100", {"s", "2"}));
    ShowTrains(std::move(trains));
    TVLWaggon& head = *FirstTrain().Waggons[0];
    // The column is read once and reused for each code, which relies on the head keeping its place
    // while its Type changes.
    const int col = head.GridCol;
    for (const auto& [code, entry] : cases) {
        SCOPED_TRACE(code.toStdString());
        head.Type = code;
        ASSERT_TRUE(kvxshell::TransferTrainHead(Controller(), TVLMain::ModelToDialog, Grid(),
                                                Editors().FormTrainHead(), 2, col));
        // Must be an ASSERT, since the next line dereferences the current item.
        ASSERT_NE(Editors().FormTrainHead()->lbLocSymbol->currentItem(), nullptr);
        EXPECT_EQ(Editors().FormTrainHead()->lbLocSymbol->currentItem()->text(), entry);
        // Written back from the entry, the code comes out again.
        head.Type = "x";
        // The "x" put in just before is none of the codes in the table, so the code can only come
        // back if this call writes it from the selected entry.
        ASSERT_TRUE(kvxshell::TransferTrainHead(Controller(), TVLMain::DialogToModel, Grid(),
                                                Editors().FormTrainHead(), 2, col));
        EXPECT_EQ(head.Type, code);
    }
}

// Two long heads alike, as in a double traction: either half of the second
// edits the second, either half of the first the first.
TEST_F(CellExchangeTest, EachOfTwoHeadsAlikeEditsItself) {
    for (int item : {0, 1}) {
        for (int half : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("head %1 half %2").arg(item).arg(half).toStdString());
            // The document is built anew in each pass, because the pass before has already turned
            // one of the heads into "r".
            TrainList trains;
            trains.push_back(Train("07.05", "IC", "100", {"q", "q", "2"}));
            for (int i : {0, 1})
                trains.front()->Waggons[i]->Length = 2;
            ShowTrains(std::move(trains));
            // Drops the dialogs recorded in earlier passes, so that the count of one below is
            // about this pass alone.
            Ui().Clear();
            Ui().OnDialog([](QDialog& dialog) {
                auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbLocSymbol"));
                // A missing list or entry does not crash the handler. OK is pressed all the same,
                // and the check of the car's Type then reports the failure.
                const QList<QListWidgetItem*> found =
                    list ? list->findItems(QStringLiteral("ICE - Triebkopf rechts"), Qt::MatchExactly)
                         : QList<QListWidgetItem*>();
                if (!found.isEmpty())
                    list->setCurrentItem(found.front());
                return Press("btOk")(dialog);
            });
            // Adding half moves from the base column of a head to its second column. For item 1
            // and half 1 this is the last column of the second head, which must still lead to that
            // head.
            Editors().EditCell(2, ColumnOf(FirstTrain(), item) + half, false, &pages);
            ASSERT_EQ(Ui().Dialogs().size(), 1u);
            EXPECT_EQ(FirstTrain().Waggons[item]->Type, "r");
            // 1 - item is the other head. It starts with the same Type, so it would change if the
            // car were looked up by its symbol instead of its column.
            EXPECT_EQ(FirstTrain().Waggons[1 - item]->Type, "q");
        }
    }
}

TEST_F(CellExchangeTest, HeadWithoutSelectedEntryChangesNothingAndFails) {
    TrainList trains;
    trains.push_back(Train("07.05", "IC", "100", {"q", "2"}));
    ShowTrains(std::move(trains));
    const int col = FirstTrain().Waggons[0]->GridCol;
    FirstTrain().Waggons[0]->Type = "k"; // no head code: nothing is selected
    // Filling the form with a code the list does not know succeeds and leaves the list without a
    // selection. Only the write back below fails, and the stored "k" survives it.
    ASSERT_TRUE(kvxshell::TransferTrainHead(Controller(), TVLMain::ModelToDialog, Grid(),
                                            Editors().FormTrainHead(), 2, col));
    EXPECT_EQ(Editors().FormTrainHead()->lbLocSymbol->currentItem(), nullptr);
    EXPECT_FALSE(kvxshell::TransferTrainHead(Controller(), TVLMain::DialogToModel, Grid(),
                                             Editors().FormTrainHead(), 2, col));
    EXPECT_EQ(FirstTrain().Waggons[0]->Type, "k");
}

TEST_F(CellExchangeTest, OtherModesDoNothing) {
    TrainList trains;
    trains.push_back(Train("07.05", "IC", "100"));
    ShowTrains(std::move(trains));
    Editors().FormChangeDateTime()->meZeit->setText("10.00");
    // For these modes the call reports success without copying, so the 10.00 in the edit does not
    // reach the train.
    for (int mode : {0, 3, 4, 5, 6})
        EXPECT_TRUE(kvxshell::TransferTime(Controller(), mode, Grid(), Editors().FormChangeDateTime(), 2));
    EXPECT_EQ(FirstTrain().Time, "07.05");
}

// Which dialog a cell opens, by column and cell content.
// Stored texts that a dialog shows in its own form (trimmed, shortened,
// normalised, re-ordered, in its own words) stay as they are stored when the
// user leaves the dialog with OK and changes nothing.
TEST_F(CellExchangeTest, OkWithoutAChangeKeepsWhatIsStored) {
    const struct {
        const char* what;
        int col; // 7: the car
        // Puts the special texts straight into the train, after it has been shown with ordinary
        // ones.
        std::function<void(TVLTrain&)> stored;
    } cases[] = {
        {"a time of one hour digit", 1, [](TVLTrain& t) { t.Time = "7.05"; }},
        {"categories and numbers with blanks, a number longer than its edit", 2,
         [](TVLTrain& t) {
             t.Type = " ICE ";
             t.No = "12345678";
             t.Type2 = "RE";
             t.No2 = " 7";
         }},
        {"six remark lines, blanks before one, no closing line feed", 3,
         [](TVLTrain& t) {
             t.Name = "";
             // The form has five entry lines and shows them without leading blanks, so writing
             // them back as shown would lose the sixth line and the indent of "zwei".
             t.Anno = "eins\n  zwei\ndrei\nvier\nfünf\nsechs";
         }},
        {"via lines with blanks and a station code", 5,
         [](TVLTrain& t) {
             t.DestVia = {" Hamm ", "", "MZ"};
         }},
        {"two train parts with a destination left over", 5,
         [](TVLTrain& t) {
             t.SecondDestination = true;
             // Two train parts use four items, each a part followed by its destination. The fifth
             // belongs to no pair and must still be there after OK.
             t.DestVia = {"vorne", "Hamm", "hinten", "Köln", "überzählig"};
         }},
        {"four train parts", 5,
         [](TVLTrain& t) {
             t.Dest = "";
             t.ThirdFourthDestination = true;
             t.DestVia = {"A", "Hamm", "B", "Köln", "C", "Bonn", "D", "Essen"};
         }},
        {"a car of the old class form with running days and the placeholder", 7,
         [](TVLTrain& t) {
             TVLWaggon& car = *t.Waggons[1];
             car.Type = "2. Kl";
             car.Symbols = "kaenpU";
             car.SetSymbolsRegio(" p");
             car.SetTrainLimit({"Mo", "", "Xy", "", false});
         }},
        {"a regional car with a number", 7,
         [](TVLTrain& t) {
             t.Waggons[1]->Type = "h.Kl";
             t.Waggons[1]->No = "4";
         }},
    };
    // Makes the "MZ" of the via case a known station code. The stored code must remain "MZ" and
    // not turn into the name.
    Controller().SetStationCodes({"MZ;Mainz Hbf"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ui().Clear();
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", "2"}));
        ShowTrains(std::move(trains));
        c.stored(FirstTrain());
        // Taken after the special texts are stored and before the dialog opens, so any difference
        // found later comes from the dialog.
        const QStringList before = kvxtest::DocumentDump(Station());
        Ui().OnDialog(Press("btOk"));
        // 7 is only a marker in the table: the real column of the car depends on how the train was
        // laid out and is looked up here.
        Editors().EditCell(2, c.col == 7 ? ColumnOf(FirstTrain(), 1) : c.col, false, &pages);
        ASSERT_EQ(Ui().Dialogs().size(), 1u);
        EXPECT_EQ(Ui().Dialogs()[0].result, int(QDialog::Accepted));
        // Compares dumps of the station instead of single fields, so a side effect on a
        // neighbouring field shows up too.
        EXPECT_EQ(kvxtest::DumpChanges(before, kvxtest::DocumentDump(Station())), QStringList());
    }
}

TEST_F(CellExchangeTest, EditCellOpensTheDialogOfTheCell) {
    TrainList trains;
    // Gives one item of each sort: a head, a car and the two direction marks. The left mark is
    // stored in its escaped form.
    trains.push_back(Train("07.05", "IC", "100", {"r", "2", ">", "&lt;"}));
    ShowTrains(std::move(trains));
    const TVLTrain& train = FirstTrain();
    const int head = ColumnOf(train, 0), car = ColumnOf(train, 1), right = ColumnOf(train, 2),
              left = ColumnOf(train, 3);
    // Walks right from the last item to the first blank cell, so the test does not depend on how
    // many columns that item takes.
    int empty = left + 1;
    while (!Grid()->Cell(empty, 2).trimmed().isEmpty())
        ++empty;
    struct Case {
        int col;
        bool image;
        QString dialog; // empty: none
        // What EditCell returns, which does not tell whether a dialog opened. With Cancel pressed,
        // the time column opens one and gives true, a car opens one and gives false, a direction
        // mark opens none and gives false, and a blank cell opens none and gives true.
        bool result;
    };
    const Case cases[] = {
        {0, false, "", true},
        {1, false, "FormChangeDateTime", true},
        {2, false, "FormZuggattung_ZugNr", true},
        {1, true, "", true},
        {head, false, "FormTrainHead", false},
        {head, true, "FormCellImage", false},
        {right, false, "", false},
        {left, false, "", false},
        {right, true, "FormCellImage", false},
        {left, true, "FormCellImage", false},
        {car, true, "FormCellImage", false},
        {car + 1, false, "FormEditWagon", false}, // second column of a long car
        {car, false, "FormEditWagon", false},
        {empty, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1 image %2").arg(c.col).arg(c.image).toStdString());
        Ui().Clear();
        // Each dialog is left by Cancel, so the cases can share one document.
        Ui().OnDialog(Press("btCancel"));
        EXPECT_EQ(Editors().EditCell(2, c.col, c.image, &pages), c.result);
        if (c.dialog.isEmpty()) {
            EXPECT_TRUE(Ui().Dialogs().empty());
        } else {
            ASSERT_EQ(Ui().Dialogs().size(), 1u);
            EXPECT_EQ(Ui().Dialogs()[0].objectName, c.dialog);
        }
    }
}

TEST_F(CellExchangeTest, TheSecondColumnOfALongCarOpensTheCarAtItsBaseColumn) {
    TrainList trains;
    trains.push_back(Train("07.05", "IC", "100", {"s", "2", "1"}));
    ShowTrains(std::move(trains));
    TVLWaggon& car = *FirstTrain().Waggons[1];
    // Set after drawing, so the number in the form below shows that it was filled from this car
    // and not from its neighbour.
    car.No = "31";
    // With a length of 1, the column after the base would belong to the next car and the test
    // would check something else.
    ASSERT_EQ(car.Length, 2);
    Ui().OnDialog(Press("btCancel"));
    EXPECT_FALSE(Editors().EditCell(2, car.GridCol + 1, false, &pages));
    ASSERT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(Ui().Dialogs()[0].objectName, "FormEditWagon");
    EXPECT_EQ(Editors().FormEditWagon()->CellCol, car.GridCol);
    EXPECT_EQ(Editors().FormEditWagon()->eWagonNr->text(), "31");
}

TEST_F(CellExchangeTest, HeadDialogConfirmedWritesTheSymbolAndRedrawsTheRow) {
    TrainList trains;
    trains.push_back(Train("07.05", "IC", "100", {"r", "2"}));
    ShowTrains(std::move(trains));
    const int col = ColumnOf(FirstTrain(), 0);
    QString shown;
    // Captures by reference, which works because EditCell runs the handler while shown is still in
    // scope.
    Ui().OnDialog([&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("lbLocSymbol");
        // Read before the selection is changed, to catch the entry the form was opened with.
        shown = list->currentItem()->text();
        list->setCurrentItem(list->findItems("normale Lok", Qt::MatchExactly).first());
        dialog.findChild<QPushButton*>("btOk")->click();
        return dialog.result();
    });
    // A confirmed head dialog gives true, whereas a cancelled one gives false.
    EXPECT_TRUE(Editors().EditCell(2, col, false, &pages));
    EXPECT_EQ(shown, "ICE - Triebkopf rechts");
    EXPECT_EQ(FirstTrain().Waggons[0]->Type, "s");
    // The symbol is looked for between the brackets of the cell's markup, so an "s" inside a tag
    // name does not count.
    EXPECT_TRUE(Grid()->Cell(col, 2).contains(">s<"));
    EXPECT_EQ(Editors().FormTrainHead()->Tag, 1);
}

TEST_F(CellExchangeTest, OrderSheetRowsGoToTheirDialogs) {
    ShowTrains({});
    pages.SetActivePageIndex(pages.IndexOfCaption("Vitrinenangabe"));
    QStringList opened;
    for (int row : {7, 8, 12, 13}) {
        // The record is not cleared between rows; the entries from this index on are those the
        // current row added.
        const size_t before = Ui().Dialogs().size();
        EXPECT_TRUE(Editors().EditCell(row, 1, false, &pages));
        for (size_t i = before; i < Ui().Dialogs().size(); ++i)
            opened << QStringLiteral("%1:%2").arg(row).arg(Ui().Dialogs()[i].objectName);
    }
    // Rows 8 and 12 are missing from the list: they open nothing, yet EditCell returns true for
    // them as well.
    EXPECT_EQ(opened, QStringList({"7:FormEditPartNumber", "13:FormShowcaseFormat"}));
}

TEST_F(CellExchangeTest, OrderSheetRowsOpenTheShowcaseDialogs) {
    ShowTrains({});
    pages.SetActivePageIndex(pages.IndexOfCaption("Vitrinenangabe"));
    // Row 10 opens no dialog, which is why three calls leave two records. Cancelling does not turn
    // the result into false on this page.
    for (int row : {7, 10, 13}) {
        Ui().OnDialog(Press("btCancel"));
        EXPECT_TRUE(Editors().EditCell(row, 1, false, &pages));
    }
    ASSERT_EQ(Ui().Dialogs().size(), 2u);
    EXPECT_EQ(Ui().Dialogs()[0].objectName, "FormEditPartNumber");
    EXPECT_EQ(Ui().Dialogs()[1].objectName, "FormShowcaseFormat");
}

} // namespace

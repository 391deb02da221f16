// The edit commands of the real main window on its own document's station,
// and the count and rename dialogs as the user fills them.

#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLMover.h"
#include "platform/StringGrid.h"
#include "shell/FormEditWagon.h"
#include "shell/FormShiftCount.h"
#include "shell/FormTrackRename.h"
#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

// Makes a car two grid columns wide. In a train that begins at column 7, the cars therefore stand
// in columns 7 and 8, 9 and 10, 11 and 12, which is where the column numbers in the tests come
// from.
std::unique_ptr<TVLWaggon> LongCar(const QString& no) {
    TVLWaggon::Values v;
    v.IsWaggon = true;
    v.Type = QStringLiteral("2");
    v.No = no;
    v.Length = 2;
    return std::make_unique<TVLWaggon>(v);
}

// Builds a small document by hand, without an import, and sets the window's selection directly.
// Rows 0 and 1 are header rows, so train index n of "Gleis 1" stands in row n + 2: row 3 is
// Trains[1], the cars 21 to 23.
class MainEditTest : public ShellTest {
protected:
    // "Gleis 1" with three trains of cars numbered n1, n2, n3 (n = 1, 2, 3),
    // "Gleis 2" without trains, and the train store.
    void Document() {
        WriteProgramFolder();
        form = std::make_unique<TMainForm>();
        // Only the window's page control is lent to the controller.
        Controller().MainWindow = {};
        Controller().MainWindow.TrackPages = form->PageControl;
        auto tracks = std::make_unique<TrackList>();
        for (const char* name : {"Gleis 1", "Gleis 2", "Zugspeicher"}) {
            auto track = std::make_unique<TVLTrack>();
            track->No = QString::fromLatin1(name);
            track->Reference = TVLTrack::DefaultReference;
            tracks->push_back(std::move(track));
        }
        // Times and numbers identify trains and cars after a move: train 2 has the time "02.00"
        // and the cars 21, 22 and 23, from n * 10 + car.
        for (int n = 1; n <= 3; ++n) {
            auto train = std::make_unique<TVLTrain>();
            train->Time = QStringLiteral("0%1.00").arg(n);
            for (int car = 1; car <= 3; ++car)
                train->Waggons.push_back(LongCar(QString::number(n * 10 + car)));
            (*tracks)[0]->Trains.push_back(std::move(train));
        }
        // The list now belongs to the station and the local pointer is empty, so the tests reach
        // the tracks by name through Track().
        Station().SetTrackList(std::move(tracks));
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only Document(),
        // not the test that called it.
        ASSERT_TRUE(Renderer().BuildPages(form->PageControl, 2));
        form->PageControl->SetActivePageIndex(0);
        // Drops what was recorded during the setup, so that the tests count only the boxes and
        // dialogs of their own commands.
        Ui().Clear();
    }
    // Fills the window's selection fields without touching the grid's own selection; tests that
    // depend on the grid's marking call SelectRange() too. Both ends are inclusive: (9, 2, 10, 2)
    // is exactly the second car of the first train.
    void Select(int left, int top, int right, int bottom) {
        form->SelLeft = left;
        form->SelRight = right;
        form->SelTop = top;
        form->SelBottom = bottom;
        form->SelectedCol = left;
        form->SelectedRow = top;
    }
    TVLTrack* Track(const QString& name) const { return Controller().FindTrack(name); }
    // Takes the zero-based index of a train in "Gleis 1" and lists its items in order. Arrows and
    // new cars without a number appear as empty strings.
    QStringList Numbers(int train) const {
        QStringList numbers;
        for (const auto& item : Track(QStringLiteral("Gleis 1"))->Trains[train]->Waggons)
            numbers << item->No;
        return numbers;
    }
};

// --- the count dialog --------------------------------------------------------------

TEST_F(MainEditTest, CountDialogMovesAsOftenAsChosenAndStopsAtColumnSeven) {
    Document();
    TVLTrain* train = Track(QStringLiteral("Gleis 1"))->Trains[0].get();
    // Leaves two columns of room before column 7, less than the five moves asked for below, so the
    // command has to stop early.
    train->TrainBeginIndex = 9;
    // The field was changed behind the grid's back; redrawing row 2 brings the cells in line with
    // the new start.
    Controller().RefreshTrainRow(form->PageControl->ActiveGrid(), train, 2);
    Select(9, 2, 10, 2); // the first car: the whole train moves
    // The handler is queued now and runs when the command opens its dialog; the value it returns
    // is the result the command sees. Checks inside use EXPECT, because ASSERT cannot be used in a
    // lambda that returns a value.
    Ui().OnDialog([](QDialog& dialog) {
        auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("seShiftValue"));
        EXPECT_EQ(spin->value(), 1);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 99);
        spin->setValue(5);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        spin->setFocus();
        // The key goes to the dialog itself, so this tests the dialog's own handling of Enter and
        // not that of the spin box.
        QCoreApplication::sendEvent(&dialog, &enter);
        EXPECT_EQ(static_cast<TFormShiftCount&>(dialog).ShiftValue, 5);
        return dialog.result();
    });
    form->MoveObjectsLeftMultipleExecute();
    // The moves made before the refusal stay: the train ends at column 7 and is not put back to 9.
    EXPECT_EQ(train->TrainBeginIndex, 7);
    EXPECT_EQ(Ui().BoxTexts(), QStringList({"Der Zug kann nicht noch weiter nach links veschoben werden!"}));
    // A command ended by a message keeps the dialog.
    EXPECT_NE(form->FormShiftCount, nullptr);
    EXPECT_EQ(Ui().Dialogs().back().title, QStringLiteral("Objekt(e) verschieben..."));
}

TEST_F(MainEditTest, CancelledCountMovesNothingAndFreesTheDialog) {
    Document();
    Select(9, 2, 10, 2);
    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(QStringLiteral("seShiftValue"))->setValue(3);
        dialog.findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
        // Cancel must report 0 although the box shows 3, since the command takes its number of
        // moves from ShiftValue.
        EXPECT_EQ(static_cast<TFormShiftCount&>(dialog).ShiftValue, 0);
        return dialog.result();
    });
    form->MoveObjectsRightMultipleExecute();
    EXPECT_EQ(Numbers(0), QStringList({"11", "12", "13"}));
    // Unlike the move stopped by a message above, a cancelled one leaves no dialog behind, so the
    // next command has to make a new one.
    EXPECT_EQ(form->FormShiftCount, nullptr);

    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(QStringLiteral("seShiftValue"))->setValue(1);
        dialog.findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        return dialog.result();
    });
    form->MoveObjectsRightMultipleExecute();
    // One move takes car 12 past car 13. The selection follows from column 9 to 11, because the
    // car it passed is two columns wide.
    EXPECT_EQ(Numbers(0), QStringList({"11", "13", "12"}));
    EXPECT_EQ(form->SelLeft, 11);
}

// --- the rename dialog ---------------------------------------------------------------

TEST_F(MainEditTest, RenameShowsTheNameWithoutPrefixAndTakesTheTrimmedEntry) {
    Document();
    Ui().OnDialog([](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edTrackCaption"));
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        // A single blank counts as empty because the entry is trimmed before it is checked.
        edit->setText(QStringLiteral(" "));
        dialog.findChild<QPushButton*>(QStringLiteral("btAccept"))->click();
        EXPECT_TRUE(dialog.isVisible()); // an empty entry keeps it open
        // Reset brings back the name the dialog was opened with, not the last text typed.
        dialog.findChild<QPushButton*>(QStringLiteral("btReset"))->click();
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        // The blanks around the 4 are cut and the prefix is put back, which gives "Gleis 4".
        edit->setText(QStringLiteral(" 4 "));
        dialog.findChild<QPushButton*>(QStringLiteral("btAccept"))->click();
        return dialog.result();
    });
    form->RenameTrackExecute();
    EXPECT_EQ(Ui().BoxTexts(), QStringList({"Das Eingabefeld darf nicht leer sein!"}));
    EXPECT_EQ(form->PageControl->Caption(0), QStringLiteral("Gleis 4"));
    ASSERT_NE(Track(QStringLiteral("Gleis 4")), nullptr);
    // The three trains show that the track itself was renamed and not replaced by a new one.
    EXPECT_EQ(Track(QStringLiteral("Gleis 4"))->Trains.size(), 3u);
}

TEST_F(MainEditTest, RenameToATakenNameAsksAgainAndCancelKeepsTheName) {
    Document();
    // Two handlers are queued because the taken name closes the first dialog and the command then
    // opens a second. The entry "2" becomes "Gleis 2", which Document() has already made.
    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edTrackCaption"))->setText(QStringLiteral("2"));
        dialog.findChild<QPushButton*>(QStringLiteral("btAccept"))->click();
        return dialog.result();
    });
    Ui().OnDialog([](QDialog& dialog) {
        // "Gleis 7" would be free, so it is the cancel alone that keeps the old name.
        dialog.findChild<QLineEdit*>(QStringLiteral("edTrackCaption"))->setText(QStringLiteral("7"));
        dialog.findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
        EXPECT_EQ(static_cast<TFormTrackRename&>(dialog).TrackCaption, QStringLiteral("Gleis 1"));
        return dialog.result();
    });
    form->RenameTrackExecute();
    EXPECT_EQ(Ui().BoxTexts(), QStringList({"Ein Gleis mit dieser Bezeichnung ist schon vorhanden!"}));
    EXPECT_EQ(Ui().Dialogs().size(), 2u);
    EXPECT_EQ(form->PageControl->Caption(0), QStringLiteral("Gleis 1"));

    // The train store cannot be renamed.
    form->PageControl->SetActivePageIndex(form->PageControl->IndexOfCaption(QStringLiteral("Zugspeicher")));
    form->RenameTrackExecute();
    // The count is still 2 from the renaming above: for the train store no dialog opens at all.
    EXPECT_EQ(Ui().Dialogs().size(), 2u);
}

TEST_F(MainEditTest, RenamingTheTrackWithoutNumberKeepsItsSecondWord) {
    // The dialog is used alone here, without window or document. It drops the first word of the
    // caption for editing and puts "Gleis " in front on accepting, so "ohne Gleisnummer" comes
    // back as "Gleis Gleisnummer".
    TFormTrackRename dialog;
    dialog.TrackCaption = QStringLiteral("ohne Gleisnummer");
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edTrackCaption"))->text(),
              QStringLiteral("Gleisnummer"));
    // Enter in the edit accepts, as "Übernehmen" does.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.findChild<QLineEdit*>(QStringLiteral("edTrackCaption")), &enter);
    EXPECT_EQ(dialog.TrackCaption, QStringLiteral("Gleis Gleisnummer"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Escape gives the old caption back.
    dialog.TrackCaption = QStringLiteral("Gleis 3");
    // The caption has to be set before show(), which is when the edit is filled from it.
    dialog.show();
    // QDialog calls reject() when Escape is pressed, so calling it directly takes the same way.
    dialog.reject();
    EXPECT_EQ(dialog.TrackCaption, QStringLiteral("Gleis 3"));
}

// --- item, train and view commands ------------------------------------------------------

TEST_F(MainEditTest, WithoutDocumentTheCommandsChangeNothing) {
    WriteProgramFolder();
    form = std::make_unique<TMainForm>();
    Ui().Clear();
    Select(9, 2, 10, 2);
    // The handlers are called through member pointers, one after the other on the same window; a
    // new command can be added to the list as long as it has the same signature.
    for (const auto handler :
         {&TMainForm::EditObjectExecute, &TMainForm::DeleteObjectExecute, &TMainForm::InsertWaggonExecute,
          &TMainForm::InsertTrainExecute, &TMainForm::InsertArrowLeftExecute,
          &TMainForm::MoveTrainUpMultipleExecute, &TMainForm::MoveObjectsLeftMultipleExecute,
          &TMainForm::CutMarkedObjectsExecute, &TMainForm::PasteObjectsExecute,
          &TMainForm::DeleteTrainExecute, &TMainForm::ZoomInExecute, &TMainForm::RenameTrackExecute,
          &TMainForm::CopyTrainDirectlyExecute})
        (form.get()->*handler)();
    // Neither a message nor a dialog may appear, so the commands have to give up before they ask
    // the user anything.
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
    EXPECT_TRUE(Ui().Dialogs().empty());
}

TEST_F(MainEditTest, CutPasteAndDeleteThroughTheCommands) {
    Document();
    Select(9, 2, 10, 2);
    form->CutMarkedObjectsExecute();
    EXPECT_EQ(Numbers(0), QStringList({"11", "13"}));
    Select(7, 3, 7, 3);
    form->PasteObjectsExecute();
    // Pasting twice shows that the cut car stays available after the first paste. Both copies go
    // in at column 7, before car 21.
    form->PasteObjectsExecute();
    EXPECT_EQ(Numbers(1), QStringList({"12", "12", "21", "22", "23"}));
    // The section-letter row deletes nothing.
    Select(7, 1, 20, 1);
    form->DeleteObjectExecute();
    // Columns 7 to 10 hold exactly the two pasted cars. What remains is the train as built, which
    // also shows that the attempt in row 1 removed nothing.
    Select(7, 3, 10, 3);
    form->DeleteObjectExecute();
    EXPECT_EQ(Numbers(1), QStringList({"21", "22", "23"}));
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
}

TEST_F(MainEditTest, TurningACarWantsOneCar) {
    Document();
    // Two ways to mark too much: first two rows, then columns 7 to 9, which reach into the second
    // car.
    Select(7, 2, 8, 3);
    form->MirrorWaggonExecute();
    Select(7, 2, 9, 2);
    form->MirrorWaggonExecute();
    const QString refusal = QStringLiteral("Bitte wählen Sie zum \"Wagen drehen\" nur einen Wagen aus !");
    EXPECT_EQ(Ui().BoxTexts(), QStringList({refusal, refusal}));

    // Two cars alike read the same text at both ends of the selection.
    TVLTrain* train = Track(QStringLiteral("Gleis 1"))->Trains[0].get();
    // With equal numbers, a comparison of the text at both ends would take columns 7 to 10 for one
    // long car, yet the command must still refuse.
    train->Waggons[1]->No = train->Waggons[0]->No;
    Controller().RefreshTrainRow(form->PageControl->ActiveGrid(), train, 2);
    Ui().Clear();
    Select(7, 2, 10, 2);
    form->MirrorWaggonExecute();
    EXPECT_EQ(Ui().BoxTexts(), QStringList({refusal}));
    // One whole car is turned without a word.
    Ui().Clear();
    Select(7, 2, 8, 2);
    form->MirrorWaggonExecute();
    EXPECT_TRUE(Ui().BoxTexts().isEmpty());
}

TEST_F(MainEditTest, DirectTransferTakesTheRowsFromTheBottomUp) {
    Document();
    kvx::StringGrid* grid = form->PageControl->ActiveGrid();
    // Column 0 names where the train of that row goes: "2" stands for "Gleis 2" and "z" for the
    // train store. Row 2 is left blank, so its train stays.
    grid->SetCell(0, 3, QStringLiteral("2"));
    grid->SetCell(0, 4, QStringLiteral("z"));
    // Starting at the bottom keeps the rows still to be handled in place. If row 3 went first, the
    // train of row 4 would move up to row 3.
    form->MoveTrainDirectlyExecute();
    ASSERT_EQ(Track(QStringLiteral("Gleis 1"))->Trains.size(), 1u);
    EXPECT_EQ(Track(QStringLiteral("Gleis 2"))->Trains.size(), 1u);
    EXPECT_EQ(Track(QStringLiteral("Zugspeicher"))->Trains.size(), 1u);
    EXPECT_EQ(Track(QStringLiteral("Gleis 2"))->Trains[0]->Time, QStringLiteral("02.00"));
    EXPECT_EQ(Track(QStringLiteral("Zugspeicher"))->Trains[0]->Time, QStringLiteral("03.00"));
    // Every changed track was redrawn once at the end.
    EXPECT_FALSE(Track(QStringLiteral("Gleis 2"))->Modified);
    // Two header rows and one train give 3 rows, on the source track as well as on the target.
    EXPECT_EQ(Track(QStringLiteral("Gleis 2"))->Grid->RowCount(), 3);
    EXPECT_EQ(grid->RowCount(), 3);
}

TEST_F(MainEditTest, DeleteTrainMovesItToTheDeletedTrainsAndReselects) {
    Document();
    // Both the grid's own selection and the window's fields are set, as a real click on the row
    // would leave them.
    form->PageControl->ActiveGrid()->SelectRange(0, 4, 10, 4);
    Select(0, 4, 10, 4);
    form->DeleteTrainExecute();
    // Document() makes no such track, so the command has to add it when it is first needed.
    ASSERT_NE(Track(QStringLiteral("Gleis gelöschte Züge")), nullptr);
    EXPECT_EQ(Track(QStringLiteral("Gleis gelöschte Züge"))->Trains[0]->Time, QStringLiteral("03.00"));
    EXPECT_EQ(form->SelTop, 3); // row 4 went, the row above is selected
    EXPECT_TRUE(form->PageControl->ActiveGrid()->IsRowSelected(3));
}

TEST_F(MainEditTest, FrozenColumnsAndRowsToggle) {
    Document();
    TVLMain* controller = &Controller();
    // Gives the toggle a known start, since the command switches between this value and 5.
    controller->FixedCols = 1;
    form->ShowTrainInformationAlwaysExecute();
    EXPECT_EQ(controller->FixedCols, 5);
    EXPECT_EQ(form->PageControl->ActiveGrid()->FixedCols(), 5);
    form->ShowTrainInformationAlwaysExecute();
    EXPECT_EQ(controller->FixedCols, 1);
    form->ShowStationsAlwaysExecute();
    EXPECT_EQ(controller->FixedRows, 2);
    form->ShowStationsAlwaysExecute();
    EXPECT_EQ(controller->FixedRows, 0);
}

TEST_F(MainEditTest, TheTrainsEndAndTheBlankLine) {
    Document();
    Select(7, 3, 7, 3);
    form->MarkRightEndExecute();
    // Row 3 belongs to Trains[1]. The right end is stored as 1 and the left end as -1.
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains[1]->TrainAlignment, 1);
    form->MarkLeftEndExecute();
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains[1]->TrainAlignment, -1);
    form->InsertBlankLineExecute();
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains.size(), 4u);
    // A blank line is a train without cars. It goes in below the selected row, so it becomes index
    // 2 and the former third train moves to index 3.
    EXPECT_TRUE(Track(QStringLiteral("Gleis 1"))->Trains[2]->Waggons.empty());
}

TEST_F(MainEditTest, AlignmentAsksForTheLetterAndSelectsTheAlignedColumns) {
    Document();
    kvx::StringGrid* grid = form->PageControl->ActiveGrid();
    grid->SelectRange(9, 2, 10, 3);
    Select(9, 2, 10, 3);
    // The letter is given in lower case and must still find the column headed B.
    Ui().AnswerInput(QStringLiteral("b"));
    form->AdjustTrainExecute();
    EXPECT_EQ(Ui().InputPrompts(), QStringList({"Ausrichtung nach Buchstabe:"}));
    // The second car of each train goes under B (column 12): the trains start at 11.
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains[0]->TrainBeginIndex, 11);
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains[1]->TrainBeginIndex, 11);
    // The third train stands in row 4, outside the selected rows 2 and 3, and keeps its start.
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains[2]->TrainBeginIndex, 7);
    EXPECT_TRUE(grid->IsSelected(11, 2));
    EXPECT_TRUE(grid->IsSelected(12, 3));
    EXPECT_FALSE(grid->IsSelected(9, 2));

    // Cancel changes nothing.
    form->AdjustTrainExecute();
    // The only queued answer was used up by the first call, so the second prompt comes back as
    // cancelled.
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains[0]->TrainBeginIndex, 11);
}

TEST_F(MainEditTest, CopyTrainAsksForTheTrackAndInsertedItemsStay) {
    Document();
    form->PageControl->ActiveGrid()->SelectRange(0, 3, 10, 3);
    Select(0, 3, 10, 3);
    Ui().AnswerInput(QStringLiteral("2"));
    form->CopyTrainExecute();
    ASSERT_EQ(Track(QStringLiteral("Gleis 2"))->Trains.size(), 1u);
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains.size(), 3u);
    // Copying to another track does not switch pages; the user stays on the track the train came
    // from.
    EXPECT_EQ(form->PageControl->Caption(form->PageControl->ActivePageIndex()), QStringLiteral("Gleis 1"));

    Select(9, 2, 9, 2);
    // No dialog is answered in this test: the new car stays in the train with an empty number.
    form->InsertWaggonExecute();
    form->InsertArrowRightExecute();
    // The arrow goes before the new car, which stands at column 9.
    EXPECT_EQ(Numbers(0), QStringList({"11", "", "", "12", "13"}));
    EXPECT_TRUE(Track(QStringLiteral("Gleis 1"))->Trains[0]->Waggons[2]->IsWaggon);
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->Trains[0]->Waggons[1]->Type, QStringLiteral(">"));
}

// The controller's own operations reach the window's dialogs: the one
// destination of the marked cars, and the editor of a new car, whose cancel
// takes the car out again.
TEST_F(MainEditTest, MarkedCarsDestinationAndANewCarsEditorAreTheWindowsDialogs) {
    Document();
    form->show(); // the window makes its cell editors when it is shown
    Ui().Clear();
    Select(9, 2, 11, 2); // the cars 12 and 13 of the first train
    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("eManyDests"))->setText(QStringLiteral("Lumetra Nord"));
        dialog.findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        return dialog.result();
    });
    form->MehrereWagenzielebearbeiten1Click();
    QStringList destinations;
    for (const auto& item : Track(QStringLiteral("Gleis 1"))->Trains[0]->Waggons)
        destinations << item->DiffDest();
    // Car 11 lies outside the selection and keeps its empty destination, while one entry in the
    // dialog reaches both marked cars.
    EXPECT_EQ(destinations, QStringList({"", "Lumetra Nord", "Lumetra Nord"}));

    Ui().OnDialog([](QDialog& dialog) {
        // qobject_cast gives null for a dialog of another class, so this pins which dialog the
        // insertion opens.
        EXPECT_NE(qobject_cast<TFormEditWagon*>(&dialog), nullptr);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    });
    form->InsertWaggonExecute();
    EXPECT_EQ(Ui().Dialogs().size(), 2u);
    // The car is put in before its editor opens, so Escape has to take it out again; otherwise an
    // empty number would stand in the list.
    EXPECT_EQ(Numbers(0), QStringList({"11", "12", "13"}));
}

TEST_F(MainEditTest, TheBannerPictureBelongsToTheActiveTrack) {
    Document();
    // The file holds a single letter and is no real picture, which is enough here because only its
    // path is checked.
    const QString picture = sandbox.WriteFile(QStringLiteral("Bilder/Werbung/banner.jpg"), "x");
    Ui().AnswerPath(picture);
    form->SetBannerToTrackExecute();
    ASSERT_EQ(Ui().PathDialogs().size(), 1u);
    // The dialog starts in the folder Bilder/. The folder of the chosen file is then remembered,
    // here Bilder/Werbung/ with its closing slash.
    EXPECT_EQ(Ui().PathDialogs()[0].request.folder, sandbox.ProgramFolder() + QStringLiteral("Bilder/"));
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->BannerText, picture);
    EXPECT_EQ(VLConfigurationData::Instance()->Picturepath,
              sandbox.ProgramFolder() + QStringLiteral("Bilder/Werbung/"));

    // Cancel keeps both.
    form->SetBannerToTrackExecute();
    EXPECT_EQ(Track(QStringLiteral("Gleis 1"))->BannerText, picture);
}

} // namespace
} // namespace kvxtest

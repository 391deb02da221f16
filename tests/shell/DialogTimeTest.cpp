/*
 * Tests the dialogs for a train's time and for its type and number, both opened with EditCell on
 * the row of the first train. Column 1 brings up the time dialog and column 2 the train number
 * dialog. A handler types into the edits and ends the dialog with a button or the Enter key, and
 * the test then compares the fields of FirstTrain(). The forms live on in Editors() after closing,
 * so the tests can also check what remains in their edits.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "CellTestSupport.h"

namespace {

using kvxtest::Press;
using kvxtest::Train;

class DialogTimeTest : public kvxtest::CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        Controller().VersionText = "3.0.0.1";
        TrainList trains;
        // "99.99" is the stored form of a train without a time. The dialog shows it as an empty
        // edit.
        trains.push_back(Train("99.99", "IC", "100", {"s", "2"}));
        ShowTrains(std::move(trains));
    }
    // Opens the time cell, types the text and presses the button.
    void TypeTime(const QString& typed, const QString& button) {
        // Must be set before EditCell, which returns only when the dialog has closed.
        Ui().OnDialog([=](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("meZeit")->setText(typed);
            return Press(button)(dialog);
        });
        Editors().EditCell(2, 1, false, &pages);
    }
};

TEST_F(DialogTimeTest, NormalizeTimeExamples) {
    // Hours above 23 become 00 and are not wrapped: "25.10" gives "00.10", not "01.10". Minutes
    // above 59 become 00 and leave the hour alone, so "12.75" gives "12.00". Single digits are
    // padded, as in "9.5" to "09.05".
    const QList<std::pair<QString, QString>> cases = {
        {" 7.05", "07.05"}, {"7.05", "07.05"},  {"25.10", "00.10"}, {"24.00", "00.00"}, {"29.59", "00.59"},
        {"12.75", "12.00"}, {"23.60", "23.00"}, {"00.00", "00.00"}, {"9.5", "09.05"}};
    QLineEdit edit;
    // The bare edit gets the dialog's input mask, so that setText treats the examples as it does
    // in the dialog.
    edit.setInputMask(Editors().FormChangeDateTime()->meZeit->inputMask());
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed.toStdString());
        edit.setText(typed);
        EXPECT_TRUE(TFormChangeDateTime::NormalizeTime(&edit));
        EXPECT_EQ(edit.text(), expected);
    }
    EXPECT_FALSE(TFormChangeDateTime::NormalizeTime(nullptr));
}

TEST_F(DialogTimeTest, AStoredNoTimeOpensEmptyWithTheVersionInTheCaption) {
    QString shown, caption;
    Ui().OnDialog([&](QDialog& dialog) {
        shown = dialog.findChild<QLineEdit*>("meZeit")->text();
        caption = dialog.windowTitle();
        return Press("btAbbrechen")(dialog);
    });
    Editors().EditCell(2, 1, false, &pages);
    // Only the separator of the input mask is left once the blanks are trimmed; this is what an
    // empty time looks like.
    EXPECT_EQ(shown.trimmed(), ".");
    EXPECT_EQ(caption, "Bearbeiten: 3.0.0.1");
    EXPECT_EQ(FirstTrain().Time, "99.99"); // cancelled: nothing written
}

TEST_F(DialogTimeTest, OkWritesTheNormalisedTime) {
    TypeTime(" 7.05", "btOk");
    EXPECT_EQ(FirstTrain().Time, "07.05");
    // Cell() takes the column first and EditCell() the row, so this is the cell edited above.
    EXPECT_TRUE(Grid()->Cell(1, 2).contains("07.05"));
    EXPECT_EQ(Ui().Dialogs().back().result, QDialog::Accepted);
    // The edit is cleared for the next use.
    EXPECT_EQ(Editors().FormChangeDateTime()->meZeit->text().trimmed(), ".");
}

TEST_F(DialogTimeTest, WithoutTimeRemovesTheTime) {
    FirstTrain().Time = "07.05";
    TypeTime("08.00", "bOhneZeit");
    // The button wins over the typed "08.00". The time becomes an empty string here, not "99.99".
    EXPECT_EQ(FirstTrain().Time, "");
    EXPECT_EQ(Ui().Dialogs().back().result, QDialog::Accepted);
}

TEST_F(DialogTimeTest, AnIncompleteTimeIsReportedAndNothingWritten) {
    for (const QString typed : {"1", "", ".30"}) {
        SCOPED_TRACE(typed.toStdString());
        // Box and dialog logs would otherwise carry over from one text to the next. The three
        // cases are an hour without minutes, nothing at all, and minutes without an hour.
        Ui().Clear();
        FirstTrain().Time = "07.05";
        TypeTime(typed, "btOk");
        EXPECT_EQ(FirstTrain().Time, "07.05");
        EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Die Uhrzeit ist unvollständig. Bitte Stunden und "
                                              "Minuten eingeben oder \"Ohne Uhrzeit\" wählen."}));
        EXPECT_NE(Ui().Dialogs().back().result, QDialog::Accepted);
    }
}

TEST_F(DialogTimeTest, EnterInTheTimeEditActsAsOk) {
    Ui().OnDialog([](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("meZeit");
        edit->setText("18.30");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(edit, &enter);
        // No button is pressed: the result returned is the one that the Enter key set.
        return dialog.result();
    });
    Editors().EditCell(2, 1, false, &pages);
    EXPECT_EQ(FirstTrain().Time, "18.30");
}

TEST_F(DialogTimeTest, EnterInAnyTrainNumberEditWritesTheFourPairs) {
    FirstTrain().Type2 = "RE";
    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("eZugTyp3")->setText("RB");
        auto* edit = dialog.findChild<QLineEdit*>("eNummer3");
        edit->setText("12345678"); // longer than the seven characters allowed
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(edit, &enter);
        return dialog.result();
    });
    Editors().EditCell(2, 2, false, &pages);
    EXPECT_EQ(FirstTrain().Type, "IC");
    EXPECT_EQ(FirstTrain().No, "100");
    // The second type was set before the dialog opened and not touched in it, so writing all four
    // pairs has to preserve it.
    EXPECT_EQ(FirstTrain().Type2, "RE");
    EXPECT_EQ(FirstTrain().Type3, "RB");
    EXPECT_EQ(FirstTrain().No3, "1234567");
    // Ok empties the edits for the next use.
    EXPECT_TRUE(Editors().FormZuggattung_ZugNr()->eZugTyp->text().isEmpty());
}

TEST_F(DialogTimeTest, CancelledTrainNumbersKeepTheirEdits) {
    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("eNummer")->setText("200");
        return Press("btAbbrechen")(dialog);
    });
    Editors().EditCell(2, 2, false, &pages);
    EXPECT_EQ(FirstTrain().No, "100");
    // Cancel leaves the typed number in the edit, whereas Ok clears it; only the train is
    // untouched.
    EXPECT_EQ(Editors().FormZuggattung_ZugNr()->eNummer->text(), "200");
}

} // namespace

/*
 * Tests how destinations are typed, expanded from station codes and written back to the train,
 * including the track range dialog opened from inside the destination dialog and the separate
 * prompt for marked cars. SetUp supplies two station codes and one train. Open queues the steps,
 * shows the dialog through EditCell and presses OK unless told otherwise, so changes reach
 * FirstTrain() once Open has returned. Tests that look at the widgets alone read them inside the
 * steps and leave with Cancel.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "CellTestSupport.h"
#include "shell/FormEditTrackRange.h"

namespace {

using kvxtest::Press;
using kvxtest::Train;

class DialogDestinationTest : public kvxtest::CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        // Each entry is a code and a station name split by a semicolon. The tests type "ff" and
        // "mz" as well, so the lookup has to ignore case.
        Controller().SetStationCodes({"FF;Frankfurt (Main) Hbf", "MZ;Mainz Hbf"});
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", "2"}));
        ShowTrains(std::move(trains));
    }
    void Open(std::function<void(TFormEditDestStation&)> steps, const QString& button = "btOk") {
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormEditDestStation&>(dialog));
            return Press(button)(dialog);
        });
        Editors().EditCell(2, 5, false, &pages);
    }
};

TEST_F(DialogDestinationTest, ATypedCodeBecomesTheStationNameAfterTheWait) {
    Open([](TFormEditDestStation& d) {
        d.eDestStation->setText("ff");
        // setText does not emit textEdited, which Qt sends for user input; without this line the
        // timer would not start.
        Q_EMIT d.eDestStation->textEdited("ff");
        EXPECT_TRUE(d.ChangeTimer->isActive());
        EXPECT_EQ(d.ChangeTimer->interval(), 3000);
        EXPECT_EQ(d.ChangeTimerTag, 1);
        // Called directly so that the test does not have to wait the 3000 ms.
        d.eDestStationExit(nullptr); // what the timer runs
        EXPECT_EQ(d.eDestStation->text(), "Frankfurt (Main) Hbf");
        EXPECT_FALSE(d.ChangeTimer->isActive());
        d.eDestStation->setText("XX");
        // "XX" is not among the station codes, so the text stays as typed.
        d.eDestStationExit(d.eDestStation);
        EXPECT_EQ(d.eDestStation->text(), "XX");
        // No exit handler runs after this, so the code is still unexpanded when OK is pressed.
        d.eDestStation->setText("MZ");
    });
    EXPECT_EQ(FirstTrain().Dest, "MZ"); // OK writes what the edit shows
}

TEST_F(DialogDestinationTest, ViaLinesAreExpandedAndBlankLinesStay) {
    // One line of each kind: a code in lower case, a blank line that must keep its place, and an
    // unknown name whose outer spaces the memo drops.
    FirstTrain().DestVia = {"mz", "", " Unbekannt "};
    Open([](TFormEditDestStation& d) { EXPECT_EQ(d.Memo1->toPlainText(), "Mainz Hbf\n\nUnbekannt"); });
    // Shown expanded; left so, the stored lines stay as they were.
    EXPECT_EQ(FirstTrain().DestVia, QStringList({"mz", "", " Unbekannt "}));
    // Once the user changes the block, the lines go in as the memo shows them.
    Open([](TFormEditDestStation& d) { d.Memo1->appendPlainText("ff"); });
    // "ff" is stored as typed: the codes are expanded when the dialog loads the lines, not when OK
    // writes them.
    EXPECT_EQ(FirstTrain().DestVia, QStringList({"Mainz Hbf", "", "Unbekannt", "ff"}));
}

TEST_F(DialogDestinationTest, TheFourPartBoxReplacesTheTwoPartLayout) {
    Open([](TFormEditDestStation& d) {
        d.cbSecondDest->setChecked(true);
        // Gives the two-part layout some text, so the check below can show that none of it turns
        // up in the four-part edits.
        d.eRange1->setText("vorne");
        d.cbThirdFourthDest->setChecked(true);
        EXPECT_FALSE(d.cbSecondDest->isChecked());
        EXPECT_TRUE(d.pThirdFourthDest->isVisibleTo(&d));
        EXPECT_FALSE(d.pSecondDest->isVisibleTo(&d));
        EXPECT_FALSE(d.pNormalEdit->isVisibleTo(&d));
        for (QLineEdit* edit : d.FourPartEdits())
            EXPECT_TRUE(edit->text().isEmpty());
        // Four pairs of a train part and its destination, in the order FourPartEdits() returns the
        // edits.
        const QStringList texts = {"links", "Köln", "rechts", "Hamm", "vorne", "Bonn", "hinten", "Essen"};
        for (int i = 0; i < 8; ++i)
            d.FourPartEdits()[i]->setText(texts[i]);
    });
    EXPECT_TRUE(FirstTrain().ThirdFourthDestination);
    EXPECT_EQ(FirstTrain().Dest, "");
    // All eight texts go into DestVia, two for each part, while Dest is left empty.
    EXPECT_EQ(FirstTrain().DestVia.size(), 8);
}

TEST_F(DialogDestinationTest, TrackRangeDialogBuildsTheRange) {
    struct Case {
        QString button;
        int phrase;
        int first, second;
        QString dialogButton;
        QString expected;
    };
    // Section indices count from 0 for A, so 3 and 4 give "D - E", and 4 and 3 keep their order as
    // "E - D". Phrase 0 takes no sections, -1 selects no phrase and empties the field, and Cancel
    // leaves "vorher" standing.
    const Case cases[] = {
        {"btEdit", 4, 0, 1, "btOk", "A bis B"},
        {"btEdit", 5, 3, 4, "btOk", "Gleisabschnitt D - E"},
        {"btEdit", 5, 4, 3, "btOk", "Gleisabschnitt E - D"},
        {"btEdit", 0, 0, 0, "btOk", "linker Zugteil"},
        {"btEdit", -1, 0, 0, "btOk", ""},
        {"btEdit", 1, 0, 0, "btCancel", "vorher"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        Ui().Clear();
        QString result;
        Open(
            [&](TFormEditDestStation& d) {
                d.cbSecondDest->setChecked(true);
                d.eRange1->setText("vorher");
                // Must be queued before the click below, which shows the range dialog and returns
                // after it has closed; the edit can then be read at once.
                Ui().OnDialog([&](QDialog& dialog) {
                    auto& range = static_cast<TFormEditTrackRange&>(dialog);
                    EXPECT_EQ(range.cbTrackRange->count(), 6);
                    range.cbTrackRange->setCurrentIndex(c.phrase);
                    range.eTrackRangeSection1->setCurrentIndex(c.first);
                    range.eTrackRangeSection2->setCurrentIndex(c.second);
                    return Press(c.dialogButton)(dialog);
                });
                d.findChild<QPushButton*>(c.button)->click();
                result = d.eRange1->text();
                EXPECT_TRUE(d.findChildren<TFormEditTrackRange*>().isEmpty())
                    << "the range dialog goes after its use";
            },
            "btCancel");
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(DialogDestinationTest, ShortWordsForTheFourPartLayout) {
    QString result;
    Open(
        [&](TFormEditDestStation& d) {
            d.cbThirdFourthDest->setChecked(true);
            Ui().OnDialog([](QDialog& dialog) {
                auto& range = static_cast<TFormEditTrackRange&>(dialog);
                EXPECT_EQ(range.cbTrackRange->count(), 5);
                // The sections are left at their defaults, A and B, which the expected "A - B"
                // relies on.
                range.cbTrackRange->setCurrentIndex(4);
                return Press("btOk")(dialog);
            });
            d.findChild<QPushButton*>("btZugteil2")->click();
            result = d.eZugteil2Bereich->text();
        },
        "btCancel");
    EXPECT_EQ(result, "A - B");
}

} // namespace

namespace {

// Inherits the station codes that the expansion of "mz" needs.
class DialogManyDestTest : public DialogDestinationTest {};

TEST_F(DialogManyDestTest, EnterTakesTheStationNameAndCancelGivesNothing) {
    Ui().OnDialog([](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("eManyDests");
        edit->setText("mz");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(edit, &enter);
        // No button is pressed here: the Enter sent above has to set the dialog's result by
        // itself.
        return dialog.result();
    });
    EXPECT_EQ(Editors().AskDestinationForMarkedCars(), "Mainz Hbf");
    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("eManyDests")->setText("Hamm");
        return Press("btCancel")(dialog);
    });
    EXPECT_EQ(Editors().AskDestinationForMarkedCars(), "");
}

} // namespace

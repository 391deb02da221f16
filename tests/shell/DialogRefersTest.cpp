/*
 * Tests the remarks dialog TFormRefers on the first train. Open() registers the steps to run in
 * the dialog and the button that ends it, then opens the dialog through the remark cell.
 * Afterwards the tests read the train's Name and Anno to see what was written back. In Anno the
 * filled entries stand one after the other, with a line break after each.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "CellTestSupport.h"

namespace {

using kvxtest::Press;
using kvxtest::Train;

class DialogRefersTest : public kvxtest::CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", "2"}));
        ShowTrains(std::move(trains));
    }
    // The handler must be registered before EditCell, because the dialog runs inside that call.
    // Steps and button are captured by value. The cast relies on cell (2, 3) opening a
    // TFormRefers.
    bool Open(std::function<void(TFormRefers&)> steps, const QString& button = "btOk") {
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormRefers&>(dialog));
            return Press(button)(dialog);
        });
        return Editors().EditCell(2, 3, false, &pages);
    }
};

TEST_F(DialogRefersTest, NameAndFifthEntryExcludeEachOther) {
    FirstTrain().Name = "Rheingold";
    Open(
        [](TFormRefers& d) {
            EXPECT_FALSE(d.eEntry5->isEnabled());
            EXPECT_FALSE(d.btEdit5->isEnabled());
            // Clearing the name frees the fifth entry, and text in the fifth entry locks the name
            // in turn. The cancel at the end leaves the train's name as it was.
            d.eTrainname->clear();
            EXPECT_TRUE(d.eEntry5->isEnabled());
            EXPECT_TRUE(d.btEdit5->isEnabled());
            d.eEntry5->setText("fünf");
            EXPECT_FALSE(d.eTrainname->isEnabled());
        },
        "btCancel");
    EXPECT_EQ(FirstTrain().Name, "Rheingold");
}

TEST_F(DialogRefersTest, SixPreviewLinesSwitchToTheSmallSize) {
    FirstTrain().Name = "Rheingold";
    FirstTrain().Anno = "a\nb\nc\nd\n";
    Open(
        [](TFormRefers& d) {
            // The name and four entries give five blocks, which puts the edits at 12 points.
            // Without entries 4 and 3 both the edit and the preview are back at 14.
            EXPECT_EQ(d.mPreview->document()->blockCount(), 5);
            EXPECT_EQ(d.eEntry1->font().pointSize(), 12);
            d.eEntry4->clear();
            d.eEntry3->clear();
            EXPECT_EQ(d.eEntry1->font().pointSize(), 14);
            EXPECT_EQ(d.mPreview->font().pointSize(), 14);
        },
        "btCancel");
}

TEST_F(DialogRefersTest, EditInPlaceForATextAndTheEditorForAnEmptyEntry) {
    FirstTrain().Anno = "Kurswagen\n";
    Open([this](TFormRefers& d) {
        d.findChild<QPushButton*>("btEdit1")->click();
        EXPECT_FALSE(d.eEntry1->isReadOnly()); // edited in place, no editor
        // Dialogs() gets an entry only when a dialog has ended: it is still empty while this one
        // is open, and the single entry counted below is the remarks dialog itself.
        EXPECT_EQ(Ui().Dialogs().size(), 0u);
        d.eEntry1->setText("Kurswagen nach Chur");
    });
    EXPECT_EQ(FirstTrain().Anno, "Kurswagen nach Chur\n");
    ASSERT_EQ(Ui().Dialogs().size(), 1u);
}

TEST_F(DialogRefersTest, CancelAfterApplyKeepsTheAppliedTexts) {
    Open(
        [](TFormRefers& d) {
            d.eEntry2->setText("nur Mo");
            // Apply writes to the train at once, so the later cancel drops only "verworfen". The
            // empty first entry leaves no blank line in Anno.
            d.btApply->click();
            d.eEntry2->setText("verworfen");
        },
        "btCancel");
    EXPECT_EQ(FirstTrain().Anno, "nur Mo\n");
}

TEST_F(DialogRefersTest, DeleteEmptiesTheEntry) {
    FirstTrain().Anno = "a\nb\n";
    // Emptying the first of two entries leaves "b\n", since an empty entry writes no line.
    Open([](TFormRefers& d) { d.findChild<QPushButton*>("btDelete1")->click(); });
    EXPECT_EQ(FirstTrain().Anno, "b\n");
}

TEST_F(DialogRefersTest, AWideRemarkShowsTheCutWarning) {
    Open(
        [](TFormRefers& d) {
            d.eEntry1->setText(QString(120, 'W'));
            d.eTrainname->setText("x"); // a name change places the gauge for the widest line
            // isVisibleTo asks for the label's state relative to the dialog, whether or not the
            // dialog itself is on screen.
            EXPECT_TRUE(d.lCutWarning->isVisibleTo(&d));
            EXPECT_EQ(d.lCutWarning->text(), "!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!");
        },
        "btCancel");
}

} // namespace

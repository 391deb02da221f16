/*
 * Tests the dialog in which the user arranges the pictograms and keeps the order under a name.
 * Run() opens it, carries out the steps and presses the closing button. The order is compared as a
 * string of pictogram letters, read from the list by Letters() or from the configuration by
 * StoredSorting(). Answers for message boxes and name prompts are queued before the dialog opens
 * and used up in order. The default sorting "Vorgabe KVX" must come through unchanged: a changed
 * order has to be stored under another name.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLayout>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "CellTestSupport.h"
#include "shell/FormSortPictograms.h"

namespace {

using kvxtest::Press;

class DialogSortPictogramsTest : public kvxtest::CellTest {
protected:
    // Runs the dialog as the main window opens it.
    void Run(std::function<void(TFormSortPictograms&)> steps, const QString& button = "btOK") {
        // The button is pressed after the steps, so a test that ends with btOK stores whatever
        // order the steps left.
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormSortPictograms&>(dialog));
            return Press(button)(dialog);
        });
        ShowSortPictogramsDialog(Controller(), &owner);
    }
    // Joins the letter behind each row from top to bottom, so that one string comparison covers
    // the whole order.
    static QString Letters(const QListWidget* list) {
        QString letters;
        for (int i = 0; i < list->count(); ++i)
            letters += list->item(i)->data(Qt::UserRole).toString();
        return letters;
    }
    QString StoredSorting(const QString& name) {
        TextObjectList list;
        VLConfigurationData::Instance()->GetUserSorting(list);
        // An entry's Text is the name of the sorting, and the Text of its Object holds the
        // letters. A name not found gives "(none)", which shows up clearly in a failed comparison.
        for (const auto& entry : list) {
            if (entry.Text == name)
                return entry.Object->Text;
        }
        return "(none)";
    }
};

TEST_F(DialogSortPictogramsTest, OpensOnTheDefaultSortingAndMovesPictograms) {
    Run(
        [](TFormSortPictograms& d) {
            EXPECT_EQ(d.comboBoxSortAllItems->currentText(), "Vorgabe KVX");
            EXPECT_EQ(Letters(d.ListBox), VLConfigurationData::DefaultSortingLetters());
            d.ListBox->setCurrentRow(0);
            d.AdvToolButtonUp->click(); // first: nothing
            EXPECT_EQ(Letters(d.ListBox).left(3), "enp");
            d.AdvToolButtonDown->click();
            // Down swaps the first two letters, "enp" to "nep", and the selection moves along with
            // the pictogram to row 1. This allows several clicks in a row on the same pictogram.
            EXPECT_EQ(Letters(d.ListBox).left(3), "nep");
            EXPECT_EQ(d.ListBox->currentRow(), 1);
            d.ListBox->setCurrentRow(d.ListBox->count() - 1);
            d.AdvToolButtonDown->click(); // last: nothing
            EXPECT_TRUE(Letters(d.ListBox).endsWith("wZ"));
        },
        "btCancel");
}

TEST_F(DialogSortPictogramsTest, AChangedDefaultIsStoredUnderANewName) {
    // Yes answers the question whether to create a new sorting, and "Meine" answers the prompt for
    // its name that follows.
    Ui().Answer(kvx::MsgResult::Yes).AnswerInput(QString("Meine"));
    Run([](TFormSortPictograms& d) {
        d.ListBox->setCurrentRow(1);
        d.AdvToolButtonUp->click();
    });
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({"Information/YesNo: Die vorgegebene Sortierung [Vorgabe KVX] kann nicht "
                           "geändert werden.\r\nWollen sie eine Neue anlegen? "}));
    EXPECT_EQ(Ui().InputPrompts(), QStringList({"Sortierung speichern unter ..."}));
    // Moving row 1 up swaps e and n at the front; the remaining letters keep their places.
    EXPECT_EQ(StoredSorting("Meine"), "nepADlymxhBoFECakbH{}cdfGgIJwZ");
    EXPECT_EQ(StoredSorting("Vorgabe KVX"), VLConfigurationData::DefaultSortingLetters());
}

TEST_F(DialogSortPictogramsTest, AddRefusesTheDefaultName) {
    // The plus button asks for the name straight away, without a yes or no question first. The
    // default name is then refused with a box and no entry is added.
    Ui().AnswerInput(QString("Vorgabe KVX"));
    Run(
        [](TFormSortPictograms& d) {
            const int before = d.comboBoxSortAllItems->count();
            d.btAddSorting->click();
            EXPECT_EQ(d.comboBoxSortAllItems->count(), before);
        },
        "btCancel");
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({"Information/Ok: Die vorgegebene Sortierung [Vorgabe KVX] kann nicht geändert werden"}));
}

TEST_F(DialogSortPictogramsTest, SwitchingTheSortingDiscardsMoves) {
    // Z stands first in this sorting and last in the default one, so the first letters tell which
    // of them is shown.
    VLConfigurationData::Instance()->SetUserSorting("Zweite", "ZenpADlymxhBoFECakbH{}cdfGgIJw");
    Run(
        [](TFormSortPictograms& d) {
            d.ListBox->setCurrentRow(1);
            d.AdvToolButtonUp->click();
            const int second = d.comboBoxSortAllItems->findText("Zweite");
            ASSERT_GE(second, 0);
            d.comboBoxSortAllItems->setCurrentIndex(second);
            // QComboBox sends activated only for a choice made by the user, not for
            // setCurrentIndex, so the test has to send it.
            Q_EMIT d.comboBoxSortAllItems->activated(second);
            EXPECT_EQ(d.SortingName, "Zweite");
            EXPECT_EQ(Letters(d.ListBox).left(3), "Zen");
            d.comboBoxSortAllItems->setCurrentIndex(0);
            Q_EMIT d.comboBoxSortAllItems->activated(0);
            // Returning to the default shows its original order, without the move made before the
            // switch.
            EXPECT_EQ(Letters(d.ListBox), VLConfigurationData::DefaultSortingLetters());
        },
        "btCancel");
    EXPECT_EQ(Controller().lastsort, 0);
}

TEST_F(DialogSortPictogramsTest, AFixedFrameWithTheWholeTitleAndAListThatFillsIt) {
    Run(
        [this](TFormSortPictograms& d) {
            const Qt::WindowFlags flags = d.windowFlags();
            EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
            // With this hint Qt does not add title bar buttons of its own accord, so the two
            // checks above hold for the real window.
            EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "only the hints named";
            // A child of the window that opened it, so transient for it.
            EXPECT_EQ(d.parentWidget(), &owner);
            // The title is measured in bold, with 60 pixels to spare, so that it still fits where
            // the title bar uses a bold font and holds buttons.
            QFont bold = d.font();
            bold.setBold(true);
            EXPECT_GT(d.width(), QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 60);
            // The list takes the height the dialog has, at its first size and
            // made taller, and shows far more than a handful of pictograms.
            for (int height : {d.height(), d.height() + 200}) {
                SCOPED_TRACE(height);
                d.resize(d.width(), height);
                // Lays out the dialog at once, so that the positions read below belong to the new
                // height.
                d.layout()->activate();
                const QWidget* group = d.findChild<QWidget*>(QStringLiteral("GroupBox1"));
                const QRect list = d.ListBox->geometry();
                EXPECT_LT(group->height() - list.bottom(), 24) << "no empty band below the list";
                EXPECT_LT(list.top() - d.comboBoxSortAllItems->geometry().bottom(), 16);
                // At least six tenths of the height: a dialog 500 pixels high needs a list of 300.
                EXPECT_GE(list.height(), height * 6 / 10);
                const int row = d.ListBox->sizeHintForRow(0);
                // sizeHintForRow gives -1 for a row that does not exist; the check also protects
                // the division below.
                ASSERT_GT(row, 0);
                EXPECT_GE(d.ListBox->viewport()->height() / row, 15);
            }
        },
        "btCancel");
}

TEST_F(DialogSortPictogramsTest, ANameTheFileCannotHoldIsRefusedAndTheOrderStays) {
    const QString ini = sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini");
    const QString refusal =
        QStringLiteral("Information/Ok: Die Sortierung kann unter dem Namen \"Test=1 [X]\" nicht gespeichert "
                       "werden.\nDer Name darf nicht leer sein und die Zeichen \"=\", \"[\" und \";\" sowie "
                       "Zeilenumbrüche nicht enthalten.");
    const QString newOne = QStringLiteral(
        "Information/YesNo: Die vorgegebene Sortierung [Vorgabe KVX] kann nicht geändert werden.\r\nWollen "
        "sie eine Neue anlegen? ");
    // "+" with the name, then "Ok" with the same name, then "Ok" with a good one.
    Ui().AnswerInput(QString("Test=1 [X]"))
        .Answer(kvx::MsgResult::Yes)
        .AnswerInput(QString("Test=1 [X]"))
        .Answer(kvx::MsgResult::Yes)
        .AnswerInput(QString("Test 1"));
    QByteArray before;
    Run([&](TFormSortPictograms& d) {
        // Read with the dialog already open, so that whatever opening it may write is not taken
        // for a stored sorting.
        before = sandbox.ReadFile(ini);
        const int sortings = d.comboBoxSortAllItems->count();
        QTest::mouseClick(d.btAddSorting, Qt::LeftButton);
        EXPECT_EQ(d.comboBoxSortAllItems->count(), sortings) << "refused where it is typed";
        EXPECT_EQ(d.SortingName, "Vorgabe KVX");

        // Row 2 is the p of "enp". Two moves up bring it to row 0 and give "pen".
        QTest::mouseClick(d.ListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                          d.ListBox->visualItemRect(d.ListBox->item(2)).center());
        QTest::mouseClick(d.AdvToolButtonUp, Qt::LeftButton);
        QTest::mouseClick(d.AdvToolButtonUp, Qt::LeftButton);
        const QString moved = Letters(d.ListBox);
        EXPECT_EQ(moved.left(3), "pen");

        // This Ok uses up the first Yes and the second bad name. The dialog must stay open with
        // order, selection and list of sortings as they were, so that the user can try another
        // name.
        QTest::mouseClick(d.btOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "a refused name keeps the dialog";
        EXPECT_EQ(Letters(d.ListBox), moved);
        EXPECT_EQ(d.ListBox->currentRow(), 0);
        EXPECT_EQ(d.comboBoxSortAllItems->count(), sortings);
        EXPECT_EQ(sandbox.ReadFile(ini), before) << "nothing stored";
        // "Ok" once more stores the same order under a name the file can hold.
    });
    // The first refusal comes from the plus button. The two questions belong to the two Ok clicks,
    // and only the first of these ends in another refusal.
    EXPECT_EQ(Ui().BoxLog(), QStringList({refusal, newOne, refusal, newOne}));
    EXPECT_EQ(StoredSorting("Test 1"), "penADlymxhBoFECakbH{}cdfGgIJwZ");
    EXPECT_EQ(StoredSorting("Vorgabe KVX"), VLConfigurationData::DefaultSortingLetters());
    // The new sorting follows the default, which has row 0, and is now the one last used.
    EXPECT_EQ(Controller().lastsort, 1);
}

} // namespace

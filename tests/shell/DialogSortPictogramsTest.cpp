#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QToolButton>

#include "CellTestSupport.h"
#include "shell/FormSortPictograms.h"

namespace {

using kvxtest::Press;

class DialogSortPictogramsTest : public kvxtest::CellTest {
protected:
    // Runs the dialog as the main window opens it.
    void Run(std::function<void(TFormSortPictograms&)> steps, const QString& button = "btOK") {
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormSortPictograms&>(dialog));
            return Press(button)(dialog);
        });
        ShowSortPictogramsDialog(Controller(), &owner);
    }
    static QString Letters(const QListWidget* list) {
        QString letters;
        for (int i = 0; i < list->count(); ++i)
            letters += list->item(i)->data(Qt::UserRole).toString();
        return letters;
    }
    QString StoredSorting(const QString& name) {
        TextObjectList list;
        VLConfigurationData::Instance()->GetUserSorting(list);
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
            EXPECT_EQ(Letters(d.ListBox).left(3), "nep");
            EXPECT_EQ(d.ListBox->currentRow(), 1);
            d.ListBox->setCurrentRow(d.ListBox->count() - 1);
            d.AdvToolButtonDown->click(); // last: nothing
            EXPECT_TRUE(Letters(d.ListBox).endsWith("wZ"));
        },
        "btCancel");
}

TEST_F(DialogSortPictogramsTest, AChangedDefaultIsStoredUnderANewName) {
    Ui().Answer(kvx::MsgResult::Yes).AnswerInput(QString("Meine"));
    Run([](TFormSortPictograms& d) {
        d.ListBox->setCurrentRow(1);
        d.AdvToolButtonUp->click();
    });
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({"Information/YesNo: Die vorgegebene Sortierung [Vorgabe KVX] kann nicht "
                           "geändert werden.\r\nWollen sie eine Neue anlegen? "}));
    EXPECT_EQ(Ui().InputPrompts(), QStringList({"Sortierung speichern unter ..."}));
    EXPECT_EQ(StoredSorting("Meine"), "nepADlymxhBoFECakbH{}cdfGgIJwZ");
    EXPECT_EQ(StoredSorting("Vorgabe KVX"), VLConfigurationData::DefaultSortingLetters());
}

TEST_F(DialogSortPictogramsTest, AddRefusesTheDefaultName) {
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
    VLConfigurationData::Instance()->SetUserSorting("Zweite", "ZenpADlymxhBoFECakbH{}cdfGgIJw");
    Run(
        [](TFormSortPictograms& d) {
            d.ListBox->setCurrentRow(1);
            d.AdvToolButtonUp->click();
            const int second = d.comboBoxSortAllItems->findText("Zweite");
            ASSERT_GE(second, 0);
            d.comboBoxSortAllItems->setCurrentIndex(second);
            Q_EMIT d.comboBoxSortAllItems->activated(second);
            EXPECT_EQ(d.SortingName, "Zweite");
            EXPECT_EQ(Letters(d.ListBox).left(3), "Zen");
            d.comboBoxSortAllItems->setCurrentIndex(0);
            Q_EMIT d.comboBoxSortAllItems->activated(0);
            EXPECT_EQ(Letters(d.ListBox), VLConfigurationData::DefaultSortingLetters());
        },
        "btCancel");
    EXPECT_EQ(Controller().lastsort, 0);
}

} // namespace

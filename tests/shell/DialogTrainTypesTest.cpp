#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "CellTestSupport.h"
#include "platform/IniFile.h"
#include "shell/FormEditTrainTypes.h"

namespace {

using kvxtest::Press;

class DialogTrainTypesTest : public kvxtest::CellTest {
protected:
    void Run(std::function<void(TFormEditTrainTypes&)> steps) {
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormEditTrainTypes&>(dialog));
            return Press("btCancel")(dialog);
        });
        Editors().ShowTrainTypesDialog();
    }
    static void Pick(TFormEditTrainTypes& d, const QString& name) {
        const auto found = d.lbTrainTypes->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        d.lbTrainTypes->setCurrentItem(found.first());
        Q_EMIT d.lbTrainTypes->itemClicked(found.first());
    }
    static QStringList Colour(const TFormEditTrainTypes& d) {
        return {d.eCMYK1->text(), d.eCMYK2->text(), d.eCMYK3->text(), d.eCMYK4->text()};
    }
    QStringList Listed() {
        QStringList names;
        Controller().ReadTrainTypeList(names);
        return names;
    }
};

TEST_F(DialogTrainTypesTest, PickingACategoryFillsItsFields) {
    Controller().WriteTrainTypeCmyk("IC", "20-0-100");
    Run([](TFormEditTrainTypes& d) {
        EXPECT_GT(d.lbTrainTypes->count(), 2);
        Pick(d, "ICE");
        EXPECT_EQ(d.ePrio->text(), "10");
        EXPECT_EQ(d.eShortName->text(), "ICE");
        EXPECT_FALSE(d.eShortName->isEnabled());
        d.eCMYK3->setText("77");
        Pick(d, "IC");
        // Three parts: the third field keeps its text.
        EXPECT_EQ(Colour(d), QStringList({"20", "0", "77", "100"}));
    });
}

TEST_F(DialogTrainTypesTest, ACategoryWithoutColourShowsBlack) {
    Controller().WriteTrainTypePriority("XY", "95");
    Controller().WriteTrainTypeLongName("XY", "Sonderzug");
    Run([](TFormEditTrainTypes& d) {
        Pick(d, "XY");
        EXPECT_EQ(Colour(d), QStringList({"0", "0", "0", "100"}));
        EXPECT_EQ(d.eLongName->text(), "Sonderzug");
    });
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(DialogTrainTypesTest, SaveNeedsEveryFieldAndStoresANewCategory) {
    Run([](TFormEditTrainTypes& d) {
        d.btNew->click();
        EXPECT_TRUE(d.eShortName->isEnabled());
        EXPECT_FALSE(d.btDelete->isEnabled());
        d.eShortName->setText("NEX");
        d.ePrio->setText("99");
        d.eLongName->setText("Nachtexpress");
        for (QLineEdit* e : {d.eCMYK1, d.eCMYK2, d.eCMYK3})
            e->setText("10");
        d.btSave->click();
        EXPECT_EQ(d.eShortName->text(), "NEX"); // refused: nothing cleared
        d.eCMYK4->setText("40");
        d.btSave->click();
        EXPECT_TRUE(d.eShortName->text().isEmpty());
        EXPECT_FALSE(d.eShortName->isEnabled());
    });
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Alle Felder müssen ausgefüllt werden !"}));
    EXPECT_TRUE(Listed().contains("NEX"));
    EXPECT_EQ(Controller().ReadTrainTypeLongName("NEX"), "Nachtexpress");
    EXPECT_EQ(VLConfigurationData::Instance()->getTrainTypeColorText("NEX"), "10-10-10-40");
}

TEST_F(DialogTrainTypesTest, DeleteNeedsASelectionAndAsksNothing) {
    Controller().WriteTrainTypePriority("XY", "95");
    Run([](TFormEditTrainTypes& d) {
        d.btDelete->click();
        Pick(d, "XY");
        d.btDelete->click();
    });
    EXPECT_EQ(Ui().BoxLog().first(), "Error/Ok: Keine Zuggatung zum Löschen ausgewählt !");
    EXPECT_FALSE(Listed().contains("XY"));
}

} // namespace

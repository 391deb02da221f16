#include <QLineEdit>

#include "CellTestSupport.h"

namespace {

using kvxtest::CellTest;
using kvxtest::Press;

class CellManyDestTest : public CellTest {
protected:
    // Answers the one-destination dialog with the text, by OK or Cancel.
    void Answer(const QString& text, const char* button) {
        Ui().OnDialog([text, button](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("eManyDests")->setText(text);
            return Press(QString::fromLatin1(button))(dialog);
        });
    }
};

// One destination for the marked cars: the left column is raised to the
// train's first column and written back; items left of it stay, even when
// they reach into the range.
TEST_F(CellManyDestTest, SetsTheDestinationOfTheItemsInTheColumns) {
    TrainList trains;
    trains.push_back(kvxtest::Train(QStringLiteral("07.05"), QStringLiteral("IC"), QStringLiteral("2023"),
                                    {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1")}));
    ShowTrains(std::move(trains));
    TVLTrain& train = FirstTrain();
    ASSERT_EQ(train.Waggons.size(), 3u);
    const int second = ColumnOf(train, 1);

    Answer(QStringLiteral("Lumetra Nord"), "btOk");
    int left = 3;
    ASSERT_TRUE(Controller().SetDestinationOfObjects(&pages, train.GridRow, left, second));
    EXPECT_EQ(left, train.TrainBeginIndex);
    EXPECT_EQ(train.Waggons[0]->DiffDest(), QStringLiteral("Lumetra Nord"));
    EXPECT_EQ(train.Waggons[1]->DiffDest(), QStringLiteral("Lumetra Nord"));
    EXPECT_TRUE(train.Waggons[2]->DiffDest().isEmpty());

    for (const char* text : {"  ", "Halvik"}) {
        Answer(QString::fromLatin1(text), text[0] == ' ' ? "btOk" : "btCancel");
        left = second;
        EXPECT_FALSE(Controller().SetDestinationOfObjects(&pages, train.GridRow, left, second + 4)) << text;
        EXPECT_TRUE(train.Waggons[2]->DiffDest().isEmpty()) << text;
    }
}

} // namespace

// The count move ("Objekt(e) um mehrere Positionen ... schieben") on the
// sample station, with the planner's keys: the count dialog, its frame, and
// a count that runs into the edge of the grid.

#include <QSpinBox>
#include <QWindow>

#include "SampleStationTestSupport.h"
#include "document/VLMover.h"
#include "shell/FormShiftCount.h"

namespace kvxtest {
namespace {

const QString kRefused =
    QStringLiteral("Information/Ok: Ein oder mehrere Züge dürfen nicht in die gewünschte Richtung "
                   "verschoben werden !\nBitte überprüfen Sie ihre Auswahl.");

class CountMoveTest : public SampleStationAtHandTest {
protected:
    // The track of the train, in front; its train.
    TVLTrain* ShowTrainOf(const QString& type, const QString& no) {
        for (const auto& t : *Station().Tracks) {
            for (const auto& train : t->Trains) {
                if (train->Type == type && train->No == no && t->No != QStringLiteral("Zugspeicher")) {
                    ShowTrack(t->No);
                    return train.get();
                }
            }
        }
        ADD_FAILURE() << "no train " << type.toStdString() << " " << no.toStdString();
        return nullptr;
    }
    // The count typed into the dialog, Enter pressed in its field.
    void AnswerCount(int count) {
        WhenShown<TFormShiftCount>([count](TFormShiftCount& d) {
            auto* spin = d.findChild<QSpinBox*>(QStringLiteral("seShiftValue"));
            ASSERT_NE(spin, nullptr);
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, QString::number(count));
            QTest::keyClick(spin, Qt::Key_Return);
        });
    }
};

TEST_F(CountMoveTest, ACountThatRunsIntoTheEdgeStopsThereAndSaysSoOnce) {
    TVLTrain* train = ShowTrainOf(QStringLiteral("ICE"), QStringLiteral("602"));
    ASSERT_NE(train, nullptr);
    const TVLWaggon* head = train->Waggons.front().get();
    ASSERT_EQ(head->Type, QStringLiteral("q"));
    const int items = int(train->Waggons.size());
    const int lastColumn = view->Grid()->ColCount() - 1;
    const int roomToTheEdge = lastColumn - train->Waggons.back()->GridCol;
    // The head passes every item of its train, then the train goes to the
    // grid's edge; 99 steps are more than that.
    const int possible = (items - 1) + roomToTheEdge;
    ASSERT_LT(possible, 99);
    const int beginBefore = train->TrainBeginIndex;

    ClickCell(head->GridCol, train->GridRow);
    AnswerCount(99);
    Press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);

    ASSERT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(Ui().Dialogs().front().title, QStringLiteral("Objekt(e) verschieben..."));
    EXPECT_EQ(Ui().BoxLog(), QStringList({kRefused})) << "the first refusal ends the count";
    // Where it stopped: the head at the end of its train, the train at the
    // edge. A move makes the train's items anew, so the head is found again.
    ASSERT_EQ(int(train->Waggons.size()), items);
    const TVLWaggon* moved = train->Waggons.back().get();
    EXPECT_EQ(moved->Type, QStringLiteral("q"));
    EXPECT_EQ(moved->GridCol + moved->Length - 1, lastColumn);
    EXPECT_GT(train->TrainBeginIndex, beginBefore);
    // The train it last moved as a whole stays marked where it stopped.
    EXPECT_EQ(form->SelLeft, train->Waggons.front()->GridCol);
    EXPECT_EQ(form->SelRight, moved->GridCol);
    EXPECT_EQ(form->SelTop, train->GridRow);
    EXPECT_EQ(form->SelBottom, train->GridRow);
}

TEST_F(CountMoveTest, TheCountDialogHasNoMinimiseOrMaximiseButtonAndRoomForItsTitle) {
    TVLTrain* train = ShowTrainOf(QStringLiteral("ICE"), QStringLiteral("602"));
    ASSERT_NE(train, nullptr);
    ClickCell(train->Waggons[1]->GridCol, train->GridRow);
    WhenShown<TFormShiftCount>([this](TFormShiftCount& d) {
        const Qt::WindowFlags flags = d.windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "only the hints named";
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        // Transient for the main window: no window of its own to iconify.
        EXPECT_EQ(d.parentWidget(), form->window());
        d.winId();
        ASSERT_NE(d.windowHandle(), nullptr);
        EXPECT_EQ(d.windowHandle()->transientParent(), form->window()->windowHandle());
        QFont bold = d.font();
        bold.setBold(true);
        EXPECT_GT(d.width(), QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 60);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    Press(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Ui().Dialogs().size(), 1u);
}

} // namespace
} // namespace kvxtest

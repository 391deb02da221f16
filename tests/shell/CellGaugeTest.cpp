/*
 * Checks the marks that show, beside an edit, how wide a text is and where it will be shrunk or
 * cut off in print. The gauge functions take their limits from the track of the active page, move
 * the marks relative to the edit, set the pen colour and the warning label, and store the measured
 * width in the track. The fixture therefore needs a shown track, even one without trains, before
 * any gauge is placed.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "document/CellTestSupport.h"
#include "shell/CellDialogSupport.h"

namespace {

class CellGaugeTest : public kvxtest::CellPagesTest {
protected:
    void SetUp() override {
        CellPagesTest::SetUp();
        ShowTrains({});
        edit = new QLineEdit(&area);
        // The offset of 10 appears in each expected position: a mark stands at the left edge of
        // the edit plus the width in question.
        edit->move(10, 0);
        for (QFrame** mark : {&current, &cut, &shrink})
            *mark = new QFrame(&area);
        label = new QLabel(&area);
        label->setVisible(false);
    }
    TVLTrack& Track() { return *Station().Tracks->front(); }
    static QColor Pen(const QWidget* mark) { return mark->property("penColor").value<QColor>(); }

    // Parent of the edit, the marks and the label, which it deletes with itself; the pointers
    // below own nothing.
    QWidget area;
    QLineEdit* edit = nullptr;
    QFrame* current = nullptr;
    QFrame* cut = nullptr;
    QFrame* shrink = nullptr;
    QLabel* label = nullptr;
};

TEST_F(CellGaugeTest, RemarkGaugeColoursAndWarnings) {
    Track().TextWidthMaxAnno = 100;
    // The limits are 211 for shrinking and 396 for cutting, and both still belong to the milder
    // side. Width 396 is yellow and 400 is red. Width 50 is raised to the track's 100, so its mark
    // stands at 10 + 100 = 110.
    const struct {
        int width;
        int markLeft;
        QColor pen;
        QString warning; // empty: hidden
    } cases[] = {
        {50, 110, Qt::green, ""}, // narrower than the track's widest: the widest counts
        {200, 210, Qt::green, ""},
        {211, 221, Qt::green, ""}, // exactly on the shrink mark: fits
        {250, 260, Qt::yellow, "!!! Spalte \"Richtung\" wird verkleinert. Bitte prüfen !!!"},
        {396, 406, Qt::yellow, "!!! Spalte \"Richtung\" wird verkleinert. Bitte prüfen !!!"},
        {400, 410, Qt::red, "!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        kvxshell::PlaceRemarkGauge(Controller(), edit, current, c.width, label, cut, shrink);
        EXPECT_EQ(shrink->x(), 10 + 211);
        EXPECT_EQ(cut->x(), 10 + 396);
        EXPECT_EQ(current->x(), c.markLeft);
        EXPECT_EQ(Pen(current), c.pen);
        // The area is never shown, so isVisible would be false throughout; isVisibleTo asks
        // whether the label would appear if the area did.
        EXPECT_EQ(label->isVisibleTo(&area), !c.warning.isEmpty());
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(label->text(), c.warning);
        }
        // The track stores the width without the offset of the edit.
        EXPECT_EQ(Track().LengthMarkAnno, c.markLeft - 10);
    }
    // Without a label the pen is set all the same.
    kvxshell::PlaceRemarkGauge(Controller(), edit, current, 500, nullptr, cut, shrink);
    EXPECT_EQ(Pen(current), QColor(Qt::red));
}

TEST_F(CellGaugeTest, DestinationRoomDependsOnTheWidestRemark) {
    // Pairs of widest remark and room left for the destination. Up to 211 the full 396 remain,
    // above 396 only 211, and in between the room shrinks with the remark, as with 300 leaving
    // 308.
    const QList<std::pair<int, int>> cases = {{300, 308}, {100, 396}, {500, 211}, {211, 396}, {397, 211}};
    for (const auto& [anno, room] : cases) {
        SCOPED_TRACE(anno);
        Track().TextWidthMaxAnno = anno;
        Track().TextWidthMaxDest = 20;
        kvxshell::UpdateDestinationGauge(Controller(), edit, current, label, cut);
        EXPECT_EQ(cut->x(), 10 + room);
        EXPECT_EQ(current->x(), 30);
        EXPECT_EQ(Pen(current), QColor(Qt::green));
        // One unit beyond the room is enough to turn the pen red; there is no yellow step tested
        // here.
        kvxshell::PlaceDestinationGauge(Controller(), edit, current, room + 1, label, cut);
        EXPECT_EQ(Pen(current), QColor(Qt::red));
        EXPECT_EQ(label->text(), "!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!");
        EXPECT_EQ(Track().LengthMarkDest, room + 1);
    }
}

TEST_F(CellGaugeTest, WithoutATrackNothingMoves) {
    // This page has no track behind it, so the mark must stay at 5 and no message box may appear.
    pages.SetActivePageIndex(pages.IndexOfCaption("Vitrinenangabe"));
    current->move(5, 0);
    kvxshell::PlaceRemarkGauge(Controller(), edit, current, 500, label, cut, shrink);
    EXPECT_EQ(current->x(), 5);
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(CellGaugeTest, MaxLineWidthMeasuresTrimmedLines) {
    QPlainTextEdit memo;
    // An empty memo gives -1, which keeps it apart from a measured width.
    EXPECT_EQ(kvxshell::MaxLineWidth(&memo), -1);
    // The blanks after "lange Zeile" must not count, so the result equals the width of the bare
    // words.
    memo.setPlainText("kurz\nlange Zeile     \n  mittel");
    EXPECT_EQ(kvxshell::MaxLineWidth(&memo), Controller().TextWidth(memo.font(), "lange Zeile"));
}

} // namespace

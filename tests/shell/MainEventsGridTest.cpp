// The track grid as the user works in it: clicks, drags, keys, typing into
// the section-letter line, the mouse over the cells, the zoom window.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>

#include "MainGridTestSupport.h"

namespace kvxtest {
namespace {

class MainEventsGridTest : public SampleGridTest {
protected:
    QStringList EnabledPopupItems() const {
        QStringList names;
        for (QAction* item : form->PopupMenu1->actions()) {
            if (item->isEnabled() && !item->isSeparator())
                names << item->objectName();
        }
        return names;
    }
};

TEST_F(MainEventsGridTest, PointingShowsTheCellInTheStatusBar) {
    MoveTo(At(7, 2));
    EXPECT_EQ(form->PanelText(4), QStringLiteral("8/1"));
    // The second car of the first train stands in columns 9 and 10: both halves show it.
    ASSERT_EQ(form->PageControl->Grid(0)->MergedRect(9, 2), QRect(9, 2, 2, 1));
    MoveTo(At(10, 2));
    EXPECT_EQ(form->PanelText(4), QStringLiteral("10/1"));
    MoveTo(At(9, 2));
    EXPECT_EQ(form->PanelText(4), QStringLiteral("10/1"));

    // Below the last row of the empty train store.
    form->PageControl->SetActivePageIndex(form->PageControl->IndexOfCaption(QStringLiteral("Zugspeicher")));
    view = form->PageControl->GridView(form->PageControl->ActivePageIndex());
    MoveTo(QPoint(5, view->viewport()->height() - 2));
    EXPECT_EQ(form->PanelText(4), QStringLiteral("-/-"));
}

TEST_F(MainEventsGridTest, SelectingACellShowsItAndRemembersTrainCells) {
    Click(9, 3);
    // The train of the row beside the panels, which stay.
    EXPECT_EQ(form->SimpleText(), QStringLiteral("Uhrzeit: 06.05  Zugnummer: 596"));
    EXPECT_TRUE(form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel4"))->isVisible());
    EXPECT_EQ(form->PanelText(4), QStringLiteral("10/2"));
    EXPECT_EQ(form->SelectedCol, 9);
    EXPECT_EQ(form->SelectedRow, 3);
    bool canSelect = false;
    form->SelectCell(view, 0, 0, canSelect);
    EXPECT_TRUE(canSelect);
    EXPECT_EQ(form->PanelText(4), QStringLiteral("1/-1"));
    EXPECT_EQ(form->SelectedCol, 9);
    EXPECT_EQ(form->SelectedRow, 3);
}

TEST_F(MainEventsGridTest, AClickEnablesTheContextMenuByTheColumn) {
    // The name and the destination cell each fill two columns; a click on
    // the right half is a click on the cell and offers what its left half
    // offers, with the clipboard items bound to the cell's text.
    for (const int left : {3, 5}) {
        Click(left, 2);
        const QStringList cell = EnabledPopupItems();
        EXPECT_TRUE(cell.contains(QStringLiteral("PopUpEditObject"))) << left;
        EXPECT_FALSE(cell.contains(QStringLiteral("PopUpDeleteObject"))) << left;
        Click(left + 1, 2);
        EXPECT_EQ(EnabledPopupItems(), cell) << left + 1;
        auto* cut = form->PopupMenu1->findChild<TMenuItem*>(QStringLiteral("PopUpCutMarkedObjects"));
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->Action(), form->Action(QStringLiteral("CutCellText"))) << left + 1;
    }

    // The right half of the head in columns 7 and 8 of row 2.
    ASSERT_EQ(form->PageControl->Grid(0)->MergedRect(8, 2), QRect(7, 2, 2, 1));
    Click(8, 2);
    const QStringList objectColumn = EnabledPopupItems();
    for (const char* name :
         {"PopUpMirrorObjects", "PopUpMoveObjectsLeft", "PopUpDeleteObject", "PopUpInsertWaggon",
          "PopUpCutMarkedObjects", "PopUpDeleteTrain", "PopUpInsertImage", "PopUpMarkEnd"})
        EXPECT_TRUE(objectColumn.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(objectColumn.contains(QStringLiteral("PopUpMarkedWaggons")));

    // Row 2: the head "q" in column 7, a first-class car in column 9.
    Click(9, 2);
    EXPECT_TRUE(EnabledPopupItems().contains(QStringLiteral("PopUpMarkedWaggons")));
    EXPECT_TRUE(EnabledPopupItems().contains(QStringLiteral("PopUpMirrorWaggon")));
    Click(7, 2);
    EXPECT_FALSE(EnabledPopupItems().contains(QStringLiteral("PopUpMarkedWaggons")));
    EXPECT_FALSE(EnabledPopupItems().contains(QStringLiteral("PopUpMirrorWaggon")));

    // The name cell binds the clipboard items to the cell-text actions.
    Click(3, 2);
    auto* cut = form->PopupMenu1->findChild<TMenuItem*>(QStringLiteral("PopUpCutMarkedObjects"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Action(), form->Action(QStringLiteral("CutCellText")));
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_FALSE(EnabledPopupItems().contains(QStringLiteral("PopUpMirrorObjects")));

    // The header rows offer nothing.
    Click(9, 1);
    EXPECT_EQ(EnabledPopupItems(), QStringList());
}

TEST_F(MainEventsGridTest, ADragUpwardsEndsWithTheRowsInOrder) {
    Mouse(QEvent::MouseButtonPress, At(7, 5));
    Mouse(QEvent::MouseButtonRelease, At(7, 3));
    EXPECT_EQ(form->SelTop, 3);
    EXPECT_EQ(form->SelBottom, 5);
    // The columns are those the grid shows marked: the range takes every
    // long item it crosses whole, here up to the car in columns 13 and 14.
    ASSERT_EQ(view->Grid()->Selection(), QList<QRect>{QRect(QPoint(7, 3), QPoint(14, 5))});
    EXPECT_EQ(form->SelLeft, 7);
    EXPECT_EQ(form->SelRight, 13);
    EXPECT_TRUE(form->SelectionChanged);
    EXPECT_TRUE(form->RangeDrawn);
    // The next click takes the range away.
    Click(8, 4);
    EXPECT_FALSE(form->RangeDrawn);
    EXPECT_EQ(form->SelTop, 4);
    EXPECT_EQ(form->SelBottom, 4);
}

TEST_F(MainEventsGridTest, ShiftWithTheRightArrowStepsOverLongCells) {
    struct Case {
        int row;
        int right; // after two steps from column 7
    };
    // Row 2 begins with two long items (head "q", a car); row 4 with the
    // one-column head "Ü" and a long car.
    for (const Case& c : {Case{2, 11}, Case{4, 10}}) {
        SCOPED_TRACE(c.row);
        Click(7, c.row);
        Key(view, Qt::Key_Shift, Qt::ShiftModifier);
        Key(view, Qt::Key_Right, Qt::ShiftModifier);
        Key(view, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(form->SelLeft, 7);
        EXPECT_EQ(form->SelRight, c.right);
        EXPECT_EQ(form->SelTop, c.row);
        EXPECT_EQ(form->SelBottom, c.row);
        EXPECT_EQ(form->AnchorCol, 7);
        // The grid shows the range while Shift is held.
        EXPECT_TRUE(view->Grid()->IsSelected(7, c.row));
        EXPECT_TRUE(view->Grid()->IsSelected(c.right, c.row));
        // Without Shift the selection is the cursor cell alone; left steps
        // back over the long cell before it.
        Key(view, Qt::Key_Left);
        EXPECT_EQ(form->SelLeft, form->SelRight);
        EXPECT_EQ(form->SelLeft, form->CursorCol);
        EXPECT_LT(form->CursorCol, c.right);
        Key(view, Qt::Key_Down);
        EXPECT_EQ(form->SelTop, c.row + 1);
    }
}

TEST_F(MainEventsGridTest, TypingIntoTheSectionLineKeepsOneCapitalLetter) {
    kvx::StringGrid* grid = form->PageControl->Grid(0);
    Click(8, 1);
    Key(view, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(view->IsEditing());
    editor->setText(QStringLiteral("ab"));
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(grid->Cell(8, 1), QStringLiteral("A"));
    EXPECT_EQ(track->Reference.mid(1, 1), QStringLiteral("A"));
    EXPECT_EQ(track->Reference.size(), grid->ColCount() - 7);

    // A cleared cell stands as a blank.
    ASSERT_TRUE(view->EditCell(11, 1));
    view->findChild<QLineEdit*>()->setText(QString());
    view->CommitEdit();
    EXPECT_EQ(track->Reference.mid(4, 1), QStringLiteral(" "));
    EXPECT_EQ(grid->Cell(11, 1), QStringLiteral(" "));
}

TEST_F(MainEventsGridTest, OnlyTheTargetColumnAndTheSectionLineAreEditedInPlace) {
    struct Case {
        int col, row;
        bool editable;
    };
    for (const Case& c :
         {Case{0, 2, true}, Case{0, 5, true}, Case{6, 1, true}, Case{20, 1, true}, Case{0, 1, false},
          Case{5, 1, false}, Case{1, 2, false}, Case{9, 3, false}, Case{7, 0, false}}) {
        EXPECT_EQ(view->EditCell(c.col, c.row), c.editable) << c.col << "/" << c.row;
        view->CancelEdit();
    }
    EXPECT_TRUE(form->GridCanDeleteRow(3));
    EXPECT_FALSE(form->GridCanDeleteRow(2));
}

TEST_F(MainEventsGridTest, TheMoveCommandMovesTheMarkedCarThroughTheMover) {
    // Row 2: q, 1.Kl, 1.Kl, 3.Kl (columns 13 and 14), 4.Kl ...
    const TVLTrain& train = *track->Trains[0];
    ASSERT_EQ(train.Waggons[3]->Type, QStringLiteral("3.Kl"));
    Click(13, 2);
    form->Action(QStringLiteral("MoveObjectsRight"))->trigger();
    EXPECT_EQ(train.Waggons[4]->Type, QStringLiteral("3.Kl"));
    EXPECT_EQ(train.Waggons[3]->Type, QStringLiteral("4.Kl"));
    EXPECT_EQ(form->SelLeft, 15);
    EXPECT_FALSE(form->SelectionChanged);
    EXPECT_TRUE(form->PageControl->Grid(0)->IsSelected(15, 2));
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
}

TEST_F(MainEventsGridTest, AClickShowsWhichEndOfTheTrainCounts) {
    auto* left = form->PopupMenu1->findChild<QAction*>(QStringLiteral("PopUpMarkLeftEnd"));
    auto* right = form->menuItemEdit->findChild<QAction*>(QStringLiteral("MenuMarkRightEnd"));
    ASSERT_TRUE(left && right);
    Controller().SetTrainAlignment(3, 1);
    Click(9, 3);
    EXPECT_FALSE(left->isChecked());
    EXPECT_TRUE(right->isChecked());
    Click(9, 2);
    EXPECT_TRUE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
    // A range of rows has no one end to show.
    Mouse(QEvent::MouseButtonPress, At(9, 2));
    Mouse(QEvent::MouseButtonRelease, At(9, 4));
    Click(9, 2);
    EXPECT_TRUE(
        form->PopupMenu1->findChild<QMenu*>(QStringLiteral("PopUpMarkEnd"))->menuAction()->isEnabled());
}

TEST_F(MainEventsGridTest, RowsPickedOneByOneDoNotMoveTogether) {
    const QStringList before = Snapshot();
    Click(13, 2);
    Mouse(QEvent::MouseButtonPress, At(13, 4), Qt::LeftButton, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, At(13, 4), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(form->SelTop, 2);
    EXPECT_EQ(form->SelBottom, 4);
    form->Action(QStringLiteral("MoveObjectsRight"))->trigger();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral(
                                 "Information/Ok: Nur direkt untereinander stehende Züge können zusammen "
                                 "verschoben werden !")}));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MainEventsGridTest, TallRowsGetTheLargeToolBarPictures) {
    TVLMain* controller = &Controller();
    EXPECT_EQ(form->ToolBar2->iconSize(), QSize(16, 16));
    ASSERT_TRUE(controller->ChangeRowHeight(100 - Renderer().RowHeight, form->PageControl, 0, 0));
    EXPECT_EQ(form->ToolBar2->iconSize(), QSize(32, 32));
    ASSERT_TRUE(controller->ChangeRowHeight(-1, form->PageControl, 0, 0));
    EXPECT_EQ(form->ToolBar2->iconSize(), QSize(16, 16));
    // The redrawn grid is still bound to the window.
    Click(9, 2);
    EXPECT_EQ(form->PanelText(4), QStringLiteral("10/1"));
}

TEST_F(MainEventsGridTest, TheTabMenuOffersDeleteOnlyForAnEmptyTrack) {
    form->PageControl->SetActivePageIndex(0);
    form->pmPageControlPopup();
    auto* rename = form->pmPageControl->findChild<QAction*>(QStringLiteral("PopUpRenameTrack"));
    auto* remove = form->pmPageControl->findChild<QAction*>(QStringLiteral("PopUpDeleteTrack"));
    EXPECT_TRUE(rename->isEnabled());
    EXPECT_FALSE(remove->isEnabled()); // the track holds trains
    form->PageControl->SetActivePageIndex(form->PageControl->IndexOfCaption(QStringLiteral("Zugspeicher")));
    form->pmPageControlPopup();
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(MainEventsGridTest, TheZoomWindowFollowsTheSelectionAndOnRequestTheMouse) {
    form->Action(QStringLiteral("Zoom"))->trigger();
    ASSERT_NE(form->FormZoom, nullptr);
    EXPECT_TRUE(form->FormZoom->isVisible());
    EXPECT_EQ(form->FormZoom->laZoomFactor->text(), QStringLiteral("Vergrösserung:  x2.50"));

    Click(9, 2);
    EXPECT_EQ(form->FormZoom->laCellCoord->text(), QStringLiteral("Zelle: 10/1"));
    const kvx::StringGrid* zoom = form->FormZoom->advSgZoom->Grid();
    EXPECT_TRUE(zoom->Cell(0, 0).endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(zoom->Cell(0, 0).count(QStringLiteral("pt\"")),
              form->PageControl->Grid(0)->Cell(9, 2).count(QStringLiteral("pt\"")));
    EXPECT_EQ(zoom->Style(0, 0).background, form->PageControl->Grid(0)->Style(9, 2).background);

    if (const QString folder = qEnvironmentVariable("KVX_SHOTS"); !folder.isEmpty())
        form->FormZoom->grab().save(folder + QStringLiteral("/zoom-window.png"));

    // With "Zelle fixieren." ticked the mouse changes nothing.
    MoveTo(At(7, 3));
    EXPECT_EQ(form->FormZoom->laCellCoord->text(), QStringLiteral("Zelle: 10/1"));
    form->FormZoom->cbShowOnlySelectedCell->click();
    EXPECT_TRUE(form->FormZoom->FollowMouse);
    MoveTo(At(7, 3));
    EXPECT_EQ(form->FormZoom->laCellCoord->text(), QStringLiteral("Zelle: 8/2"));
    form->FormZoom->cbShowOnlySelectedCell->click();
    MoveTo(At(9, 4));
    EXPECT_EQ(form->FormZoom->laCellCoord->text(), QStringLiteral("Zelle: 8/2"));

    form->Action(QStringLiteral("Zoom"))->trigger();
    EXPECT_FALSE(form->FormZoom->isVisible());
}

TEST_F(MainEventsGridTest, TheZoomScalesEveryFontSizeByTheBarsFactor) {
    TFormZoom zoom(form.get());
    QStringList lines = {
        QStringLiteral("<font face=\"Arial\" size=\"7pt\">a</font><font size=\"8pt\">b</font>"),
        QStringLiteral("<font size=\"10pt\">c</font>"), QStringLiteral("<font size=\"15pt\">")};
    zoom.ScaleHtmlSizes(lines);
    EXPECT_EQ(lines,
              QStringList(
                  {QStringLiteral("<font face=\"Arial\" size=\"17pt\">a</font><font size=\"20pt\">b</font>"),
                   QStringLiteral("<font size=\"25pt\">c</font>"), QStringLiteral("<font size=\"37pt\">")}));

    // A size that is no number ends the scaling: the lines before stay scaled.
    lines = {QStringLiteral("size=\"10pt\""), QStringLiteral("size=\"x pt\" size=\"10pt\""),
             QStringLiteral("size=\"10pt\"")};
    zoom.ScaleHtmlSizes(lines);
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("size=\"25pt\""), QStringLiteral("size=\"x pt\" size=\"10pt\""),
                           QStringLiteral("size=\"10pt\"")}));

    const double factors[] = {3.5, 3.0, 2.5, 2.0, 1.5};
    for (int position = 1; position <= 5; ++position) {
        zoom.tbZoomFactor->setValue(position);
        EXPECT_DOUBLE_EQ(zoom.ZoomFactor, factors[position - 1]) << position;
    }
}

TEST_F(ShellTest, ChoosingTheOrderPageOpensTheShowcaseEditorAndGoesBack) {
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1"), QStringLiteral("Gleis 2")});
    form->PageControl->SetActivePageIndex(
        form->PageControl->IndexOfCaption(QStringLiteral("Vitrinenangabe")));
    form->PageControlChange();
    EXPECT_TRUE(document.calls.contains(QStringLiteral("editor 1 0 0")))
        << document.calls.join(", ").toStdString();
    EXPECT_EQ(form->PageControl->ActivePageIndex(), 0);
    EXPECT_EQ(form->PanelText(2), QStringLiteral("Anzahl der Züge: 3"));
}

} // namespace
} // namespace kvxtest

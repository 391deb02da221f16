/*
 * Drives a tab control whose pages each hold a grid, and checks that captions, grids, colours and
 * the active page stay together while pages are added, moved and deleted. The fixture records two
 * signals side by side: one for changes of the active page made by the user and one for changes in
 * general. Mouse events sent straight to the tab bar stand for the user, and calls of the
 * control's methods stand for the program, so the two lists show whether the control tells them
 * apart.
 */
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>

#include <gtest/gtest.h>

using kvx::PageControl;
using kvx::StringGrid;
using kvx::StringGridView;

namespace {

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        pages.resize(600, 300);
        // Connected before a test adds its first page, so changes caused by adding pages are
        // recorded as well.
        QObject::connect(&pages, &PageControl::userPageChanged,
                         [this](int index) { userChanges.append(index); });
        QObject::connect(&pages, &PageControl::activePageChanged,
                         [this](int index) { allChanges.append(index); });
    }

    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < pages.PageCount(); ++i)
            captions << pages.Caption(i);
        return captions;
    }

    // Sends press and release directly to the tab bar; sendEvent returns after the event was
    // handled, so the lists can be read right after the call. The release carries NoButton because
    // the button state describes the moment after the event. The caller shows the control first.
    void ClickTab(int index) {
        QTabBar* bar = pages.tabBar();
        const QPoint pos = bar->tabRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, pos, bar->mapToGlobal(pos), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, bar->mapToGlobal(pos), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }

    PageControl pages;
    QList<int> userChanges;
    QList<int> allChanges;
};

} // namespace

TEST_F(Pages, EveryPageHasItsGridAndItsCaptionAsGiven) {
    QList<StringGridView*> created;
    QObject::connect(&pages, &PageControl::pageCreated, [&](int index, StringGridView* view) {
        // The view is appended only after this check, so the size is the index expected next: 0
        // for the first page and 1 for the second.
        EXPECT_EQ(index, created.size());
        created.append(view);
    });
    StringGridView* first = pages.AddPage("Gleis 1");
    // Qt reads "&" in a tab text as the mark of a shortcut key. The caption must nevertheless come
    // back and be found exactly as it was given.
    StringGridView* second = pages.AddPage("Gleis 3 & 4");
    EXPECT_EQ(created, (QList<StringGridView*>{first, second}));
    EXPECT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(Captions(), (QStringList{"Gleis 1", "Gleis 3 & 4"}));
    EXPECT_EQ(pages.IndexOfCaption("Gleis 3 & 4"), 1);
    // The whole caption has to match; the beginning of "Gleis 3 & 4" is not enough.
    EXPECT_EQ(pages.IndexOfCaption("Gleis 3"), -1);
    EXPECT_EQ(pages.GridView(1), second);
    EXPECT_EQ(pages.Grid(1), second->Grid());
    EXPECT_EQ(pages.IndexOfGrid(second->Grid()), 1);
    EXPECT_EQ(pages.ActiveGrid(), first->Grid());
    EXPECT_EQ(pages.Grid(5), nullptr);

    pages.SetCaption(0, "Gleis 12a");
    EXPECT_EQ(pages.Caption(0), "Gleis 12a");
    EXPECT_EQ(second->parentWidget(), pages.Page(1));
}

TEST_F(Pages, ChangesByTheProgramSendNoUserSignal) {
    pages.AddPage("Gleis 1");
    pages.AddPage("Gleis 2");
    pages.AddPage("Zugspeicher");
    pages.SetActivePageIndex(2);
    // The active "Zugspeicher" goes from 2 to 0 and stays active. Deleting page 1 then removes
    // "Gleis 1", so the next call asks for the page that is active already.
    pages.MovePage(2, 0);
    pages.DeletePage(1);
    pages.SetActivePageIndex(0);
    EXPECT_TRUE(userChanges.isEmpty());
    EXPECT_FALSE(allChanges.isEmpty());
    EXPECT_EQ(pages.ActivePageIndex(), 0);

    pages.show();
    ClickTab(1);
    EXPECT_EQ(userChanges, QList<int>{1});
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    ClickTab(1); // already active: no change
    EXPECT_EQ(userChanges, QList<int>{1});

    // Removing all pages takes away the active one too, but the user did not do it, so the list
    // stays as it was.
    pages.Clear();
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_EQ(userChanges, QList<int>{1});
}

TEST_F(Pages, MovedPagesKeepTheirGridsColoursAndTheActivePage) {
    StringGridView* first = pages.AddPage("Gleis 1");
    pages.AddPage("Vitrinenangabe");
    StringGridView* store = pages.AddPage("Zugspeicher");
    // The colour is set at index 2 and expected at index 3 after the moves: it belongs to the page
    // and not to the position.
    pages.SetTabColors(2, Qt::red, Qt::red);
    StringGridView* later = pages.AddPage("Gleis 2");
    pages.SetActivePageIndex(3);

    // New pages go before "Vitrinenangabe", which goes before "Zugspeicher".
    pages.MovePage(pages.IndexOfCaption("Vitrinenangabe"), pages.PageCount() - 1);
    // The index is looked up again because the first move shifted the pages: "Zugspeicher" was at
    // 2 and is now at 1. The active "Gleis 2" goes from 3 to 2 and then to 1.
    pages.MovePage(pages.IndexOfCaption("Zugspeicher"), pages.PageCount() - 1);
    EXPECT_EQ(Captions(), (QStringList{"Gleis 1", "Gleis 2", "Vitrinenangabe", "Zugspeicher"}));
    EXPECT_EQ(pages.GridView(0), first);
    EXPECT_EQ(pages.GridView(1), later);
    EXPECT_EQ(pages.GridView(3), store);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    EXPECT_EQ(pages.TabColor(3), QColor(Qt::red));
    EXPECT_EQ(pages.TabTextColor(3), QColor(Qt::red));
    EXPECT_FALSE(pages.TabColor(1).isValid());
    EXPECT_TRUE(userChanges.isEmpty());
}

TEST_F(Pages, DeletedPageLeavesAtOnceAndIsDestroyedWithItsGrid) {
    pages.AddPage("Gleis 1");
    StringGridView* doomed = pages.AddPage("Gleis 2");
    pages.AddPage("Zugspeicher");
    // A QPointer becomes null when its object is destroyed, so the three can be checked later
    // without touching freed memory.
    QPointer<StringGridView> view = doomed;
    QPointer<StringGrid> grid = doomed->Grid();
    QPointer<QWidget> page = pages.Page(1);

    pages.DeletePage(1);
    EXPECT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.IndexOfGrid(grid), -1);
    EXPECT_EQ(pages.IndexOfCaption("Gleis 2"), -1);
    // Objects handed to deleteLater wait for an event loop, which does not run here, so their
    // deletion is carried out by hand. The page must be gone from the control before that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(grid.isNull());
    EXPECT_TRUE(page.isNull());
}

TEST_F(Pages, ColouredTabShowsItsColourAndTheOthersDoNot) {
    pages.AddPage("Gleis 1");
    pages.AddPage("Zugspeicher");
    pages.SetTabColors(1, QColor(220, 0, 0), QColor(220, 0, 0));
    pages.show();
    QApplication::processEvents();
    const QImage image = pages.tabBar()->grab().toImage();
    // Counts pixels of exactly this colour; blended edges of letters do not count. QRect::bottom()
    // and right() still lie inside the rectangle, hence the <= in both loops.
    const auto count = [&](const QRect& rect) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += image.pixelColor(x, y) == QColor(220, 0, 0);
        return n;
    };
    EXPECT_GT(count(pages.tabBar()->tabRect(1)), 20);
    EXPECT_EQ(count(pages.tabBar()->tabRect(0)), 0);
}

TEST_F(Pages, RightClickOnATabNamesTheTab) {
    pages.AddPage("Gleis 1");
    pages.AddPage("Gleis 2");
    pages.show();
    QList<int> asked;
    QObject::connect(&pages, &PageControl::tabContextMenuRequested,
                     [&](int index, const QPoint&) { asked.append(index); });
    QTabBar* bar = pages.tabBar();
    const QPoint pos = bar->tabRect(1).center();
    // The event is sent on its own, without a mouse press before it. The tab under the position is
    // reported, here 1, although page 0 is active.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, bar->mapToGlobal(pos));
    QApplication::sendEvent(bar, &event);
    EXPECT_EQ(asked, QList<int>{1});
    EXPECT_EQ(pages.ActivePageIndex(), 0); // the right click changes no page
}

#pragma once

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>

namespace kvx {

class StringGrid;
class StringGridView;

// Tab pages made at run time, each with one grid filling it.
//
// Page changes made by the program (adding, moving, deleting pages, setting
// the active page) never send userPageChanged; only a change by the user
// (a click on a tab, Ctrl+Tab, the arrow keys on the tabs) does.
// activePageChanged follows every change.
//
// Captions are shown as they are ("&" is no accelerator). A coloured tab is
// drawn in a light tint of its colour with a bar of the full colour along
// its lower edge, so the caption stays readable in any text colour.
class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);
    ~PageControl() override;

    // A new last page with its grid; the caption is the page's name.
    StringGridView* AddPage(const QString& caption);

    int PageCount() const { return count(); }
    QWidget* Page(int index) const { return widget(index); }
    StringGridView* GridView(int index) const;
    StringGrid* Grid(int index) const;
    StringGrid* ActiveGrid() const;
    int IndexOfGrid(const StringGrid* grid) const;
    int IndexOfCaption(const QString& caption) const; // first exact match, -1 when none

    QString Caption(int index) const;
    void SetCaption(int index, const QString& caption);

    // Invalid colours give the normal look.
    void SetTabColors(int index, const QColor& tab, const QColor& text);
    QColor TabColor(int index) const;
    QColor TabTextColor(int index) const;

    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index);
    // The page at `from` goes to `to`; the active page stays active.
    void MovePage(int from, int to);
    // The page leaves the control at once; it and its grid are destroyed when
    // the event loop comes back, so a grid's own handler may delete its page.
    void DeletePage(int index);
    void Clear(); // every page, from the last to the first

    // The menu shown on a right click on a tab (not owned).
    void SetTabContextMenu(QMenu* menu);

Q_SIGNALS:
    void pageCreated(int index, kvx::StringGridView* view);
    void userPageChanged(int index);
    void activePageChanged(int index);
    // Before the tab menu opens; index is the tab under the mouse or -1.
    void tabContextMenuRequested(int index, const QPoint& globalPos);

private:
    class Guard;

    int programmatic_ = 0;
    QPointer<QMenu> tabMenu_;
};

} // namespace kvx

/*
 * Manages tab pages that each hold one grid view, and tells page changes made through its own
 * methods from those of the user. Methods that may change the current page hold a Guard, which
 * raises programmatic_ for their duration; the currentChanged handler sends userPageChanged only
 * while that count is zero. Captions live unescaped in TabSheet and tab colours in the tab data,
 * where PageTabBar reads them when it paints.
 */
#include "platform/PageControl.h"

#include "platform/StringGrid.h"
#include "platform/StringGridView.h"

#include <QMenu>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>

namespace kvx {

namespace {

// One page: the grid fills it; the caption is kept as given.
class TabSheet : public QWidget {
public:
    TabSheet(const QString& caption, QWidget* parent) : QWidget(parent), caption(caption) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new StringGridView(this);
        layout->addWidget(view);
    }

    // The tab itself carries the text with each "&" doubled, so lookups by caption compare this
    // copy.
    QString caption;
    StringGridView* view = nullptr;
};

// Tabs with a colour of their own.
class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // Replaces the painting of the base class. The order matters: the shape first, the colour over
    // it, and the label last so that the tint does not cover it.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            const QColor color = tabData(i).value<QColor>();
            if (color.isValid()) {
                const QColor base = palette().color(QPalette::Window);
                // 65 parts window colour to 35 parts tab colour: pure red on a window grey of 240
                // gives about (245, 156, 156).
                const QColor tint = QColor::fromRgbF(base.redF() * 0.65f + color.redF() * 0.35f,
                                                     base.greenF() * 0.65f + color.greenF() * 0.35f,
                                                     base.blueF() * 0.65f + color.blueF() * 0.35f);
                const QRect area = option.rect.adjusted(2, 2, -2, -1);
                painter.fillRect(area, tint);
                // QRect::bottom() is the last row inside, so a bottom of 29 puts the bar on rows
                // 27 to 29.
                painter.fillRect(QRect(area.left(), area.bottom() - 2, area.width(), 3), color);
            }
            painter.drawControl(QStyle::CE_TabBarTabLabel, option);
        }
    }
};

QString escapedCaption(QString caption) {
    return caption.replace(u'&', QLatin1String("&&"));
}

} // namespace

// A count and not a flag, because guards nest: Clear holds one while each DeletePage takes
// another, and the end of the inner one must not end the outer.
class PageControl::Guard {
public:
    explicit Guard(PageControl* control) : control_(control) { ++control_->programmatic_; }
    ~Guard() { --control_->programmatic_; }

private:
    PageControl* control_;
};

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    // Has to come before the connection to tabBar() below and before pages are added, since both
    // use the bar that is in place then.
    setTabBar(new PageTabBar(this));
    tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        Q_EMIT activePageChanged(index);
        if (programmatic_ == 0)
            Q_EMIT userPageChanged(index);
    });
    connect(tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QPoint global = tabBar()->mapToGlobal(pos);
        Q_EMIT tabContextMenuRequested(tabBar()->tabAt(pos), global);
        // Read after the signal, so a handler can fill or replace the menu first. The QPointer is
        // null once the menu has been destroyed.
        if (tabMenu_)
            tabMenu_->popup(global);
    });
}

PageControl::~PageControl() = default;

StringGridView* PageControl::AddPage(const QString& caption) {
    // The first page becomes current inside addTab, so activePageChanged comes before pageCreated.
    // The guard also covers page changes made by handlers of pageCreated.
    Guard guard(this);
    auto* sheet = new TabSheet(caption, this);
    const int index = addTab(sheet, escapedCaption(caption));
    Q_EMIT pageCreated(index, sheet->view);
    return sheet->view;
}

StringGridView* PageControl::GridView(int index) const {
    const auto* sheet = dynamic_cast<TabSheet*>(widget(index));
    return sheet ? sheet->view : nullptr;
}

StringGrid* PageControl::Grid(int index) const {
    const StringGridView* view = GridView(index);
    return view ? view->Grid() : nullptr;
}

StringGrid* PageControl::ActiveGrid() const {
    return Grid(currentIndex());
}

int PageControl::IndexOfGrid(const StringGrid* grid) const {
    // Without this, a page that has no grid would match a null pointer.
    if (grid == nullptr)
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (Grid(i) == grid)
            return i;
    }
    return -1;
}

int PageControl::IndexOfCaption(const QString& caption) const {
    for (int i = 0; i < count(); ++i) {
        if (Caption(i) == caption)
            return i;
    }
    return -1;
}

QString PageControl::Caption(int index) const {
    const auto* sheet = dynamic_cast<TabSheet*>(widget(index));
    if (sheet)
        return sheet->caption;
    return index >= 0 && index < count() ? tabBar()->tabText(index) : QString();
}

void PageControl::SetCaption(int index, const QString& caption) {
    if (index < 0 || index >= count())
        return;
    if (auto* sheet = dynamic_cast<TabSheet*>(widget(index)))
        sheet->caption = caption;
    setTabText(index, escapedCaption(caption));
}

void PageControl::SetTabColors(int index, const QColor& tab, const QColor& text) {
    if (index < 0 || index >= count())
        return;
    // The colour rides with the tab when pages move.
    tabBar()->setTabData(index, tab);
    tabBar()->setTabTextColor(index, text);
    // The stored colour is only read while painting, so a repaint has to be requested.
    tabBar()->update();
}

QColor PageControl::TabColor(int index) const {
    return tabBar()->tabData(index).value<QColor>();
}

QColor PageControl::TabTextColor(int index) const {
    return tabBar()->tabTextColor(index);
}

void PageControl::SetActivePageIndex(int index) {
    Guard guard(this);
    setCurrentIndex(index);
}

void PageControl::MovePage(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    Guard guard(this);
    tabBar()->moveTab(from, to);
}

void PageControl::DeletePage(int index) {
    if (index < 0 || index >= count())
        return;
    Guard guard(this);
    QWidget* page = widget(index);
    // Only takes the page out of the control. It must outlive this call because one of its own
    // handlers may be running, hence deleteLater.
    removeTab(index);
    page->hide();
    page->deleteLater();
}

void PageControl::Clear() {
    Guard guard(this);
    // Going backwards keeps the indexes still to be deleted unchanged.
    for (int i = count() - 1; i >= 0; --i)
        DeletePage(i);
}

void PageControl::SetTabContextMenu(QMenu* menu) {
    tabMenu_ = menu;
}

} // namespace kvx

/*
 * Shows a StringGrid and turns mouse and keyboard input into changes of its selection, current
 * cell, sizes and texts. Input handlers write to the grid, and its signals come back through
 * ConnectGrid, which repaints the touched cells or marks the cached column and row positions
 * stale. EnsureGeometry rebuilds those positions on demand, and painting, hit testing and
 * scrolling all read them. Frozen columns and rows split the viewport into four parts, so
 * coordinates are asked for with a flag telling whether the part scrolls; the scroll bars count
 * columns and rows, not pixels. Parsed and measured texts are cached as layouts, shared by
 * painting and hints. One line editor laid over a cell does the editing and writes back when it is
 * committed.
 */
#include "platform/StringGridView.h"

#include "platform/MiniHtml.h"
#include "platform/PictureCache.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace kvx {

namespace {

const QColor kWindowColor(Qt::white);
const QColor kFixedColor(235, 238, 243);
const QColor kLineColor(208, 212, 218);
const QColor kFixedLineColor(170, 176, 186);
// Painted over the finished cell, so the alpha of 80 out of 255 lets text and background show
// through.
const QColor kSelectionColor(51, 153, 255, 80);
const QColor kEmptyAreaColor(246, 247, 249);
// Pixels kept free to the left and right of a text; the hint test in viewportEvent counts the same
// padding.
constexpr int kTextPadding = 2;
// Pixels on either side of a column's or row's edge that take hold of it for resizing.
constexpr int kBorderGrip = 3;
// The layout cache is emptied as a whole when it reaches this many entries.
constexpr int kMaxLayouts = 8192;

} // namespace

// A font with its measures, so that laying out a text need not ask the font system again for each
// run.
struct StringGridView::FontInfo {
    QFont font;
    qreal ascent = 0;
    qreal descent = 0;
    std::shared_ptr<QFontMetricsF> metrics;
};

// Fonts of cell texts, made once per face, size and weight.
const StringGridView::FontInfo& StringGridView::CellFont(const QString& face, qreal pointSize,
                                                         bool bold) const {
    // Face, size and weight together identify the font: a bold 10 point Arial becomes "Arial|10b".
    // A further property of the font has to enter the key too, or two different fonts would share
    // one entry.
    const QString key = face + u'|' + QString::number(pointSize) + (bold ? u'b' : u'n');
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        auto info = std::make_shared<FontInfo>();
        info->font = QFont(face);
        // A font set in pixels reports a point size of -1, and setPointSizeF accepts only sizes
        // above 0, so 8 points stand in.
        info->font.setPointSizeF(pointSize > 0 ? pointSize : 8);
        info->font.setBold(bold);
        info->metrics = std::make_shared<QFontMetricsF>(info->font);
        info->ascent = info->metrics->ascent();
        info->descent = info->metrics->descent();
        it = fonts_.insert(key, info);
    }
    // The info lives behind a shared pointer, so the reference stays good when later insertions
    // rearrange the table. LayoutOf relies on this: it holds the base font while it asks for
    // others.
    return **it;
}

// A text broken into lines and runs with all sizes measured, in pixels and without a position.
// Cells of different places, alignments and backgrounds can therefore share one layout.
struct StringGridView::Layout {
    struct Run {
        QFont font;
        QColor color;
        QColor background;
        QString text;
        qreal width = 0;
    };
    // The ascent and descent are the largest among the line's runs, so runs of different sizes
    // stand on one baseline.
    struct Line {
        std::vector<Run> runs;
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };
    std::vector<Line> lines;
    // Width of the widest line; the height below is the sum of all line heights.
    qreal width = 0;
    qreal height = 0;
    QString backgroundFile;
    // The text as a reader sees it, without markup, for the hint.
    QString visibleText;
};

// One of the four parts of the viewport with the cells it may show. The end column and row are
// exclusive, so a part without cells has first equal to end.
struct StringGridView::Region {
    QRect area;
    int firstCol = 0;
    int endCol = 0;
    int firstRow = 0;
    int endRow = 0;
    // Tells ColX and RowY whether to count from the viewport's edge or from the first scrolled
    // column or row.
    bool colScrolled = false;
    bool rowScrolled = false;
};

StringGridView::StringGridView(QWidget* parent) : QAbstractScrollArea(parent), grid_(new StringGrid(this)) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt then does not clear the viewport before painting, so paintEvent has to fill every pixel
    // it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // One step of a scroll bar is one whole column or row, whatever its size.
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    ConnectGrid();
    GeometryChanged();
}

StringGridView::~StringGridView() = default;

void StringGridView::ConnectGrid() {
    // Both corners belong to the change, and a QRect made from two points includes both: a change
    // of one cell gives a rectangle of width and height 1.
    connect(grid_, &StringGrid::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                UpdateCells(QRect(QPoint(topLeft.column(), topLeft.row()),
                                  QPoint(bottomRight.column(), bottomRight.row())));
            });
    // Anything that can move a cell on the screen ends here: the positions behind the changed
    // column or row all shift, so they are rebuilt rather than patched.
    const auto geometry = [this] { GeometryChanged(); };
    connect(grid_, &StringGrid::rowsInserted, this, geometry);
    connect(grid_, &StringGrid::rowsRemoved, this, geometry);
    connect(grid_, &StringGrid::rowsMoved, this, geometry);
    connect(grid_, &StringGrid::columnsInserted, this, geometry);
    connect(grid_, &StringGrid::columnsRemoved, this, geometry);
    connect(grid_, &StringGrid::modelReset, this, geometry);
    connect(grid_, &StringGrid::layoutChanged, this, geometry);
    connect(grid_, &StringGrid::colWidthChanged, this, geometry);
    connect(grid_, &StringGrid::rowHeightChanged, this, geometry);
    connect(grid_, &StringGrid::fixedChanged, this, geometry);
    // The signal does not say what was selected before, so the view keeps the rectangles it last
    // showed and repaints those first.
    connect(grid_, &StringGrid::selectionChanged, this, [this] {
        // Only the rows of the old and of the new selection change their look.
        for (const QRect& r : std::as_const(shownSelection_))
            UpdateRowBand(r.top(), r.bottom());
        shownSelection_ = grid_->Selection();
        for (const QRect& r : std::as_const(shownSelection_))
            UpdateRowBand(r.top(), r.bottom());
    });
}

// ---------------------------------------------------------------- options

void StringGridView::SetRowSelect(bool on) {
    // Nothing is repainted: the switch only decides what later clicks, drags and keys select.
    rowSelect_ = on;
}

// Hides or shows the marking only; the grid keeps its selection either way.
void StringGridView::SetShowSelection(bool on) {
    showSelection_ = on;
    viewport()->update();
}

void StringGridView::SetStretchLastColumn(bool on) {
    stretchLast_ = on;
    GeometryChanged();
}

void StringGridView::SetLargeTextHints(bool on) {
    largeTextHints_ = on;
}

void StringGridView::SetUserSizing(bool rows, bool cols) {
    sizeRows_ = rows;
    sizeCols_ = cols;
}

// The function is asked each time an edit is about to start. Without one no cell can be edited.
void StringGridView::SetCanEditCell(std::function<bool(int col, int row)> canEdit) {
    canEdit_ = std::move(canEdit);
}

void StringGridView::SetContextMenu(QMenu* menu) {
    contextMenu_ = menu;
}

// ---------------------------------------------------------------- geometry

void StringGridView::GeometryChanged() {
    // Comes before the early return, as the positions are stale from this change on, even when the
    // scroll bars are already due for an update.
    geometryValid_ = false;
    viewport()->update();
    if (scrollBarsPending_)
        return;
    // Many rows are often added one after the other; the scroll bars follow
    // once, when the event loop comes back.
    scrollBarsPending_ = true;
    // The view is the context of the queued call, so Qt drops the call if the view is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // SetTopLeft, ScrollToCell or a resize may have updated the scroll bars in the
            // meantime and cleared the flag; the queued call then has nothing left to do.
            if (scrollBarsPending_)
                UpdateScrollBars();
        },
        Qt::QueuedConnection);
}

// Builds running sums with one entry more than there are columns or rows. Widths of 64, 64 and 30
// give 0, 64, 128, 158: column c spans from entry c up to, but not including, entry c + 1, and the
// last entry is the full width. Callers must come here before reading colPos_ or rowPos_.
void StringGridView::EnsureGeometry() const {
    if (geometryValid_)
        return;
    const int cols = grid_->ColCount();
    const int rows = grid_->RowCount();
    colPos_.assign(cols + 1, 0);
    for (int c = 0; c < cols; ++c)
        colPos_[c + 1] = colPos_[c] + grid_->ColWidth(c);
    rowPos_.assign(rows + 1, 0);
    for (int r = 0; r < rows; ++r)
        rowPos_[r + 1] = rowPos_[r] + grid_->RowHeight(r);
    geometryValid_ = true;
}

// The stored fixed count may exceed the grid; the smaller number keeps lookups in colPos_ within
// its entries. FrozenRows does the same for rows.
int StringGridView::FrozenCols() const {
    return std::min(grid_->FixedCols(), grid_->ColCount());
}

int StringGridView::FrozenRows() const {
    return std::min(grid_->FixedRows(), grid_->RowCount());
}

int StringGridView::FrozenWidth() const {
    EnsureGeometry();
    return colPos_[FrozenCols()];
}

int StringGridView::FrozenHeight() const {
    EnsureGeometry();
    return rowPos_[FrozenRows()];
}

// Sets each range so that the last scroll position shows the grid's end without empty space beyond
// it, as far as whole rows allow.
void StringGridView::UpdateScrollBars() {
    scrollBarsPending_ = false;
    EnsureGeometry();
    const int cols = grid_->ColCount();
    const int rows = grid_->RowCount();
    const int fc = FrozenCols();
    const int fr = FrozenRows();

    // The last top row that still shows the grid's end at the bottom edge.
    const int availableHeight = viewport()->height() - FrozenHeight();
    // Walks up from the last row while the rows from there to the end still fit. With 10 rows of
    // 24 pixels, none frozen and 100 pixels of room, rows 6 to 9 take 96 and row 5 would make it
    // 120, so the last top row is 6 and the bar runs from 0 to 6.
    int top = rows - 1;
    while (top > fr && rowPos_[rows] - rowPos_[top - 1] <= availableHeight)
        --top;
    if (rows > fr && rowPos_[rows] - rowPos_[fr] <= availableHeight)
        top = fr;
    const int vMax = std::max(0, top - fr);
    // Set before the page step is counted: a smaller range pulls the bar's value back, and TopRow
    // must already see the new value.
    verticalScrollBar()->setRange(0, vMax);
    int visibleRows = 0;
    for (int r = std::max(fr, TopRow()); r < rows && rowPos_[r + 1] - rowPos_[TopRow()] <= availableHeight;
         ++r)
        ++visibleRows;
    // Only rows wholly visible count, so paging down brings a cut-off row to the top instead of
    // skipping it. At least 1, or a row taller than the view would stop paging.
    verticalScrollBar()->setPageStep(std::max(1, visibleRows));

    const int availableWidth = viewport()->width() - FrozenWidth();
    int left = cols - 1;
    while (left > fc && colPos_[cols] - colPos_[left - 1] <= availableWidth)
        --left;
    if (cols > fc && colPos_[cols] - colPos_[fc] <= availableWidth)
        left = fc;
    const int hMax = std::max(0, left - fc);
    horizontalScrollBar()->setRange(0, hMax);
    int visibleCols = 0;
    for (int c = std::max(fc, LeftCol()); c < cols && colPos_[c + 1] - colPos_[LeftCol()] <= availableWidth;
         ++c)
        ++visibleCols;
    horizontalScrollBar()->setPageStep(std::max(1, visibleCols));
}

// The first row and column of the scrolled part; the grid's row (column)
// count when every row (column) is frozen.
int StringGridView::TopRow() const {
    // The bar's value counts from the first row that is not frozen. With 2 frozen rows and a value
    // of 5 the first scrolled row is 7.
    return std::min(FrozenRows() + verticalScrollBar()->value(), grid_->RowCount());
}

int StringGridView::LeftCol() const {
    return std::min(FrozenCols() + horizontalScrollBar()->value(), grid_->ColCount());
}

void StringGridView::SetTopLeft(int col, int row) {
    // A pending update would leave the old range in place, and setValue would cut the new position
    // down to it, for instance right after rows were added.
    UpdateScrollBars();
    // A frozen row is on screen already, so a target among them leaves this direction as it is.
    // Near the end of the grid the bar stops at its maximum, and the wanted row then stands below
    // the top.
    if (row >= FrozenRows())
        verticalScrollBar()->setValue(row - FrozenRows());
    if (col >= FrozenCols())
        horizontalScrollBar()->setValue(col - FrozenCols());
}

// Scrolls no farther than needed to show the cell whole; a frozen column or row needs no scrolling
// in its direction.
void StringGridView::ScrollToCell(int col, int row) {
    UpdateScrollBars();
    EnsureGeometry();
    const int fr = FrozenRows();
    const int fc = FrozenCols();
    if (row >= fr && row < grid_->RowCount()) {
        const int available = viewport()->height() - FrozenHeight();
        int top = TopRow();
        if (row < top)
            top = row;
        // Moves the top down until the row's bottom edge fits. With rows of 24 pixels, 100 of room
        // and the top at 0, row 5 needs 144, then 120, then 96, so the top becomes 2. A row taller
        // than the room ends at the top itself.
        while (top < row && rowPos_[row + 1] - rowPos_[top] > available)
            ++top;
        verticalScrollBar()->setValue(top - fr);
    }
    if (col >= fc && col < grid_->ColCount()) {
        const int available = viewport()->width() - FrozenWidth();
        int left = LeftCol();
        if (col < left)
            left = col;
        while (left < col && colPos_[col + 1] - colPos_[left] > available)
            ++left;
        horizontalScrollBar()->setValue(left - fc);
    }
}

// The viewport x of a column's left edge. In the scrolled part a column before LeftCol gets an x
// left of that part, even a negative one; blocks that start out of sight depend on this to be
// placed correctly.
int StringGridView::ColX(int col, bool scrolled) const {
    EnsureGeometry();
    if (!scrolled)
        return colPos_[col];
    return FrozenWidth() + colPos_[col] - colPos_[LeftCol()];
}

int StringGridView::RowY(int row, bool scrolled) const {
    EnsureGeometry();
    if (!scrolled)
        return rowPos_[row];
    return FrozenHeight() + rowPos_[row] - rowPos_[TopRow()];
}

// A span reaching past the last column is cut at the grid's edge, so that the end stays a valid
// entry of colPos_.
int StringGridView::SpanWidth(int col, int cols) const {
    EnsureGeometry();
    const int end = std::min(col + cols, grid_->ColCount());
    return colPos_[end] - colPos_[col];
}

int StringGridView::SpanHeight(int row, int rows) const {
    EnsureGeometry();
    const int end = std::min(row + rows, grid_->RowCount());
    return rowPos_[end] - rowPos_[row];
}

// The column and row have to be the base of the block, as the size counts from there. The caller
// chooses the part: the same block gets another place in the frozen part than in the scrolled one.
QRect StringGridView::BlockRect(int col, int row, bool colScrolled, bool rowScrolled) const {
    const QRect block = grid_->MergedRect(col, row);
    QRect rect(ColX(col, colScrolled), RowY(row, rowScrolled), SpanWidth(col, block.width()),
               SpanHeight(row, block.height()));
    // The last column, or a block that reaches it, is drawn out to the viewport's right edge when
    // the columns end before it.
    if (stretchLast_ && col + block.width() >= grid_->ColCount() && rect.right() < viewport()->width() - 1)
        rect.setRight(viewport()->width() - 1);
    return rect;
}

QRect StringGridView::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= grid_->ColCount() || row >= grid_->RowCount())
        return {};
    // A covered cell has no rectangle of its own and gives that of its whole block.
    const QPoint base = grid_->BaseCell(col, row);
    return BlockRect(base.x(), base.y(), base.x() >= FrozenCols(), base.y() >= FrozenRows());
}

// Finds the column at a viewport x, or -1 when there is none there. RowAtY does the same for rows,
// but without a stretched last one.
int StringGridView::ColumnAtX(int x) const {
    EnsureGeometry();
    const int cols = grid_->ColCount();
    const int fc = FrozenCols();
    if (x < 0)
        return -1;
    if (x < FrozenWidth()) {
        // The first position greater than x belongs to the column after the one hit. With
        // positions 0, 64, 64, 128 an x of 64 finds 128 at index 3 and gives column 2: column 1
        // has no width and is passed over.
        const auto it = std::upper_bound(colPos_.begin(), colPos_.begin() + fc + 1, x);
        return static_cast<int>(it - colPos_.begin()) - 1;
    }
    // Turns the viewport x into a position within the whole grid, undoing what ColX adds for the
    // scrolled part.
    const int content = x - FrozenWidth() + colPos_[LeftCol()];
    if (content >= colPos_[cols])
        return stretchLast_ ? cols - 1 : -1;
    const auto it = std::upper_bound(colPos_.begin() + LeftCol(), colPos_.end(), content);
    return static_cast<int>(it - colPos_.begin()) - 1;
}

int StringGridView::RowAtY(int y) const {
    EnsureGeometry();
    const int rows = grid_->RowCount();
    const int fr = FrozenRows();
    if (y < 0)
        return -1;
    if (y < FrozenHeight()) {
        const auto it = std::upper_bound(rowPos_.begin(), rowPos_.begin() + fr + 1, y);
        return static_cast<int>(it - rowPos_.begin()) - 1;
    }
    const int content = y - FrozenHeight() + rowPos_[TopRow()];
    if (content >= rowPos_[rows])
        return -1;
    const auto it = std::upper_bound(rowPos_.begin() + TopRow(), rowPos_.end(), content);
    return static_cast<int>(it - rowPos_.begin()) - 1;
}

QPoint StringGridView::CellAt(const QPoint& pos) const {
    return {ColumnAtX(pos.x()), RowAtY(pos.y())};
}

void StringGridView::UpdateCells(const QRect& changed) {
    // Cutting the change to the grid keeps the lookups in range; a selection shown earlier may
    // name rows that are gone by now.
    const QRect cells = changed.intersected(QRect(0, 0, grid_->ColCount(), grid_->RowCount()));
    if (cells.isEmpty())
        return;
    EnsureGeometry();
    const int fc = FrozenCols();
    const int fr = FrozenRows();
    const QRect view = viewport()->rect();
    // A block may stand in the frozen and in the scrolled part at once.
    for (const bool colScrolled : {false, true}) {
        // The scrolled part is touched when the cells reach past the frozen columns, the frozen
        // part when they begin within them. With 2 frozen columns, cells in columns 1 to 3 pass
        // both tests and are updated in both parts.
        if (colScrolled ? cells.right() < fc : cells.left() >= fc)
            continue;
        for (const bool rowScrolled : {false, true}) {
            if (rowScrolled ? cells.bottom() < fr : cells.top() >= fr)
                continue;
            const int left = ColX(cells.left(), colScrolled);
            const int top = RowY(cells.top(), rowScrolled);
            QRect rect(left, top, SpanWidth(cells.left(), cells.width()),
                       SpanHeight(cells.top(), cells.height()));
            if (stretchLast_ && cells.right() >= grid_->ColCount() - 1)
                rect.setRight(view.right());
            rect = rect.intersected(view);
            if (!rect.isEmpty())
                viewport()->update(rect);
        }
    }
}

void StringGridView::UpdateRowBand(int top, int bottom) {
    UpdateCells(QRect(QPoint(0, top), QPoint(grid_->ColCount() - 1, bottom)));
}

void StringGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Done at once and not queued, because the size of the viewport decides how many rows and
    // columns fit, and the editor is placed with the result.
    UpdateScrollBars();
    // One pixel less at the right and bottom leaves the cell's grid lines visible beside the
    // editor.
    if (editing_)
        editor_->setGeometry(CellRect(editCol_, editRow_).adjusted(0, 0, -1, -1));
}

void StringGridView::scrollContentsBy(int, int) {
    // The whole viewport is repainted: the distances passed in count columns and rows, not pixels,
    // and the frozen parts must not move along.
    viewport()->update();
    if (editing_)
        editor_->setGeometry(CellRect(editCol_, editRow_).adjusted(0, 0, -1, -1));
    Q_EMIT topLeftChanged(LeftCol(), TopRow());
}

// ---------------------------------------------------------------- painting

std::shared_ptr<const StringGridView::Layout> StringGridView::LayoutOf(const QString& text,
                                                                       const CellStyle& style) const {
    // An empty text has no layout; callers take null as nothing to draw.
    if (text.isEmpty())
        return nullptr;
    const QFont defaultFont = grid_->DefaultFont();
    HtmlRun base;
    base.face = style.fontName.isEmpty() ? defaultFont.family() : style.fontName;
    base.pointSize = style.fontSize > 0 ? style.fontSize : defaultFont.pointSizeF();
    base.bold = style.bold || defaultFont.bold();
    base.color = style.fontColor.isValid() ? style.fontColor : QColor(Qt::black);

    // The key holds everything that changes the result: text, face, size, weight and colour, since
    // runs may take over the base look. The separator keeps text and face apart. Background and
    // alignment are left out because they do not affect the layout, so cells that differ only in
    // them share it.
    QString key = text;
    key += u'\x1f';
    key += base.face;
    key += u'\x1f';
    key += QString::number(base.pointSize);
    key += base.bold ? u'b' : u'n';
    key += base.color.name(QColor::HexArgb);
    if (const auto it = layouts_.constFind(key); it != layouts_.constEnd())
        return *it;

    const HtmlText html = MiniHtml::IsHtml(text) ? MiniHtml::Parse(text, base) : MiniHtml::Plain(text, base);
    auto layout = std::make_shared<Layout>();
    layout->backgroundFile = html.backgroundFile;
    layout->visibleText = MiniHtml::VisibleText(html);
    const FontInfo& baseFont = CellFont(base.face, base.pointSize, base.bold);
    for (const HtmlLine& htmlLine : html.lines) {
        Layout::Line line;
        for (const HtmlRun& htmlRun : htmlLine) {
            const FontInfo& font = CellFont(htmlRun.face, htmlRun.pointSize, htmlRun.bold);
            Layout::Run run{font.font, htmlRun.color, htmlRun.background, htmlRun.text,
                            font.metrics->horizontalAdvance(htmlRun.text)};
            line.width += run.width;
            line.ascent = std::max(line.ascent, font.ascent);
            line.descent = std::max(line.descent, font.descent);
            line.runs.push_back(std::move(run));
        }
        // An empty line has no run to give it a height, so it takes that of the cell's own font
        // and still keeps its room.
        if (line.runs.empty()) {
            line.ascent = baseFont.ascent;
            line.descent = baseFont.descent;
        }
        layout->width = std::max(layout->width, line.width);
        layout->height += line.ascent + line.descent;
        layout->lines.push_back(std::move(line));
    }
    // A layout handed out earlier survives the clearing, because its holder shares ownership of
    // it.
    if (layouts_.size() >= kMaxLayouts)
        layouts_.clear();
    layouts_.insert(key, layout);
    return layout;
}

void StringGridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    EnsureGeometry();
    const QRect view = viewport()->rect();
    // The area beyond the last column and row is covered by no region and keeps this colour.
    painter.fillRect(event->rect(), kEmptyAreaColor);

    const int cols = grid_->ColCount();
    const int rows = grid_->RowCount();
    const int fc = FrozenCols();
    const int fr = FrozenRows();
    const int fw = FrozenWidth();
    const int fh = FrozenHeight();

    // The corner frozen both ways, the frozen rows, the frozen columns and the part that scrolls
    // both ways. Without frozen rows or columns the parts belonging to them are empty and are
    // skipped below.
    const Region regions[] = {
        {QRect(0, 0, fw, fh), 0, fc, 0, fr, false, false},
        {QRect(fw, 0, view.width() - fw, fh), LeftCol(), cols, 0, fr, true, false},
        {QRect(0, fh, fw, view.height() - fh), 0, fc, TopRow(), rows, false, true},
        {QRect(fw, fh, view.width() - fw, view.height() - fh), LeftCol(), cols, TopRow(), rows, true, true},
    };
    for (const Region& region : regions) {
        const QRect clip = region.area.intersected(event->rect());
        if (clip.isEmpty() || region.firstCol >= region.endCol || region.firstRow >= region.endRow)
            continue;
        PaintRegion(painter, clip, region);
    }
}

void StringGridView::PaintRegion(QPainter& painter, const QRect& clip, const Region& region) {
    // The first row and column that reach into the clip.
    int firstRow = region.firstRow;
    while (firstRow < region.endRow &&
           RowY(firstRow, region.rowScrolled) + grid_->RowHeight(firstRow) <= clip.top())
        ++firstRow;
    int firstCol = region.firstCol;
    // A stretched last column reaches farther than its stored width, so that width must not rule
    // it out.
    while (firstCol < region.endCol &&
           ColX(firstCol, region.colScrolled) + grid_->ColWidth(firstCol) <= clip.left() &&
           !(stretchLast_ && firstCol == grid_->ColCount() - 1))
        ++firstCol;

    painter.save();
    // Keeps blocks and cells that begin before this region from painting over the frozen parts.
    painter.setClipRect(clip);
    for (int row = firstRow; row < region.endRow; ++row) {
        if (RowY(row, region.rowScrolled) > clip.bottom())
            break;
        for (int col = firstCol; col < region.endCol; ++col) {
            if (ColX(col, region.colScrolled) > clip.right())
                break;
            const GridCell& cell = grid_->CellAt(col, row);
            int baseCol = col;
            int baseRow = row;
            if (cell.IsCovered()) {
                const QPoint base = grid_->BaseCell(col, row);
                baseCol = base.x();
                baseRow = base.y();
                // A block is drawn once, from the first of its cells met here.
                if (col != std::max(baseCol, firstCol) || row != std::max(baseRow, firstRow))
                    continue;
            }
            // The rectangle starts at the base even when that is out of sight, so text and picture
            // stay placed within the whole block, and the clip cuts off the rest.
            const QRect rect = BlockRect(baseCol, baseRow, region.colScrolled, region.rowScrolled);
            PaintCell(painter, rect, baseCol, baseRow,
                      cell.IsCovered() ? grid_->CellAt(baseCol, baseRow) : cell);
        }
    }
    painter.restore();
}

// Paints from bottom to top: background, the text's own background picture, the cell's picture,
// text, grid lines and selection. The column and row are those of the base cell, and the cell is
// the base's too.
void StringGridView::PaintCell(QPainter& painter, const QRect& rect, int col, int row, const GridCell& cell) {
    const CellStyle& style = grid_->StyleOf(cell);
    const bool fixed = col < FrozenCols() || row < FrozenRows();
    // Leaves the last pixel column and row of the cell to the grid lines.
    const QRect inner = rect.adjusted(0, 0, -1, -1);

    const QColor background =
        style.background.isValid() ? style.background : (fixed ? kFixedColor : kWindowColor);
    if (style.hatch) {
        // The pattern brush paints only its lines, so the gaps need the white ground first.
        painter.fillRect(inner, kWindowColor);
        painter.fillRect(inner, QBrush(background, Qt::VerPattern));
    } else {
        painter.fillRect(inner, background);
    }

    const auto layout = LayoutOf(grid_->TextOf(cell), style);
    if (layout && !layout->backgroundFile.isEmpty()) {
        const QImage image = PictureCache::Load(layout->backgroundFile);
        if (!image.isNull())
            painter.drawImage(inner, image);
    }

    const CellPicture* cellPicture = grid_->Picture(col, row);
    if (cellPicture && !cellPicture->image.isNull()) {
        const CellPicture& picture = *cellPicture;
        const QImage image = picture.transparent ? PictureCache::Transparent(picture.image) : picture.image;
        // The margin counts on all four sides, for a stretched picture as well as for one placed
        // by its alignment.
        const QRect target = inner.adjusted(picture.margin, picture.margin, -picture.margin, -picture.margin);
        if (picture.stretch)
            painter.drawImage(target, image);
        else
            painter.drawImage(QStyle::alignedRect(Qt::LeftToRight, picture.alignment, image.size(), target),
                              image);
    }

    if (layout && !layout->lines.empty()) {
        const Qt::Alignment alignment = style.alignment ? style.alignment : grid_->DefaultAlignment();
        const QRectF area = QRectF(inner).adjusted(kTextPadding, 1, -kTextPadding, -1);
        qreal y = area.top();
        if (alignment & Qt::AlignVCenter)
            y = area.top() + (area.height() - layout->height) / 2;
        else if (alignment & Qt::AlignBottom)
            y = area.bottom() - layout->height;
        // A text taller than the cell starts at the top and loses its end, instead of being cut at
        // both ends when centred or at its start when aligned to the bottom.
        y = std::max(y, area.top());
        const bool clipText = layout->width > area.width() || layout->height > area.height();
        if (clipText) {
            painter.save();
            // Intersecting keeps the region's clip in force; replacing it would let the text of a
            // half-hidden cell run into the frozen part.
            painter.setClipRect(inner, Qt::IntersectClip);
        }
        for (const Layout::Line& line : layout->lines) {
            // Each line is aligned by its own width. A line wider than the cell is not moved back
            // in: centred it loses both ends, aligned to the right it loses its beginning.
            qreal x = area.left();
            if (alignment & Qt::AlignHCenter)
                x = area.left() + (area.width() - line.width) / 2;
            else if (alignment & Qt::AlignRight)
                x = area.right() - line.width;
            const qreal lineHeight = line.ascent + line.descent;
            for (const Layout::Run& run : line.runs) {
                if (run.background.isValid())
                    painter.fillRect(QRectF(x, y, run.width, lineHeight), run.background);
                painter.setFont(run.font);
                painter.setPen(run.color);
                // This form of drawText takes the baseline, hence the line's ascent and not the
                // run's: small and large runs of one line stand level.
                painter.drawText(QPointF(x, y + line.ascent), run.text);
                x += run.width;
            }
            y += lineHeight;
        }
        if (clipText)
            painter.restore();
    }

    painter.setPen(fixed ? kFixedLineColor : kLineColor);
    // Only the right and bottom edges are drawn; the lines at the left and top belong to the
    // neighbouring cells.
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());

    if (showSelection_ && BlockSelected(grid_->MergedRect(col, row)))
        painter.fillRect(inner, kSelectionColor);
}

// ---------------------------------------------------------------- selection

bool StringGridView::BlockSelected(const QRect& block) const {
    if (!grid_->HasSelection())
        return false;
    for (int r = block.top(); r <= block.bottom(); ++r) {
        for (int c = block.left(); c <= block.right(); ++c) {
            if (grid_->IsSelected(c, r))
                return true;
        }
    }
    return false;
}

QRect StringGridView::ExpandForMerges(QRect cells) const {
    // Grow the range until no merged block sticks out of it.
    bool grown = true;
    while (grown) {
        grown = false;
        QRect grownRect = cells;
        const auto take = [&](int c, int r) {
            if (grid_->IsMerged(c, r))
                grownRect = grownRect.united(grid_->MergedRect(c, r));
        };
        // Looking at the cells along the edge is enough: a block that sticks out has to cross it.
        for (int c = cells.left(); c <= cells.right(); ++c) {
            take(c, cells.top());
            take(c, cells.bottom());
        }
        for (int r = cells.top(); r <= cells.bottom(); ++r) {
            take(cells.left(), r);
            take(cells.right(), r);
        }
        if (grownRect != cells) {
            // The larger range has new edges, which may cut further blocks, so it is checked
            // again. Columns 1 to 2 of row 0 with a block over columns 2 to 3 and rows 0 to 1
            // become columns 1 to 3 of rows 0 to 1, and row 1 may hold the next block. The range
            // only grows and stays inside the grid, so the loop ends.
            cells = grownRect;
            grown = true;
        }
    }
    return cells;
}

// What a click on the cell marks: with row selection on, a click into the fixed columns below the
// fixed rows takes the whole row, any other click just the cell's block.
QRect StringGridView::SelectionBlock(const QPoint& cell) const {
    if (rowSelect_ && cell.x() < FrozenCols() && cell.y() >= FrozenRows())
        return ExpandForMerges(QRect(0, cell.y(), grid_->ColCount(), 1));
    return grid_->MergedRect(cell.x(), cell.y());
}

// Both ends belong to the range. As soon as one end leaves the fixed columns, the range is a plain
// rectangle of cells again and no longer takes whole rows.
QRect StringGridView::RangeBlock(const QPoint& from, const QPoint& to) const {
    // A range from one whole row to another (both ends in the fixed columns)
    // marks the rows between them whole, as a click there marks one.
    if (rowSelect_ && from.x() < FrozenCols() && to.x() < FrozenCols() && from.y() >= FrozenRows() &&
        to.y() >= FrozenRows())
        return ExpandForMerges(QRect(QPoint(0, std::min(from.y(), to.y())),
                                     QPoint(grid_->ColCount() - 1, std::max(from.y(), to.y()))));
    // Not QRect(from, to).normalized(): one column or row back from the
    // anchor gives it a width or height of 0, which it leaves as it is.
    return ExpandForMerges(QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                                 QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y()))));
}

void StringGridView::SelectCell(const QPoint& cell) {
    const QPoint base = grid_->BaseCell(cell.x(), cell.y());
    grid_->SetSelection({SelectionBlock(cell)});
    // Ranges made later with Shift or by dragging start from this cell. The anchor is the block's
    // base, while dragEnd_ keeps the cell really hit, because DragTo compares it with the cell
    // under the pointer.
    anchor_ = base;
    dragRect_ = 0;
    dragEnd_ = cell;
    grid_->SetCurrentCell(base.x(), base.y());
    Q_EMIT cellSelected(base.x(), base.y());
}

void StringGridView::MoveCurrent(int key, Qt::KeyboardModifiers modifiers) {
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool whole = modifiers & Qt::ControlModifier;
    const int cols = grid_->ColCount();
    const int rows = grid_->RowCount();
    QPoint current(grid_->CurrentCol(), grid_->CurrentRow());
    const QRect block = grid_->MergedRect(current.x(), current.y());
    int col = current.x();
    int row = current.y();
    const int page = std::max(1, verticalScrollBar()->pageStep());
    switch (key) {
    // Steps past the whole block: from a block over columns 2 and 3 the next column is 4. Going
    // left from 4 gives 3, a covered cell, which BaseCell below turns into the base at 2.
    case Qt::Key_Right:
        if (block.right() + 1 < cols)
            col = block.right() + 1;
        break;
    case Qt::Key_Left:
        if (col > 0)
            col = col - 1;
        break;
    case Qt::Key_Down:
        if (block.bottom() + 1 < rows)
            row = block.bottom() + 1;
        break;
    case Qt::Key_Up:
        if (row > 0)
            row = row - 1;
        break;
    case Qt::Key_PageDown:
        row = std::min(rows - 1, row + page);
        break;
    case Qt::Key_PageUp:
        row = std::max(0, row - page);
        break;
    case Qt::Key_Home:
        // With Ctrl the first cell that scrolls, else the row's first cell.
        col = whole ? std::min(FrozenCols(), cols - 1) : 0;
        if (whole)
            row = std::min(FrozenRows(), rows - 1);
        break;
    case Qt::Key_End:
        col = cols - 1;
        if (whole)
            row = rows - 1;
        break;
    default:
        return;
    }
    // Without columns End gives -1, and there is no cell to go to.
    if (col < 0 || row < 0)
        return;
    const QPoint next = grid_->BaseCell(col, row);
    // At the edge of the grid nothing moves, so the selection stays and no signal is sent.
    if (next == current)
        return;
    grid_->SetCurrentCell(next.x(), next.y());
    // With Shift the anchor stays where it is and the range is made anew from it to the new cell,
    // so moving back shrinks it again.
    if (extend) {
        grid_->SetSelection({RangeBlock(anchor_, next)});
    } else {
        grid_->SetSelection({SelectionBlock(next)});
        anchor_ = next;
    }
    dragRect_ = 0;
    ScrollToCell(next.x(), next.y());
    Q_EMIT cellSelected(next.x(), next.y());
}

// ---------------------------------------------------------------- mouse

int StringGridView::ColBorderAt(const QPoint& pos) const {
    if (!sizeCols_)
        return -1;
    const int row = RowAtY(pos.y());
    if (row < 0 || row >= std::max(1, FrozenRows()))
        return -1;
    // The grip is the few pixels on either side of a column's right edge.
    const int col = ColumnAtX(pos.x());
    // For a first column 64 pixels wide, x from 61 to 63 falls under this test and x from 64 to 66
    // under the one below, which looks 3 pixels to the left. Both give column 0.
    if (col >= 0 && pos.x() >= ColX(col, col >= FrozenCols()) + grid_->ColWidth(col) - kBorderGrip)
        return col;
    const int left = ColumnAtX(pos.x() - kBorderGrip);
    if (left >= 0 && left != col)
        return left;
    return -1;
}

int StringGridView::RowBorderAt(const QPoint& pos) const {
    if (!sizeRows_)
        return -1;
    const int col = ColumnAtX(pos.x());
    if (col < 0 || col >= std::max(1, FrozenCols()))
        return -1;
    const int row = RowAtY(pos.y());
    if (row >= 0 && pos.y() >= RowY(row, row >= FrozenRows()) + grid_->RowHeight(row) - kBorderGrip)
        return row;
    const int above = RowAtY(pos.y() - kBorderGrip);
    if (above >= 0 && above != row)
        return above;
    return -1;
}

void StringGridView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The edit is written before the press changes the current cell or begins a resize.
    if (editing_)
        CommitEdit();
    setFocus(Qt::MouseFocusReason);

    if (event->button() == Qt::LeftButton) {
        // Edges come before cells: a press on a grip resizes and leaves the selection alone. The
        // starting size and pointer position are kept for mouseMoveEvent to work from.
        if (const int col = ColBorderAt(pos); col >= 0) {
            drag_ = Drag::ColWidth;
            resizeIndex_ = col;
            resizeOrigin_ = grid_->ColWidth(col);
            resizeStart_ = pos.x();
            Q_EMIT mousePressed(event->button(), modifiers, pos);
            return;
        }
        if (const int row = RowBorderAt(pos); row >= 0) {
            drag_ = Drag::RowHeight;
            resizeIndex_ = row;
            resizeOrigin_ = grid_->RowHeight(row);
            resizeStart_ = pos.y();
            Q_EMIT mousePressed(event->button(), modifiers, pos);
            return;
        }
    }

    const QPoint cell = CellAt(pos);
    const bool onCell = cell.x() >= 0 && cell.y() >= 0;
    if (onCell && event->button() == Qt::LeftButton) {
        const QPoint base = grid_->BaseCell(cell.x(), cell.y());
        if (modifiers & Qt::ControlModifier) {
            const QRect block = SelectionBlock(cell);
            bool wholeBlock = true;
            for (int r = block.top(); r <= block.bottom() && wholeBlock; ++r)
                for (int c = block.left(); c <= block.right() && wholeBlock; ++c)
                    wholeBlock = grid_->IsSelected(c, r);
            // With Ctrl a block that is selected throughout is taken out, and no drag follows; one
            // that is selected in part or not at all is added, and dragging then changes the last
            // rectangle of the selection while the others stay.
            if (wholeBlock) {
                grid_->Deselect(block);
                drag_ = Drag::None;
            } else {
                grid_->AddSelection(block);
                dragRect_ = grid_->Selection().size() - 1;
                dragEnd_ = cell;
                drag_ = Drag::Select;
            }
            anchor_ = base;
            grid_->SetCurrentCell(base.x(), base.y());
            Q_EMIT cellSelected(base.x(), base.y());
        } else if (modifiers & Qt::ShiftModifier) {
            // The anchor stays; the clicked cell becomes the moving end, so
            // that Shift with a key goes on from there.
            grid_->SetSelection({RangeBlock(anchor_, base)});
            dragRect_ = 0;
            dragEnd_ = cell;
            drag_ = Drag::Select;
            grid_->SetCurrentCell(base.x(), base.y());
            Q_EMIT cellSelected(base.x(), base.y());
        } else {
            SelectCell(cell);
            drag_ = Drag::Select;
        }
    } else if (onCell && event->button() == Qt::RightButton) {
        // A right click inside the selection keeps it, so that a menu can act on all of it;
        // outside it the clicked cell is selected first.
        if (!(modifiers & Qt::ControlModifier) && !grid_->IsSelected(cell.x(), cell.y()))
            SelectCell(cell);
    }
    Q_EMIT mousePressed(event->button(), modifiers, pos);
}

void StringGridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (drag_) {
    case Drag::ColWidth: {
        // Worked out from the size at the press and not from the last move, so rounding and the
        // stop at 0 do not add up. A width of 64 gripped at x 100 and moved to 90 becomes 54.
        const int width = std::max(0, resizeOrigin_ + pos.x() - resizeStart_);
        grid_->SetColWidth(resizeIndex_, width);
        Q_EMIT columnResized(resizeIndex_, width);
        break;
    }
    case Drag::RowHeight: {
        const int height = std::max(0, resizeOrigin_ + pos.y() - resizeStart_);
        grid_->SetRowHeight(resizeIndex_, height);
        Q_EMIT rowResized(resizeIndex_, height);
        break;
    }
    case Drag::Select:
        // Scrolling comes before DragTo, which then finds the row or column just brought into view
        // at the edge.
        if (event->buttons() & Qt::LeftButton) {
            // Past the edge the view scrolls on by one row or column.
            const QRect view = viewport()->rect();
            if (pos.y() > view.bottom())
                verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
            else if (pos.y() < 0)
                verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
            if (pos.x() > view.right())
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
            else if (pos.x() < 0)
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
            DragTo(pos);
        }
        break;
    // The viewport tracks the mouse without a button held, so this runs on plain movement and
    // shows where an edge can be gripped.
    case Drag::None:
        if (ColBorderAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else if (RowBorderAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    Q_EMIT mouseMoved(event->modifiers(), pos);
}

void StringGridView::DragTo(const QPoint& pos) {
    const QRect view = viewport()->rect();
    // A pointer outside the viewport counts as being at its nearest edge, so the range ends at a
    // visible cell.
    const QPoint clamped(std::clamp(pos.x(), 0, view.right()), std::clamp(pos.y(), 0, view.bottom()));
    QPoint cell = CellAt(clamped);
    // Once the point is clamped, -1 can only mean the empty area beyond the last column, and the
    // range then reaches to that column.
    if (cell.x() < 0)
        cell.setX(grid_->ColCount() - 1);
    if (cell.y() < 0)
        cell.setY(grid_->RowCount() - 1);
    // Within the cell it started in, the range stays as the press made it
    // (a whole row for a click into the fixed columns).
    if (cell == dragEnd_)
        return;
    dragEnd_ = cell;
    QList<QRect> selection = grid_->Selection();
    const QRect range = RangeBlock(anchor_, cell);
    // Replaces only the rectangle this drag works on and keeps those added before with Ctrl. If
    // the selection has become shorter meanwhile, the range becomes the whole selection.
    if (dragRect_ >= 0 && dragRect_ < selection.size())
        selection[dragRect_] = range;
    else
        selection = {range};
    grid_->SetSelection(selection);
}

void StringGridView::mouseReleaseEvent(QMouseEvent* event) {
    // The range reaches the cell the button is let go over, also when no
    // move came before the release.
    if (drag_ == Drag::Select && event->button() == Qt::LeftButton)
        DragTo(event->position().toPoint());
    drag_ = Drag::None;
    Q_EMIT mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

void StringGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Qt sends the second press of a double click as this event and not as a press, so the signal
    // is sent from here to let receivers count every press.
    Q_EMIT mousePressed(event->button(), event->modifiers(), pos);
    if (event->button() != Qt::LeftButton || ColBorderAt(pos) >= 0 || RowBorderAt(pos) >= 0)
        return;
    const QPoint cell = CellAt(pos);
    if (cell.x() < 0 || cell.y() < 0)
        return;
    Q_EMIT cellDoubleClicked(cell.x(), cell.y());
    const QPoint base = grid_->BaseCell(cell.x(), cell.y());
    // Checked after the signal, since a receiver may already have started an edit of its own. The
    // signal names the cell that was hit; the edit goes to the base of its block.
    if (!editing_ && CanEdit(base.x(), base.y()))
        StartEdit(base.x(), base.y(), QString(), false);
}

void StringGridView::contextMenuEvent(QContextMenuEvent* event) {
    // Sent before the menu opens, so a directly connected receiver can still prepare it.
    Q_EMIT contextMenuRequested(event->pos());
    if (contextMenu_)
        contextMenu_->popup(event->globalPos());
    event->accept();
}

bool StringGridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QPoint cell = CellAt(help->pos());
        if (largeTextHints_ && cell.x() >= 0 && cell.y() >= 0) {
            const QPoint base = grid_->BaseCell(cell.x(), cell.y());
            const GridCell& data = grid_->CellAt(base.x(), base.y());
            const auto layout = LayoutOf(grid_->TextOf(data), grid_->StyleOf(data));
            const QRect rect = CellRect(base.x(), base.y());
            if (layout &&
                (layout->width + 2 * kTextPadding > rect.width() || layout->height + 2 > rect.height())) {
                // Given the cell's rectangle, Qt takes the hint away when the pointer leaves it.
                QToolTip::showText(help->globalPos(), layout->visibleText, viewport(), rect);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- keyboard

void StringGridView::keyPressEvent(QKeyEvent* event) {
    // Sent before the view acts on the key, so receivers still see the current cell as it was.
    Q_EMIT keyPressed(event->key(), event->modifiers());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        MoveCurrent(event->key(), event->modifiers());
        // Accepted even when the cell did not change; passed on, the key would reach the scroll
        // area, which moves its scroll bars by itself.
        event->accept();
        return;
    case Qt::Key_F2:
        EditCell(grid_->CurrentCol(), grid_->CurrentRow());
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Typing a printable character starts an edit with that character in place of the old text.
    // Ctrl, Alt and Meta combinations are left out and go on to the base class.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        CanEdit(grid_->CurrentCol(), grid_->CurrentRow())) {
        StartEdit(grid_->CurrentCol(), grid_->CurrentRow(), text, true);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void StringGridView::keyReleaseEvent(QKeyEvent* event) {
    Q_EMIT keyReleased(event->key(), event->modifiers());
    QAbstractScrollArea::keyReleaseEvent(event);
}

// ---------------------------------------------------------------- editing

bool StringGridView::CanEdit(int col, int row) const {
    // The bounds are tested before the function is asked, so it is called only with cells inside
    // the grid.
    return canEdit_ && col >= 0 && row >= 0 && col < grid_->ColCount() && row < grid_->RowCount() &&
           canEdit_(col, row);
}

bool StringGridView::EditCell(int col, int row) {
    if (col < 0 || row < 0 || col >= grid_->ColCount() || row >= grid_->RowCount())
        return false;
    const QPoint base = grid_->BaseCell(col, row);
    if (!CanEdit(base.x(), base.y()))
        return false;
    return StartEdit(base.x(), base.y(), QString(), false);
}

// Expects the base cell of a block, already checked with CanEdit. With replace the editor starts
// with the given text, otherwise with the cell's own.
bool StringGridView::StartEdit(int col, int row, const QString& replacement, bool replace) {
    if (editing_)
        CommitEdit();
    // One editor serves all cells, made at the first edit and owned by the viewport. The event
    // filter is what ends an edit on Enter, Escape or loss of focus.
    if (!editor_) {
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->installEventFilter(this);
        editor_->hide();
    }
    // Scrolls before the editor is placed, as CellRect depends on the scroll position. editing_ is
    // still false here, so scrollContentsBy does not move the editor to the cell edited before.
    ScrollToCell(col, row);
    editCol_ = col;
    editRow_ = row;
    editing_ = true;
    const CellStyle& style = grid_->Style(col, row);
    QFont font = grid_->DefaultFont();
    if (!style.fontName.isEmpty())
        font.setFamily(style.fontName);
    if (style.fontSize > 0)
        font.setPointSize(style.fontSize);
    font.setBold(style.bold || font.bold());
    editor_->setFont(font);
    editor_->setText(replace ? replacement : grid_->Cell(col, row));
    editor_->setGeometry(CellRect(col, row).adjusted(0, 0, -1, -1));
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    // When typing started the edit, the first character must stay unselected, or the next key
    // would overwrite it.
    if (!replace)
        editor_->selectAll();
    return true;
}

void StringGridView::CommitEdit() {
    if (!editing_)
        return;
    // Cleared first: hiding the editor and moving the focus send it a FocusOut, for which
    // eventFilter would otherwise commit a second time.
    editing_ = false;
    const int col = editCol_;
    const int row = editRow_;
    const QString text = editor_->text();
    editor_->hide();
    setFocus(Qt::OtherFocusReason);
    // The text is in the grid before the signal, so receivers read the new value. The signal is
    // sent also when the text is the same as before.
    grid_->SetCell(col, row, text);
    Q_EMIT cellEdited(col, row);
}

void StringGridView::CancelEdit() {
    if (!editing_)
        return;
    // Must come before the editor is hidden, or the loss of focus would commit the very text that
    // is being given up.
    editing_ = false;
    editor_->hide();
    setFocus(Qt::OtherFocusReason);
}

bool StringGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && editing_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                CommitEdit();
                // Keeps the key from the line edit, which has just been hidden.
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                CancelEdit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Clicking elsewhere or switching windows keeps what was typed. The event still goes
            // on to the editor, which needs it for its own state, such as stopping the cursor.
            CommitEdit();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace kvx

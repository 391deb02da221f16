#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;

namespace kvx {

class StringGrid;
struct GridCell;
struct CellStyle;

// Shows a StringGrid and lets the user work in it.
//
// Drawn by the view itself (no item delegates): frozen rows and columns,
// merged blocks as one cell, cell colours with vertical hatching, pictures
// (transparent or not), and cell texts as plain text or as the grid's small
// HTML (MiniHtml), laid out once per text and kept. A change of one cell
// repaints that cell only. Scrolling goes by whole rows and columns, so the
// top-left cell is always a whole cell.
//
// The user selects with the mouse (drag for a range, Shift for a range from
// the anchor to the clicked cell, Ctrl for further cells or ranges, Ctrl on a
// selected cell takes it out) and the keys (arrows, page keys, Home and End,
// Ctrl+Home and Ctrl+End for the grid's first and last cell; Shift extends);
// a right click selects the cell under the mouse unless it is selected
// already. A range always runs from the anchor, the cell last marked without
// Shift, to the current cell, however it was drawn, so that mouse and keys
// can go on with each other's range. Row heights and column
// widths are dragged at the grid lines of the fixed or first row and column.
// Cells that SetCanEditCell allows are edited in place (typing, F2, double
// click); Enter or leaving the cell ends the edit, Escape drops it.
//
// Positions in signals are viewport coordinates; CellAt maps them to cells.
class StringGridView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit StringGridView(QWidget* parent = nullptr);
    ~StringGridView() override;

    // The grid shown; the view owns it.
    StringGrid* Grid() const { return grid_; }

    // --- options ---
    // A click into a fixed column selects the whole row.
    void SetRowSelect(bool on);
    void SetShowSelection(bool on);
    // The last column reaches to the right edge of the view.
    void SetStretchLastColumn(bool on);
    // A hint shows the whole text of a cell that does not fit into it.
    void SetLargeTextHints(bool on);
    void SetUserSizing(bool rows, bool cols);
    // Which cells may be edited in place; none without it.
    void SetCanEditCell(std::function<bool(int col, int row)> canEdit);
    // The menu shown on a right click (not owned).
    void SetContextMenu(QMenu* menu);
    QMenu* ContextMenu() const { return contextMenu_; }

    // --- geometry (viewport coordinates) ---
    // The cell under a point as (column, row); either is -1 where the point
    // lies past the cells. A covered cell is given as itself, not its base.
    QPoint CellAt(const QPoint& pos) const;
    // The block of a cell as drawn now; it may lie partly or wholly outside
    // the viewport. Empty for a cell outside the grid.
    QRect CellRect(int col, int row) const;
    int TopRow() const;
    int LeftCol() const;
    void SetTopLeft(int col, int row);
    void ScrollToCell(int col, int row);

    // The fixed end of the range being marked: the cell last marked without
    // Shift. The current cell of the grid is the moving end.
    QPoint Anchor() const { return anchor_; }

    // --- editing in place ---
    bool EditCell(int col, int row);
    bool IsEditing() const { return editing_; }
    void CommitEdit();
    void CancelEdit();

Q_SIGNALS:
    // The current cell moved to (col, row), a base cell, by mouse or keyboard.
    void cellSelected(int col, int row);
    void cellDoubleClicked(int col, int row);
    // An edit in place ended and wrote the cell.
    void cellEdited(int col, int row);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseMoved(Qt::KeyboardModifiers modifiers, const QPoint& pos);
    // Sent before the view handles the key itself.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    // Sent before the context menu opens, so that its items can be set.
    void contextMenuRequested(const QPoint& pos);
    void topLeftChanged(int col, int row);
    void columnResized(int col, int width);
    void rowResized(int row, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Layout;
    struct Region;
    struct FontInfo;
    enum class Drag { None, Select, ColWidth, RowHeight };

    void ConnectGrid();
    void GeometryChanged();
    void EnsureGeometry() const;
    void UpdateScrollBars();
    int FrozenCols() const;
    int FrozenRows() const;
    int FrozenWidth() const;
    int FrozenHeight() const;
    int ColX(int col, bool scrolled) const;
    int RowY(int row, bool scrolled) const;
    int SpanWidth(int col, int cols) const;
    int SpanHeight(int row, int rows) const;
    int ColumnAtX(int x) const;
    int RowAtY(int y) const;
    QRect BlockRect(int col, int row, bool colScrolled, bool rowScrolled) const;
    void UpdateCells(const QRect& changed);
    void UpdateRowBand(int top, int bottom);

    void PaintRegion(QPainter& painter, const QRect& clip, const Region& region);
    void PaintCell(QPainter& painter, const QRect& rect, int col, int row, const GridCell& cell);
    std::shared_ptr<const Layout> LayoutOf(const QString& text, const CellStyle& style) const;
    const FontInfo& CellFont(const QString& face, qreal pointSize, bool bold) const;

    QRect SelectionBlock(const QPoint& cell) const;
    QRect RangeBlock(const QPoint& from, const QPoint& to) const;
    void DragTo(const QPoint& pos);
    QRect ExpandForMerges(QRect cells) const;
    bool BlockSelected(const QRect& block) const;
    void SelectCell(const QPoint& cell);
    void MoveCurrent(int key, Qt::KeyboardModifiers modifiers);
    int ColBorderAt(const QPoint& pos) const;
    int RowBorderAt(const QPoint& pos) const;
    bool CanEdit(int col, int row) const;
    bool StartEdit(int col, int row, const QString& replacement, bool replace);

    StringGrid* grid_ = nullptr;
    QPointer<QMenu> contextMenu_;
    std::function<bool(int, int)> canEdit_;
    bool rowSelect_ = false;
    bool showSelection_ = true;
    bool stretchLast_ = false;
    bool largeTextHints_ = false;
    bool sizeRows_ = true;
    bool sizeCols_ = true;

    mutable std::vector<int> colPos_;
    mutable std::vector<int> rowPos_;
    mutable bool geometryValid_ = false;
    bool scrollBarsPending_ = false;

    Drag drag_ = Drag::None;
    QPoint anchor_;
    QPoint dragEnd_{-1, -1}; // the cell the range being drawn reaches
    int dragRect_ = -1;      // index in the selection of the range being drawn
    int resizeIndex_ = -1;
    int resizeOrigin_ = 0;
    int resizeStart_ = 0;

    QLineEdit* editor_ = nullptr;
    bool editing_ = false;
    int editCol_ = -1;
    int editRow_ = -1;

    QList<QRect> shownSelection_;
    mutable QHash<QString, std::shared_ptr<const Layout>> layouts_;
    mutable QHash<QString, std::shared_ptr<FontInfo>> fonts_;
};

} // namespace kvx

#pragma once

#include "platform/CellObject.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/TextPool.h"

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_map>
#include <vector>

namespace kvx {

// A picture painted into a cell, over its background and under its text.
struct CellPicture {
    QImage image;
    // See-through parts (PictureCache::Transparent): the alpha channel, or
    // for a picture without one the colour of its bottom-left pixel.
    bool transparent = true;
    // Stretched to the cell less the margin; else drawn at its own size,
    // placed by the alignment.
    bool stretch = true;
    int margin = 0;
    Qt::Alignment alignment = Qt::AlignCenter;
};

// Look of one cell; what is unset comes from the grid's defaults.
struct CellStyle {
    QColor background; // invalid: the grid's colour
    QColor fontColor;  // invalid: black
    QString fontName;  // empty: the grid's font
    int fontSize = 0;  // points; 0: the grid's font
    bool bold = false;
    Qt::Alignment alignment; // 0: the grid's alignment
    bool hatch = false;      // vertical hatching in the background colour on white

    friend bool operator==(const CellStyle& a, const CellStyle& b) {
        return a.background == b.background && a.fontColor == b.fontColor && a.fontName == b.fontName &&
               a.fontSize == b.fontSize && a.bold == b.bold && a.alignment == b.alignment &&
               a.hatch == b.hatch;
    }
};

// One stored cell, of a few bytes: a page holds tens of thousands of cells
// but a few hundred texts and a few dozen looks and pictures, which the grid
// keeps once each in its tables; a cell holds their ids (0: none, the grid's
// own look). Few cells link an object (a train's first cell) or show a
// picture (a head's): those links are kept beside the row. Read the parts
// through the grid (TextOf, StyleOf, Picture).
//
// A merged block is kept in its top-left (base) cell, which holds the span;
// the covered cells hold the way back to it.
struct GridCell {
    // The largest span or way back a cell holds. A larger block goes on as
    // far as its covered cells lead back to its base; a covered cell farther
    // away leads to one nearer the base. Blocks are mostly a car's two
    // columns: a byte each keeps the cell at eight bytes.
    static constexpr int kMostSpan = 127;

    std::uint32_t text = 0;
    std::uint16_t look = 0;
    // Base cell: the columns and rows of its block. Covered cell: minus the
    // columns and rows towards its base (never both 0).
    std::int8_t across = 1;
    std::int8_t down = 1;

    bool IsCovered() const { return across <= 0; }
};
static_assert(sizeof(GridCell) <= 8, "a grid cell holds ids, not contents");

// The grid model: a table of cells addressed as (column, row), both from 0.
//
// What every user of the grid can rely on:
// - There is always at least one row. SetRowCount(0) leaves one empty row
//   (the header row of a grid that holds nothing else yet).
// - A cell covered by a merged block reads and writes as the block's base
//   cell: its text, object, look and picture are those of the base.
// - ClearRow drops everything of the row: texts, objects, looks, pictures and
//   every merged block that touches it; its height stays.
// - Every change of a cell reports just that cell (dataChanged); between
//   BeginUpdate and EndUpdate the changes are reported once, as one rectangle.
// - Writes outside the grid change nothing and give false; reads outside the
//   grid give empty values.
class StringGrid : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;

    explicit StringGrid(QObject* parent = nullptr);
    ~StringGrid() override;

    // --- size ---
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColCount() const { return colCount_; }
    void SetRowCount(int rows);
    void SetColCount(int cols);
    void AddRow();
    bool InsertRows(int row, int count);
    bool RemoveRows(int row, int count);
    bool MoveRow(int from, int to);

    // Makes room for the first cols cells of a row, so that writing a row
    // cell by cell from the left moves none of them (a row otherwise grows a
    // few cells at a time).
    void ReserveCells(int row, int cols);
    // Gives back the room of a row beyond its last cell written: a row
    // reserved for the most cells it may take, once written, holds no more
    // than it uses (a large document's rows would otherwise keep the
    // difference each).
    void FitCells(int row);

    // --- texts and objects ---
    QString Cell(int col, int row) const;
    bool SetCell(int col, int row, const QString& text);
    template <class T> T* Object(int col, int row) const { return ObjectLink(col, row).As<T>(); }
    CellObject ObjectLink(int col, int row) const;
    template <class T> bool SetObject(int col, int row, T* object) {
        return SetObjectLink(col, row, CellObject(object));
    }
    bool SetObjectLink(int col, int row, const CellObject& object);
    // Clears every link to the object, for an object that is about to go.
    void ForgetObject(const void* object);

    // --- look ---
    const CellStyle& Style(int col, int row) const;
    bool SetColor(int col, int row, const QColor& background);
    bool SetFontColor(int col, int row, const QColor& color);
    bool SetFontName(int col, int row, const QString& name);
    bool SetFontSize(int col, int row, int points);
    bool SetFontBold(int col, int row, bool bold);
    bool SetAlignment(int col, int row, Qt::Alignment alignment);
    bool SetHatch(int col, int row, bool hatch);

    // The grid's own look for what cells leave unset.
    QFont DefaultFont() const { return defaultFont_; }
    Qt::Alignment DefaultAlignment() const { return defaultAlignment_; }

    // --- pictures ---
    const CellPicture* Picture(int col, int row) const;
    bool SetPicture(int col, int row, const CellPicture& picture);
    // Reads the picture from a file; false, and the cell unchanged, when the
    // file cannot be read as a picture.
    bool SetPictureFile(int col, int row, const QString& path, bool transparent = true, bool stretch = true,
                        int margin = 0, Qt::Alignment alignment = Qt::AlignCenter);
    bool RemovePicture(int col, int row);

    // --- merged blocks ---
    // Joins cols x rows cells from (col, row) into one block; blocks it
    // overlaps are split first and the covered cells lose their own content.
    bool MergeCells(int col, int row, int cols, int rows);
    bool SplitCell(int col, int row);
    bool IsMerged(int col, int row) const;    // part of a block of two or more cells
    bool IsBaseCell(int col, int row) const;  // not covered (also true for a single cell)
    QPoint BaseCell(int col, int row) const;  // x = column, y = row
    QRect MergedRect(int col, int row) const; // the block in cells; a single cell for an unmerged one

    // --- clearing ---
    bool ClearRow(int row);
    void Clear(); // every cell of every row; sizes stay

    // --- sizes (pixels) ---
    int ColWidth(int col) const;
    bool SetColWidth(int col, int width);
    int RowHeight(int row) const;
    bool SetRowHeight(int row, int height);
    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Sets every column (row) and the size of those still to come.
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);

    // Frozen rows at the top and columns at the left. The stored counts may
    // exceed the grid; a view freezes no more than the grid has.
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);

    // --- selection: a set of cell rectangles (x = column, y = row) ---
    QList<QRect> Selection() const { return selection_; }
    // Replaces the selection by one range (corners in any order). A range not
    // wholly inside the grid selects nothing and gives false: the selection
    // stays as it was.
    bool SelectRange(int left, int top, int right, int bottom);
    void SetSelection(const QList<QRect>& rects);
    void AddSelection(const QRect& rect);
    void Deselect(const QRect& rect);
    void ClearSelection();
    bool IsSelected(int col, int row) const;
    bool IsRowSelected(int row) const;
    bool HasSelection() const { return !selection_.isEmpty(); }
    int CurrentCol() const { return currentCol_; }
    int CurrentRow() const { return currentRow_; }
    void SetCurrentCell(int col, int row);

    // --- batching ---
    void BeginUpdate();
    void EndUpdate();

    // Stored cell (no base lookup), or an empty one, and its parts; for views.
    const GridCell& CellAt(int col, int row) const;
    const QString& TextOf(const GridCell& cell) const { return texts_.Text(cell.text); }
    const CellStyle& StyleOf(const GridCell& cell) const { return looks_[cell.look]; }

    // How many distinct texts, looks and pictures the grid keeps for its
    // cells (the grid's own look not counted).
    struct TableSizes {
        std::size_t texts = 0;
        std::size_t looks = 0;
        std::size_t pictures = 0;
    };
    TableSizes Tables() const;

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

Q_SIGNALS:
    void colWidthChanged(int col);
    void rowHeightChanged(int row); // -1: every row
    void fixedChanged();
    void selectionChanged();
    void currentCellChanged(int col, int row);

private:
    // Cells a row grows by when it runs out of room.
    static constexpr int kRowRoom = 8;
    // What few cells of a row have: a linked object, a picture (an id into
    // the grid's pictures), or both. A link without either goes.
    struct CellLink {
        int col = 0;
        std::uint16_t picture = 0;
        CellObject object;

        bool IsEmpty() const { return picture == 0 && object.IsNull(); }
    };
    struct Row {
        std::vector<GridCell> cells; // only up to the last cell ever written
        // The links of the row's base cells, moving with the row.
        std::vector<CellLink> links;
        int height = kDefaultRowHeight;
    };
    static const CellLink* LinkAt(const Row& row, int col);
    static CellLink* LinkAt(Row& row, int col);
    static CellLink& EditLink(Row& row, int col);
    // Drops the link at the column when it holds neither object nor picture.
    static void DropEmptyLink(Row& row, int col);

    bool Contains(int col, int row) const;
    const GridCell* Find(int col, int row) const;
    GridCell* Touch(int col, int row);
    GridCell* TouchBase(int col, int row, QPoint* base = nullptr);
    QPoint BaseOfCovered(int col, int row) const;
    GridCell* FindMutable(int col, int row);
    QSize BlockSize(int baseCol, int baseRow) const;
    QSize LargeBlockSize(int baseCol, int baseRow) const;
    bool CoveredFrom(int col, int row, int baseCol, int baseRow) const;
    template <class Field, class Value>
    bool SetStyleField(int col, int row, Field CellStyle::*field, const Value& value);
    std::uint16_t SharedStyle(const CellStyle& style);
    void ReclaimLooks();
    template <class Field>
    std::uint16_t ChangedStyle(std::uint16_t current, Field CellStyle::*field, const Field& value);
    std::uint16_t SharedPicture(const CellPicture& picture);
    void ReleasePicture(std::uint16_t id) {
        if (id != 0 && --pictures_[id].cells == 0)
            FreePicture(id);
    }
    void FreePicture(std::uint16_t id);
    void Changed(int col, int row, int cols = 1, int rows = 1);
    void Report(int col, int row, int cols, int rows);
    void ChangedBlock(const QPoint& base, const GridCell& cell);
    void Unmerge(const QPoint& base);
    void UnmergeTouching(int firstRow, int lastRow, bool multiRowOnly);
    void UnmergeCrossing(int firstRow, int lastRow);
    void ClipSelection();
    void ClearCell(Row& row, int col);
    void ClearCells(Row& row, int fromCol = 0);
    void ForgetContents();

    std::vector<Row> rows_;
    int colCount_ = 5;
    std::vector<int> colWidths_;
    int defaultColWidth_ = kDefaultColWidth;
    int defaultRowHeight_ = kDefaultRowHeight;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    QFont defaultFont_;
    Qt::Alignment defaultAlignment_ = Qt::AlignLeft | Qt::AlignVCenter;

    // The texts of the cells.
    TextPool texts_;

    struct StyleHash {
        size_t operator()(const CellStyle& style) const;
    };
    // Every look a cell was given since the grid last held no cells, by id
    // (0: the grid's own); a look no cell uses any more goes only when the
    // ids run out. Elements of the deque stay where they are.
    std::deque<CellStyle> looks_;
    std::unordered_map<CellStyle, std::uint16_t, StyleHash> lookIds_;
    std::vector<std::uint16_t> freeLooks_;
    // The last changes of a look: a page gives thousands of cells the same
    // few (the class colours, the bold letters), which are then taken again
    // without comparing looks. Kept by the change's hash, one per place;
    // colours apart from the sizes and switches (held as an int).
    template <class Value> struct StyleChange {
        int from = -1;
        size_t field = size_t(-1); // offset of the field in CellStyle
        Value value{};
        std::uint16_t to = 0;
    };
    std::array<StyleChange<QColor>, 64> colourChanges_;
    std::array<StyleChange<int>, 64> flagChanges_;
    template <class Value, size_t N, class Field>
    std::uint16_t RememberedChange(std::array<StyleChange<Value>, N>& changes, const Value& key,
                                   size_t keyHash, std::uint16_t from, Field CellStyle::*field,
                                   const Field& value);
    void ForgetStyles();

    // The pictures of the cells, by id (0: none), each counted by its cells
    // and freed with the last of them. The same picture is the same image
    // (QImage::cacheKey) drawn the same way.
    struct PictureEntry {
        CellPicture picture;
        std::uint32_t cells = 0;
    };
    struct PictureKey {
        qint64 image = 0;
        int margin = 0;
        int alignment = 0;
        bool transparent = false;
        bool stretch = false;
        friend bool operator==(const PictureKey&, const PictureKey&) = default;
    };
    struct PictureKeyHash {
        size_t operator()(const PictureKey& key) const;
    };
    static PictureKey KeyOf(const CellPicture& picture);
    std::deque<PictureEntry> pictures_;
    std::unordered_map<PictureKey, std::uint16_t, PictureKeyHash> pictureIds_;
    std::vector<std::uint16_t> freePictures_;

    QList<QRect> selection_;
    int currentCol_ = 0;
    int currentRow_ = 0;

    int updateDepth_ = 0;
    // What a batch changed; nothing while left > right.
    int dirtyLeft_ = std::numeric_limits<int>::max();
    int dirtyTop_ = std::numeric_limits<int>::max();
    int dirtyRight_ = std::numeric_limits<int>::min();
    int dirtyBottom_ = std::numeric_limits<int>::min();
};

// The lookups every read and write of a cell goes through.

inline bool StringGrid::Contains(int col, int row) const {
    return col >= 0 && col < colCount_ && row >= 0 && row < RowCount();
}

inline const GridCell* StringGrid::Find(int col, int row) const {
    if (!Contains(col, row))
        return nullptr;
    const auto& cells = rows_[row].cells;
    if (col >= static_cast<int>(cells.size()))
        return nullptr;
    return &cells[col];
}

inline QPoint StringGrid::BaseCell(int col, int row) const {
    const GridCell* cell = Find(col, row);
    if (!cell || !cell->IsCovered())
        return {col, row};
    return BaseOfCovered(col, row);
}

inline GridCell* StringGrid::Touch(int col, int row) {
    if (!Contains(col, row))
        return nullptr;
    auto& cells = rows_[row].cells;
    if (col >= static_cast<int>(cells.size())) {
        // A row grows cell by cell to the right: grown by doubling, a
        // large document's rows would hold nearly as many empty cells as
        // written ones. A few cells of room at a time keep it close.
        if (col >= static_cast<int>(cells.capacity()))
            cells.reserve((size_t(col) + kRowRoom) / kRowRoom * kRowRoom);
        cells.resize(col + 1);
    }
    return &cells[col];
}

inline GridCell* StringGrid::TouchBase(int col, int row, QPoint* base) {
    if (!Contains(col, row))
        return nullptr;
    auto& cells = rows_[row].cells;
    if (col < static_cast<int>(cells.size()) && cells[col].IsCovered()) {
        const QPoint b = BaseOfCovered(col, row);
        if (base)
            *base = b;
        return Touch(b.x(), b.y());
    }
    if (base)
        *base = QPoint(col, row);
    return Touch(col, row);
}

// The writes of a page in a batch only widen what it changed.
inline void StringGrid::Changed(int col, int row, int cols, int rows) {
    if (updateDepth_ > 0 && cols > 0 && rows > 0) {
        dirtyLeft_ = std::min(dirtyLeft_, col);
        dirtyTop_ = std::min(dirtyTop_, row);
        dirtyRight_ = std::max(dirtyRight_, col + cols - 1);
        dirtyBottom_ = std::max(dirtyBottom_, row + rows - 1);
        return;
    }
    Report(col, row, cols, rows);
}

inline void StringGrid::ChangedBlock(const QPoint& base, const GridCell& cell) {
    if (cell.across < GridCell::kMostSpan && cell.down < GridCell::kMostSpan) {
        Changed(base.x(), base.y(), cell.across, cell.down);
        return;
    }
    const QSize size = LargeBlockSize(base.x(), base.y());
    Changed(base.x(), base.y(), size.width(), size.height());
}

// The extent of the block whose base cell this is (1 x 1 for a single
// cell); only a block larger than a cell can say is counted out.
inline QSize StringGrid::BlockSize(int baseCol, int baseRow) const {
    const GridCell* cell = Find(baseCol, baseRow);
    if (!cell || cell->IsCovered())
        return {1, 1};
    if (cell->across < GridCell::kMostSpan && cell->down < GridCell::kMostSpan)
        return {cell->across, cell->down};
    return LargeBlockSize(baseCol, baseRow);
}

} // namespace kvx

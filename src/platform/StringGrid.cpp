/*
 * Keeps the cells of a table for Qt's item views, each row holding only as many cells as were
 * needed. A cell stores small ids into shared tables of texts and looks, while objects and
 * pictures hang on a separate list of links per row. In a merged block the base cell alone carries
 * content, and the covered cells store their way back to it, so reads and writes go to the base
 * first. Texts and pictures are counted per use, so cells must be cleared through the helpers here
 * before their row is dropped, unless the tables are emptied as well. Whatever alters the shape of
 * the grid first splits the blocks it would tear.
 */
#include "platform/StringGrid.h"

#include "platform/PictureCache.h"

#include <QBrush>
#include <QHash>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace kvx {

namespace {

// CellAt hands this out by reference for a place where no cell is stored, so it has to outlive the
// call.
const GridCell& emptyCell() {
    static const GridCell cell;
    return cell;
}

// FieldOffset measures the fields of a look on this object; its values do not matter there.
const CellStyle& defaultStyle() {
    static const CellStyle style;
    return style;
}

} // namespace

// ForgetContents also fills entry 0 of the look and picture tables. SharedStyle reads looks_[0]
// without a check, so this must run before the first cell is written.
StringGrid::StringGrid(QObject* parent) : QAbstractTableModel(parent), defaultFont_(QStringLiteral("Arial")) {
    defaultFont_.setPointSize(8);
    rows_.push_back(Row{{}, {}, defaultRowHeight_});
    colWidths_.assign(colCount_, defaultColWidth_);
    ForgetContents();
}

StringGrid::~StringGrid() = default;

// ---------------------------------------------------------------- lookup

GridCell* StringGrid::FindMutable(int col, int row) {
    // One lookup serves both kinds of access. Dropping the const is legitimate because this method
    // is itself called on a grid that may be changed.
    return const_cast<GridCell*>(Find(col, row));
}

// Raises only the capacity: the cells still count as absent until something touches them. The
// storage may move, so pointers to cells of this row do not survive the call.
void StringGrid::ReserveCells(int row, int cols) {
    if (row < 0 || row >= RowCount())
        return;
    auto& cells = rows_[row].cells;
    const size_t wanted = size_t(std::clamp(cols, 0, colCount_));
    if (wanted > cells.capacity())
        cells.reserve(wanted);
}

// Gives back what ReserveCells took in excess. This too may move the cells of the row.
void StringGrid::FitCells(int row) {
    if (row >= 0 && row < RowCount())
        rows_[row].cells.shrink_to_fit();
}

// Reads without creating: an absent cell looks like an empty one, and the row does not grow.
const GridCell& StringGrid::CellAt(int col, int row) const {
    const GridCell* cell = Find(col, row);
    return cell ? *cell : emptyCell();
}

QPoint StringGrid::BaseOfCovered(int col, int row) const {
    // Each step stays in the block and comes nearer its base: a covered cell
    // far from its base leads to one nearer.
    const GridCell* cell = Find(col, row);
    // In a block based at (2,5), the cell (4,6) holds -2 and -1 and leads to the base in one step.
    // If a cell lies kMostSpan + 3 columns away, the first step goes kMostSpan columns and the
    // cell found there holds the remaining -3. A base or an absent cell ends the walk.
    while (cell && cell->IsCovered()) {
        col += cell->across;
        row += cell->down;
        cell = Find(col, row);
    }
    return {col, row};
}

// Being covered is not enough, since the next cell may belong to a neighbouring block; its base
// must be the given one.
bool StringGrid::CoveredFrom(int col, int row, int baseCol, int baseRow) const {
    const GridCell* cell = Find(col, row);
    return cell && cell->IsCovered() && BaseCell(col, row) == QPoint(baseCol, baseRow);
}

// The position must be that of a stored base cell, as the lookup is used unchecked. Both spans
// have to be intact, because the covered cells are what is counted.
QSize StringGrid::LargeBlockSize(int baseCol, int baseRow) const {
    const GridCell* cell = Find(baseCol, baseRow);
    int cols = cell->across;
    int rows = cell->down;
    // A block larger than a cell can hold goes on as far as its cells lead
    // back to its base.
    if (cols == GridCell::kMostSpan) {
        // A width of kMostSpan + 2 is stored as kMostSpan; the loop then finds two more covered
        // cells and stops at the third. A block of exactly kMostSpan columns stops at once.
        while (CoveredFrom(baseCol + cols, baseRow, baseCol, baseRow))
            ++cols;
    }
    if (rows == GridCell::kMostSpan) {
        while (CoveredFrom(baseCol, baseRow + rows, baseCol, baseRow))
            ++rows;
    }
    return {cols, rows};
}

// An absent cell is never part of a block, because MergeCells creates each cell it covers.
bool StringGrid::IsMerged(int col, int row) const {
    const GridCell* cell = Find(col, row);
    return cell && (cell->IsCovered() || cell->across > 1 || cell->down > 1);
}

// A cell outside any block is its own base, and so is an absent one.
bool StringGrid::IsBaseCell(int col, int row) const {
    if (!Contains(col, row))
        return false;
    const GridCell* cell = Find(col, row);
    return !cell || !cell->IsCovered();
}

// Each cell of a block gives the same rectangle; a position outside the grid gives an empty one.
QRect StringGrid::MergedRect(int col, int row) const {
    if (!Contains(col, row))
        return {};
    const QPoint base = BaseCell(col, row);
    return {base, BlockSize(base.x(), base.y())};
}

// Entry 0 of looks and pictures is not counted, as it has no key in the maps. The looks include
// those that no cell uses any more but ReclaimLooks has not yet collected.
StringGrid::TableSizes StringGrid::Tables() const {
    return {texts_.Live(), lookIds_.size(), pictureIds_.size()};
}

// ---------------------------------------------------------------- change reports

void StringGrid::Report(int col, int row, int cols, int rows) {
    // The area is cut to the grid, since index() gives an invalid index outside it. Four columns
    // from column 3 in a grid of five end at min(7, 5) - 1 = 4.
    if (cols <= 0 || rows <= 0)
        return;
    const int lastCol = std::min(col + cols, colCount_) - 1;
    const int lastRow = std::min(row + rows, RowCount()) - 1;
    if (lastCol < col || lastRow < row)
        return;
    Q_EMIT dataChanged(index(row, col), index(lastRow, lastCol));
}

// Calls may be nested; only the EndUpdate that belongs to the outermost one reports.
void StringGrid::BeginUpdate() {
    ++updateDepth_;
}

void StringGrid::EndUpdate() {
    if (updateDepth_ == 0)
        return;
    // A left edge beyond the right one is the mark for "nothing collected".
    if (--updateDepth_ > 0 || dirtyLeft_ > dirtyRight_)
        return;
    // Rows or columns may have gone since the changes were noted, so the rectangle is cut to the
    // grid as it is now.
    const QRect dirty = QRect(QPoint(dirtyLeft_, dirtyTop_), QPoint(dirtyRight_, dirtyBottom_))
                            .intersected(QRect(0, 0, colCount_, RowCount()));
    // Reset before the signal goes out, so that an update begun by a receiver starts with an empty
    // rectangle and is not wiped afterwards.
    dirtyLeft_ = dirtyTop_ = std::numeric_limits<int>::max();
    dirtyRight_ = dirtyBottom_ = std::numeric_limits<int>::min();
    if (!dirty.isEmpty())
        Q_EMIT dataChanged(index(dirty.top(), dirty.left()), index(dirty.bottom(), dirty.right()));
}

// ---------------------------------------------------------------- texts and objects

QString StringGrid::Cell(int col, int row) const {
    if (!Contains(col, row))
        return {};
    // Every cell of a block answers with the text of its base.
    const QPoint base = BaseCell(col, row);
    return TextOf(CellAt(base.x(), base.y()));
}

bool StringGrid::SetCell(int col, int row, const QString& text) {
    QPoint base;
    GridCell* cell = TouchBase(col, row, &base);
    if (!cell)
        return false;
    // Each Intern is matched by one Release, also when the text stays the same. Taking the new use
    // first keeps an unchanged text in the table while the old use is given back.
    const std::uint32_t id = texts_.Intern(text);
    const std::uint32_t old = cell->text;
    texts_.Release(old);
    if (id == old)
        return true;
    cell->text = id;
    ChangedBlock(base, *cell);
    return true;
}

// A plain search, meant for rows with few links. The pointer holds until a link of the row is
// added or removed.
const StringGrid::CellLink* StringGrid::LinkAt(const Row& row, int col) {
    for (const CellLink& link : row.links) {
        if (link.col == col)
            return &link;
    }
    return nullptr;
}

StringGrid::CellLink* StringGrid::LinkAt(Row& row, int col) {
    // std::as_const picks the const overload; without it this function would call itself for ever.
    return const_cast<CellLink*>(LinkAt(std::as_const(row), col));
}

// A link made here is still empty: the caller must fill it or call DropEmptyLink. The reference
// lasts only until the row's links change again.
StringGrid::CellLink& StringGrid::EditLink(Row& row, int col) {
    if (CellLink* link = LinkAt(row, col))
        return *link;
    row.links.push_back({col, 0, {}});
    return row.links.back();
}

// One link carries both the object and the picture of a cell, so it may go only when neither is
// left.
void StringGrid::DropEmptyLink(Row& row, int col) {
    std::erase_if(row.links, [col](const CellLink& l) { return l.col == col && l.IsEmpty(); });
}

CellObject StringGrid::ObjectLink(int col, int row) const {
    if (!Contains(col, row))
        return {};
    const QPoint base = BaseCell(col, row);
    // A link can exist where no cell is stored, so the row's links are searched without looking at
    // its cells.
    const CellLink* link = LinkAt(rows_[base.y()], base.x());
    return link ? link->object : CellObject();
}

bool StringGrid::SetObjectLink(int col, int row, const CellObject& object) {
    if (!Contains(col, row))
        return false;
    // An object is not drawn: no change report.
    const QPoint base = BaseCell(col, row);
    Row& cells = rows_[base.y()];
    // Clearing what is not there would only add a link and drop it again.
    if (object.IsNull() && !LinkAt(cells, base.x()))
        return true;
    EditLink(cells, base.x()).object = object;
    DropEmptyLink(cells, base.x());
    return true;
}

// Visits the links of the whole grid, as the same object may hang on several cells. The address is
// merely compared, so the object itself is not accessed through it.
void StringGrid::ForgetObject(const void* object) {
    if (object == nullptr)
        return;
    for (auto& row : rows_) {
        for (CellLink& link : row.links) {
            if (link.object.Address() == object)
                link.object = CellObject();
        }
        // Links that still carry a picture stay.
        std::erase_if(row.links, [](const CellLink& l) { return l.IsEmpty(); });
    }
}

// ---------------------------------------------------------------- look

const CellStyle& StringGrid::Style(int col, int row) const {
    // A covered cell shows the look of its base.
    const QPoint base = BaseCell(col, row);
    return StyleOf(CellAt(base.x(), base.y()));
}

// Only has to agree with ==: equal looks give equal hashes. Different looks may collide, such as
// an invalid colour and a fully transparent black, which both count as 0; the map then compares
// the whole look.
size_t StringGrid::StyleHash::operator()(const CellStyle& style) const {
    size_t hash = qHash(style.fontName);
    for (const QColor* colour : {&style.background, &style.fontColor})
        hash = hash * 31 + size_t(colour->isValid() ? colour->rgba() : 0);
    return hash * 31 + size_t(style.fontSize) * 8 + size_t(style.alignment.toInt()) * 4 +
           (style.bold ? 2 : 0) + (style.hatch ? 1 : 0);
}

// Gives the id of a look, adding it if it is new. The grid's own look is always id 0 and never
// enters lookIds_, so a cell set back to it needs no entry.
std::uint16_t StringGrid::SharedStyle(const CellStyle& style) {
    if (style == looks_[0])
        return 0;
    if (const auto known = lookIds_.find(style); known != lookIds_.end())
        return known->second;
    // Ids 0 to 65535 fit the type, which makes 65536 looks including the grid's own.
    constexpr size_t kMostLooks = size_t(std::numeric_limits<std::uint16_t>::max()) + 1;
    // Looks are not counted per cell, so unused ones are searched for only when the table is full;
    // that visits every stored cell.
    if (freeLooks_.empty() && looks_.size() == kMostLooks)
        ReclaimLooks();
    std::uint16_t id = 0;
    if (!freeLooks_.empty()) {
        id = freeLooks_.back();
        freeLooks_.pop_back();
        looks_[id] = style;
    } else if (looks_.size() < kMostLooks) {
        id = std::uint16_t(looks_.size());
        looks_.push_back(style);
    } else {
        // Reached only if the search freed nothing. The setters assign the id afterwards, so the
        // cell keeps its old look.
        throw std::length_error("Das Raster hat zu viele verschiedene Zellformate.");
    }
    lookIds_.emplace(style, id);
    return id;
}

// The looks that no cell uses any more make room for new ones; the
// remembered changes may lead to them and are dropped.
void StringGrid::ReclaimLooks() {
    std::vector<bool> used(looks_.size());
    used[0] = true;
    for (const Row& row : rows_) {
        for (const GridCell& cell : row.cells)
            used[cell.look] = true;
    }
    for (size_t id = 1; id < looks_.size(); ++id) {
        if (used[id])
            continue;
        const auto known = lookIds_.find(looks_[id]);
        if (known == lookIds_.end() || known->second != id)
            continue; // already free
        lookIds_.erase(known);
        // Frees the strings of the old look and marks the slot: a default look has no entry in
        // lookIds_, which is how the check above knows a free id.
        looks_[id] = CellStyle();
        freeLooks_.push_back(std::uint16_t(id));
    }
    // A remembered result may be an id that was just freed and will soon stand for another look.
    colourChanges_.fill({});
    flagChanges_.fill({});
}

// No cell may keep an id other than 0 across this call, since the ids are given out anew.
void StringGrid::ForgetStyles() {
    looks_.clear();
    looks_.emplace_back(); // id 0: the grid's own look
    lookIds_.clear();
    freeLooks_.clear();
    colourChanges_.fill({});
    flagChanges_.fill({});
}

// Looks are shared, so a changed one is never written in place: other cells may use it. If look 5
// differs from the default only in being bold, setting bold to false builds the default look and
// gives id 0.
template <class Field>
std::uint16_t StringGrid::ChangedStyle(std::uint16_t current, Field CellStyle::*field, const Field& value) {
    if (looks_[current].*field == value)
        return current;
    // A copy, because SharedStyle may grow or tidy the table that a reference would point into.
    CellStyle changed = looks_[current];
    changed.*field = value;
    return SharedStyle(changed);
}

namespace {

// Turns a member pointer into a number that can be hashed and compared. It keeps fields of the
// same type apart, such as the two colours.
template <class Field> size_t FieldOffset(Field CellStyle::*field) {
    return size_t(reinterpret_cast<const char*>(&(defaultStyle().*field)) -
                  reinterpret_cast<const char*>(&defaultStyle()));
}

} // namespace

// A small cache with one place per hash, for runs of cells that get the same change. Start look,
// field and value are all compared, so a collision costs only a new search through ChangedStyle
// and overwrites the place.
template <class Value, size_t N, class Field>
std::uint16_t StringGrid::RememberedChange(std::array<StyleChange<Value>, N>& changes, const Value& key,
                                           size_t keyHash, std::uint16_t from, Field CellStyle::*field,
                                           const Field& value) {
    const size_t offset = FieldOffset(field);
    // For look 2, a field at offset 8 and a key hash of 1 this gives (2 * 31 + 8) * 31 + 1 = 2171.
    const size_t hash = (size_t(from) * 31 + offset) * 31 + keyHash;
    // The high bits of a Fibonacci hash: every bit of the key reaches the place.
    StyleChange<Value>& change = changes[(uint64_t(hash) * 0x9E3779B97F4A7C15ull >> 32) % N];
    if (change.from == int(from) && change.field == offset && change.value == key)
        return change.to;
    const std::uint16_t to = ChangedStyle(from, field, value);
    // Written only after ChangedStyle, which may run ReclaimLooks and empty this very array; the
    // new entry must survive that.
    change = {int(from), offset, key, to};
    return to;
}

template <class Field, class Value>
bool StringGrid::SetStyleField(int col, int row, Field CellStyle::*field, const Value& value) {
    QPoint base;
    GridCell* cell = TouchBase(col, row, &base);
    if (!cell)
        return false;
    // Converted to the type of the field once, so that comparing, hashing and storing work on the
    // same value.
    const Field wanted = value;
    std::uint16_t to = 0;
    // Colours and small numbers have caches of their own, as their keys differ in type. Font names
    // go straight to ChangedStyle.
    if constexpr (std::is_same_v<Field, QColor>) {
        to = RememberedChange(colourChanges_, wanted, wanted.isValid() ? size_t(wanted.rgba()) : 0,
                              cell->look, field, wanted);
    } else if constexpr (std::is_same_v<Field, QString>) {
        to = ChangedStyle(cell->look, field, wanted);
    } else {
        // Bold, hatch, size and alignment share one cache. A size of 1 and bold set to true have
        // the same key, and the field offset tells them apart.
        const int key = int(wanted);
        to = RememberedChange(flagChanges_, key, size_t(key), cell->look, field, wanted);
    }
    // An unchanged look causes no report, so setting the same value again does not trigger a
    // repaint.
    if (to == cell->look)
        return true;
    cell->look = to;
    ChangedBlock(base, *cell);
    return true;
}

// An invalid colour takes the background away: data() then gives no brush, and no hatching either.
bool StringGrid::SetColor(int col, int row, const QColor& background) {
    return SetStyleField(col, row, &CellStyle::background, background);
}

bool StringGrid::SetFontColor(int col, int row, const QColor& color) {
    return SetStyleField(col, row, &CellStyle::fontColor, color);
}

// An empty name falls back to the family of the default font.
bool StringGrid::SetFontName(int col, int row, const QString& name) {
    return SetStyleField(col, row, &CellStyle::fontName, name);
}

bool StringGrid::SetFontSize(int col, int row, int points) {
    // Zero stands for the size of the default font; negative sizes are treated the same.
    return SetStyleField(col, row, &CellStyle::fontSize, std::max(0, points));
}

bool StringGrid::SetFontBold(int col, int row, bool bold) {
    return SetStyleField(col, row, &CellStyle::bold, bold);
}

// No alignment at all means the grid's default alignment.
bool StringGrid::SetAlignment(int col, int row, Qt::Alignment alignment) {
    return SetStyleField(col, row, &CellStyle::alignment, alignment);
}

bool StringGrid::SetHatch(int col, int row, bool hatch) {
    return SetStyleField(col, row, &CellStyle::hatch, hatch);
}

// ---------------------------------------------------------------- pictures

const CellPicture* StringGrid::Picture(int col, int row) const {
    if (!Contains(col, row))
        return nullptr;
    const QPoint base = BaseCell(col, row);
    const CellLink* link = LinkAt(rows_[base.y()], base.x());
    // Points into the picture table, so it must not be kept beyond the next picture that is set.
    return link && link->picture != 0 ? &pictures_[link->picture].picture : nullptr;
}

// cacheKey() is equal for copies of one QImage that share their pixels. The same picture loaded
// twice into separate images therefore takes two entries.
StringGrid::PictureKey StringGrid::KeyOf(const CellPicture& picture) {
    return {picture.image.cacheKey(), picture.margin, int(picture.alignment.toInt()), picture.transparent,
            picture.stretch};
}

size_t StringGrid::PictureKeyHash::operator()(const PictureKey& key) const {
    const size_t hash = std::hash<qint64>()(key.image);
    // The factor 4 leaves the two lowest bits to the flags.
    return ((hash * 31 + size_t(key.margin)) * 31 + size_t(key.alignment)) * 4 + (key.transparent ? 2 : 0) +
           (key.stretch ? 1 : 0);
}

// Counts one more use of the picture, which the caller must later give back with ReleasePicture.
// Id 0 means no picture, which leaves 65535 for real ones.
std::uint16_t StringGrid::SharedPicture(const CellPicture& picture) {
    const PictureKey key = KeyOf(picture);
    if (const auto known = pictureIds_.find(key); known != pictureIds_.end()) {
        ++pictures_[known->second].cells;
        return known->second;
    }
    std::uint16_t id = 0;
    if (!freePictures_.empty()) {
        id = freePictures_.back();
        freePictures_.pop_back();
    } else if (pictures_.size() <= std::numeric_limits<std::uint16_t>::max()) {
        id = std::uint16_t(pictures_.size());
        pictures_.emplace_back();
    } else {
        throw std::length_error("Das Raster hat zu viele verschiedene Bilder.");
    }
    pictures_[id] = {picture, 1};
    pictureIds_.emplace(key, id);
    return id;
}

// For an id that no link uses any more. The key is taken from the stored picture, so the map entry
// has to go before the picture is emptied.
void StringGrid::FreePicture(std::uint16_t id) {
    pictureIds_.erase(KeyOf(pictures_[id].picture));
    pictures_[id].picture = CellPicture();
    freePictures_.push_back(id);
}

bool StringGrid::SetPicture(int col, int row, const CellPicture& picture) {
    QPoint base;
    GridCell* cell = TouchBase(col, row, &base);
    if (!cell)
        return false;
    // The new use is taken before the old one is given back: setting the same picture again goes
    // from 1 to 2 and back to 1, and the entry is not freed in between. If the table is full, the
    // exception comes before a link is added.
    const std::uint16_t id = SharedPicture(picture);
    CellLink& link = EditLink(rows_[base.y()], base.x());
    ReleasePicture(link.picture);
    link.picture = id;
    ChangedBlock(base, *cell);
    return true;
}

bool StringGrid::SetPictureFile(int col, int row, const QString& path, bool transparent, bool stretch,
                                int margin, Qt::Alignment alignment) {
    // Checked here as well, so that no file is loaded for a cell that does not exist.
    if (!Contains(col, row))
        return false;
    const QImage image = PictureCache::Load(path);
    // A picture that cannot be loaded leaves the cell with the one it had.
    if (image.isNull())
        return false;
    return SetPicture(col, row, CellPicture{image, transparent, stretch, margin, alignment});
}

// Succeeds also when there was no picture; false means only that the position is outside the grid.
bool StringGrid::RemovePicture(int col, int row) {
    if (!Contains(col, row))
        return false;
    const QPoint base = BaseCell(col, row);
    Row& cells = rows_[base.y()];
    CellLink* link = LinkAt(cells, base.x());
    if (link && link->picture != 0) {
        ReleasePicture(link->picture);
        // The link must read as having no picture before DropEmptyLink looks at it. That call may
        // remove it, so the pointer is not used afterwards.
        link->picture = 0;
        DropEmptyLink(cells, base.x());
        ChangedBlock(base, CellAt(base.x(), base.y()));
    }
    return true;
}

// ---------------------------------------------------------------- merged blocks

void StringGrid::ClearCell(Row& row, int col) {
    // The cell must be stored in the row. Text, look, span, object and picture all go, but the row
    // keeps its length, so pointers to its other cells stay valid.
    GridCell& cell = row.cells[col];
    texts_.Release(cell.text);
    cell = GridCell();
    if (!row.links.empty()) {
        // The test releases the picture as it goes, which works because std::erase_if asks it
        // exactly once for each link.
        std::erase_if(row.links, [this, col](const CellLink& l) {
            if (l.col != col)
                return false;
            ReleasePicture(l.picture);
            return true;
        });
    }
}

void StringGrid::ClearCells(Row& row, int fromCol) {
    // Links are tested separately, because an object can hang on a column beyond the last stored
    // cell.
    if (fromCol >= static_cast<int>(row.cells.size()) && row.links.empty())
        return;
    // The ids are given back before the cells vanish. Blocks are not looked at, so callers must
    // first split those that reach outside the cleared part.
    for (size_t col = size_t(std::max(0, fromCol)); col < row.cells.size(); ++col)
        texts_.Release(row.cells[col].text);
    if (fromCol < static_cast<int>(row.cells.size()))
        row.cells.resize(size_t(std::max(0, fromCol)));
    std::erase_if(row.links, [this, fromCol](const CellLink& l) {
        if (l.col < fromCol)
            return false;
        ReleasePicture(l.picture);
        return true;
    });
}

// No cell is left: the tables start afresh.
void StringGrid::ForgetContents() {
    // The uses are not given back one by one, as the tables go as a whole. An id left in a cell or
    // link would later lead to something else.
    texts_.Clear();
    pictures_.clear();
    pictures_.emplace_back(); // id 0: no picture
    pictureIds_.clear();
    freePictures_.clear();
    ForgetStyles();
}

void StringGrid::Unmerge(const QPoint& base) {
    GridCell* cell = FindMutable(base.x(), base.y());
    if (!cell || (cell->across == 1 && cell->down == 1))
        return;
    // Measured before anything is cleared, since a large block is measured along its covered
    // cells.
    const QSize size = BlockSize(base.x(), base.y());
    const int cols = size.width();
    const int rows = size.height();
    for (int r = base.y(); r < base.y() + rows; ++r) {
        for (int c = base.x(); c < base.x() + cols; ++c) {
            // The base keeps its content; the others become empty cells of their own.
            if (c == base.x() && r == base.y())
                continue;
            if (FindMutable(c, r))
                ClearCell(rows_[r], c);
        }
    }
    cell->across = 1;
    cell->down = 1;
    Changed(base.x(), base.y(), cols, rows);
}

// Splits each block with a cell in these rows, even if it reaches beyond them. With multiRowOnly,
// blocks within a single row stay whole. Unmerge does not resize rows, so the loop can go on over
// the same cells.
void StringGrid::UnmergeTouching(int firstRow, int lastRow, bool multiRowOnly) {
    for (int r = std::max(0, firstRow); r <= std::min(lastRow, RowCount() - 1); ++r) {
        const auto& cells = rows_[r].cells;
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            const GridCell& cell = cells[c];
            if (!cell.IsCovered() && cell.across == 1 && cell.down == 1)
                continue;
            const QPoint base = BaseCell(c, r);
            if (multiRowOnly && CellAt(base.x(), base.y()).down == 1)
                continue;
            Unmerge(base);
        }
    }
}

// Keeps blocks that lie wholly within the rows. For rows 4 to 6, a block on rows 3 and 4 is split
// and one on rows 5 and 6 stays.
void StringGrid::UnmergeCrossing(int firstRow, int lastRow) {
    for (int r = std::max(0, firstRow); r <= std::min(lastRow, RowCount() - 1); ++r) {
        const auto& cells = rows_[r].cells;
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            const GridCell& cell = cells[c];
            if (!cell.IsCovered() && cell.down == 1)
                continue;
            const QPoint base = BaseCell(c, r);
            const int top = base.y();
            const int bottom = top + BlockSize(base.x(), base.y()).height() - 1;
            if (top < firstRow || bottom > lastRow)
                Unmerge(base);
        }
    }
}

bool StringGrid::MergeCells(int col, int row, int cols, int rows) {
    if (!Contains(col, row) || cols < 1 || rows < 1)
        return false;
    // A block that would pass the edge is cut to the grid and not refused.
    cols = std::min(cols, colCount_ - col);
    rows = std::min(rows, RowCount() - row);

    // Old blocks that touch the area are split whole, including their parts outside it. Otherwise
    // those parts would lead to a base that has itself become covered.
    for (int r = row; r < row + rows; ++r) {
        const auto& cells = rows_[r].cells;
        for (int c = col; c < std::min(col + cols, static_cast<int>(cells.size())); ++c) {
            const GridCell& cell = cells[c];
            if (cell.IsCovered() || cell.across > 1 || cell.down > 1)
                Unmerge(BaseCell(c, r));
        }
    }
    // Merging a single cell thus amounts to splitting the block it was in.
    if (cols == 1 && rows == 1)
        return true;

    for (int r = row; r < row + rows; ++r) {
        Touch(col + cols - 1, r); // sizes the row once, so the cells below stay put
        Row& cells = rows_[r];
        for (int c = col; c < col + cols; ++c) {
            if (c == col && r == row)
                continue;
            // Covered cells lose what they held; only the content of the base survives a merge.
            ClearCell(cells, c);
            GridCell& covered = cells.cells[c];
            // The offsets lead to the base, so they are zero or negative. In a block of 3 by 2 at
            // (2,5), the cell (3,5) gets -1 and 0, and (2,6) gets 0 and -1. Farther cells hold at
            // most -kMostSpan, and BaseOfCovered goes on from there.
            covered.across = std::int8_t(-std::min(c - col, GridCell::kMostSpan));
            covered.down = std::int8_t(-std::min(r - row, GridCell::kMostSpan));
        }
    }
    GridCell* base = Touch(col, row);
    base->across = std::int8_t(std::min(cols, GridCell::kMostSpan));
    base->down = std::int8_t(std::min(rows, GridCell::kMostSpan));
    Changed(col, row, cols, rows);
    return true;
}

// Any cell of the block will do; a cell in no block is left as it is and still gives true.
bool StringGrid::SplitCell(int col, int row) {
    if (!Contains(col, row))
        return false;
    Unmerge(BaseCell(col, row));
    return true;
}

// ---------------------------------------------------------------- clearing

bool StringGrid::ClearRow(int row) {
    if (!Contains(0, row))
        return false;
    // Must come first: cells of other rows could otherwise lead to a base that is gone. If the
    // base lies in a row above, its text stays there.
    UnmergeTouching(row, row, false);
    ClearCells(rows_[row]);
    Changed(0, row, colCount_, 1);
    return true;
}

// Empties the cells only; the number of rows and columns, their sizes and the selection stay.
void StringGrid::Clear() {
    for (auto& row : rows_) {
        row.cells.clear();
        row.links.clear();
    }
    ForgetContents();
    Changed(0, 0, colCount_, RowCount());
}

// ---------------------------------------------------------------- size

void StringGrid::SetRowCount(int rows) {
    const int current = RowCount();
    if (rows > current) {
        InsertRows(current, rows - current);
        return;
    }
    // At least one row remains. Going from 5 rows to 0 removes rows 1 to 4 here, and row 0 is
    // emptied below; with a single row the call has nothing to remove and is refused.
    if (rows < current)
        RemoveRows(std::max(rows, 1), current - std::max(rows, 1));
    if (rows < 1) {
        // No rows asked for: the one row that always stays starts empty.
        rows_[0].cells.clear();
        rows_[0].links.clear();
        ForgetContents(); // no cell is left that uses them
        if (rows_[0].height != defaultRowHeight_) {
            rows_[0].height = defaultRowHeight_;
            Q_EMIT rowHeightChanged(0);
        }
        Changed(0, 0, colCount_, 1);
    }
}

void StringGrid::AddRow() {
    InsertRows(RowCount(), 1);
}

bool StringGrid::InsertRows(int row, int count) {
    if (row < 0 || row > RowCount() || count < 1)
        return false;
    // Only a block that begins above the new rows and reaches below them is torn. Blocks farther
    // down move as a whole, since their offsets are relative.
    if (row > 0 && row < RowCount())
        UnmergeCrossing(row, RowCount() - 1);
    beginInsertRows(QModelIndex(), row, row + count - 1);
    std::vector<Row> fresh(count);
    for (auto& r : fresh)
        r.height = defaultRowHeight_;
    rows_.insert(rows_.begin() + row, std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
    endInsertRows();
    return true;
}

bool StringGrid::RemoveRows(int row, int count) {
    if (row < 0 || row >= RowCount() || count < 1)
        return false;
    count = std::min(count, RowCount() - row);
    // The grid is never without a row. SetRowCount calls back with row 1 as the first, so this
    // branch is not entered again.
    if (count == RowCount()) {
        SetRowCount(0);
        return true;
    }
    // Splitting reports changes, so it is done before the model announces the removal.
    UnmergeCrossing(row, row + count - 1);
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // Erasing a row does not give back its texts and pictures; this does.
    for (int r = row; r < row + count; ++r)
        ClearCells(rows_[r]);
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    endRemoveRows();
    // Sends signals, so it waits until the removal is complete.
    ClipSelection();
    return true;
}

// The target is the index the row has after the move.
bool StringGrid::MoveRow(int from, int to) {
    if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount())
        return false;
    if (from == to)
        return true;
    // Blocks over several rows would be torn apart.
    UnmergeTouching(std::min(from, to), std::max(from, to), true);
    // Qt wants the row before which to insert, counted before the move: from 2 to 5 it is 6, from
    // 5 to 2 it is 2.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    // With rows A B C D, moving 0 to 2 gives B C A D; the rows between shift by one towards the
    // gap.
    if (from < to)
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
    else
        std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
    endMoveRows();
    return true;
}

void StringGrid::SetColCount(int cols) {
    cols = std::max(1, cols);
    if (cols == colCount_)
        return;
    // New columns need no cells, because an absent cell reads as empty.
    if (cols > colCount_) {
        beginInsertColumns(QModelIndex(), colCount_, cols - 1);
        colCount_ = cols;
        colWidths_.resize(cols, defaultColWidth_);
        endInsertColumns();
        return;
    }
    // Blocks that reach past the new last column are split.
    for (int r = 0; r < RowCount(); ++r) {
        // A block crosses the edge exactly if the first column to go holds a covered cell pointing
        // left. Shrinking to 3 columns splits a block on columns 2 to 4, whereas one on columns 3
        // and 4 simply goes.
        const GridCell* cell = Find(cols, r);
        if (cell && cell->IsCovered() && cell->across < 0)
            Unmerge(BaseCell(cols, r));
    }
    beginRemoveColumns(QModelIndex(), cols, colCount_ - 1);
    // Done while the old column count still holds, so that texts and pictures are given back
    // before the removal ends.
    for (auto& row : rows_)
        ClearCells(row, cols);
    colCount_ = cols;
    colWidths_.resize(cols);
    endRemoveColumns();
    ClipSelection();
}

int StringGrid::ColWidth(int col) const {
    if (col < 0 || col >= colCount_)
        return 0;
    return colWidths_[col];
}

bool StringGrid::SetColWidth(int col, int width) {
    if (col < 0 || col >= colCount_)
        return false;
    // A width of 0 is allowed, and negative ones become 0. The signal goes out only on a real
    // change, though the result is true either way.
    width = std::max(0, width);
    if (colWidths_[col] != width) {
        colWidths_[col] = width;
        Q_EMIT colWidthChanged(col);
    }
    return true;
}

int StringGrid::RowHeight(int row) const {
    if (row < 0 || row >= RowCount())
        return 0;
    return rows_[row].height;
}

bool StringGrid::SetRowHeight(int row, int height) {
    if (row < 0 || row >= RowCount())
        return false;
    height = std::max(0, height);
    if (rows_[row].height != height) {
        rows_[row].height = height;
        Q_EMIT rowHeightChanged(row);
    }
    return true;
}

// Overwrites widths set for single columns too. The signal carries -1 in place of a column, as all
// of them may have changed.
void StringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    Q_EMIT colWidthChanged(-1);
}

// Replaces the heights set for single rows as well, and applies to rows inserted later.
void StringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(0, height);
    for (auto& row : rows_)
        row.height = defaultRowHeight_;
    Q_EMIT rowHeightChanged(-1);
}

void StringGrid::SetFixedRows(int rows) {
    rows = std::max(0, rows);
    if (rows == fixedRows_)
        return;
    fixedRows_ = rows;
    Q_EMIT fixedChanged();
}

void StringGrid::SetFixedCols(int cols) {
    cols = std::max(0, cols);
    if (cols == fixedCols_)
        return;
    fixedCols_ = cols;
    Q_EMIT fixedChanged();
}

// ---------------------------------------------------------------- selection

bool StringGrid::SelectRange(int left, int top, int right, int bottom) {
    // The corners may come in any order. A range that leaves the grid is refused here, whereas
    // SetSelection would cut it.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (!Contains(left, top) || !Contains(right, bottom))
        return false;
    SetSelection({QRect(QPoint(left, top), QPoint(right, bottom))});
    return true;
}

// The other selection methods end here, so the rectangles kept lie within the grid and are not
// empty. Comparing first spares the signal when nothing changed.
void StringGrid::SetSelection(const QList<QRect>& rects) {
    const QRect grid(0, 0, colCount_, RowCount());
    QList<QRect> clipped;
    for (const QRect& rect : rects) {
        const QRect r = rect.normalized().intersected(grid);
        if (!r.isEmpty())
            clipped.append(r);
    }
    if (clipped == selection_)
        return;
    selection_ = clipped;
    Q_EMIT selectionChanged();
}

// Overlapping rectangles are kept side by side and not joined.
void StringGrid::AddSelection(const QRect& rect) {
    QList<QRect> rects = selection_;
    rects.append(rect.normalized());
    SetSelection(rects);
}

void StringGrid::Deselect(const QRect& rect) {
    // Cutting (1,1)-(2,2) out of (0,0)-(4,4) leaves row 0, rows 3 to 4, and on rows 1 to 2 the
    // columns 0 and 3 to 4: 5 + 10 + 2 + 4 = 21 of 25 cells. The side strips cover only the rows
    // of the cut, so the pieces do not overlap.
    const QRect cut = rect.normalized();
    QList<QRect> rects;
    for (const QRect& r : std::as_const(selection_)) {
        const QRect overlap = r.intersected(cut);
        if (overlap.isEmpty()) {
            rects.append(r);
            continue;
        }
        // What is left of r around the cut: bands above and below, strips left and right.
        if (overlap.top() > r.top())
            rects.append(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), overlap.top() - 1)));
        if (overlap.bottom() < r.bottom())
            rects.append(QRect(QPoint(r.left(), overlap.bottom() + 1), QPoint(r.right(), r.bottom())));
        if (overlap.left() > r.left())
            rects.append(
                QRect(QPoint(r.left(), overlap.top()), QPoint(overlap.left() - 1, overlap.bottom())));
        if (overlap.right() < r.right())
            rects.append(
                QRect(QPoint(overlap.right() + 1, overlap.top()), QPoint(r.right(), overlap.bottom())));
    }
    SetSelection(rects);
}

void StringGrid::ClearSelection() {
    SetSelection({});
}

bool StringGrid::IsSelected(int col, int row) const {
    const QPoint cell(col, row);
    return std::any_of(selection_.begin(), selection_.end(),
                       [&](const QRect& r) { return r.contains(cell); });
}

// One selected cell in the row is enough.
bool StringGrid::IsRowSelected(int row) const {
    return std::any_of(selection_.begin(), selection_.end(),
                       [&](const QRect& r) { return row >= r.top() && row <= r.bottom(); });
}

// A position outside the grid is ignored, and a covered cell is taken as given, not replaced by
// its base.
void StringGrid::SetCurrentCell(int col, int row) {
    if (!Contains(col, row))
        return;
    if (col == currentCol_ && row == currentRow_)
        return;
    currentCol_ = col;
    currentRow_ = row;
    Q_EMIT currentCellChanged(col, row);
}

void StringGrid::ClipSelection() {
    // Sets the selection to itself so that it is cut to the new size. SetSelection builds its
    // result in a separate list first, so passing the member is fine.
    SetSelection(selection_);
    if (!Contains(currentCol_, currentRow_)) {
        currentCol_ = std::min(currentCol_, colCount_ - 1);
        currentRow_ = std::min(currentRow_, RowCount() - 1);
        Q_EMIT currentCellChanged(currentCol_, currentRow_);
    }
}

// ---------------------------------------------------------------- QAbstractTableModel

int StringGrid::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : RowCount();
}

int StringGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount_;
}

QVariant StringGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Contains(index.column(), index.row()))
        return {};
    const int col = index.column();
    const int row = index.row();
    // Text, look and picture all come from the base, so each cell of a block gives the same
    // answers.
    const CellStyle& style = Style(col, row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Cell(col, row);
    case Qt::BackgroundRole:
        if (style.background.isValid())
            return QBrush(style.background, style.hatch ? Qt::VerPattern : Qt::SolidPattern);
        return {};
    case Qt::ForegroundRole:
        if (style.fontColor.isValid())
            return QBrush(style.fontColor);
        return {};
    case Qt::FontRole: {
        QFont font = defaultFont_;
        if (!style.fontName.isEmpty())
            font.setFamily(style.fontName);
        if (style.fontSize > 0)
            font.setPointSize(style.fontSize);
        // Set in either case, so a bold default font does not make cells bold.
        font.setBold(style.bold);
        return font;
    }
    case Qt::TextAlignmentRole:
        return static_cast<int>(style.alignment ? style.alignment : defaultAlignment_);
    case Qt::DecorationRole:
        // Only the image is given here; its margin, alignment, transparency and stretching have to
        // be read through Picture().
        if (const CellPicture* picture = Picture(col, row))
            return picture->image;
        return {};
    default:
        return {};
    }
}

bool StringGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    return SetCell(index.column(), index.row(), value.toString());
}

Qt::ItemFlags StringGrid::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool StringGrid::insertRows(int row, int count, const QModelIndex& parent) {
    return !parent.isValid() && InsertRows(row, count);
}

bool StringGrid::removeRows(int row, int count, const QModelIndex& parent) {
    return !parent.isValid() && RemoveRows(row, count);
}

bool StringGrid::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                          const QModelIndex& destinationParent, int destinationChild) {
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0 ||
        sourceRow + count > RowCount() || destinationChild < 0 || destinationChild > RowCount())
        return false;
    // Inserting before itself, or before the row that follows the group, changes nothing.
    if (destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return true; // onto itself
    // Rows go one at a time. In A B C D E, moving two rows from 1 to before 5 runs MoveRow(1, 4)
    // twice: A C D E B, then A D E B C. Upwards both indexes advance, since the rows already moved
    // push the rest of the group into place. Blocks over several rows are split on the way.
    for (int i = 0; i < count; ++i) {
        if (destinationChild > sourceRow)
            MoveRow(sourceRow, destinationChild - 1);
        else
            MoveRow(sourceRow + i, destinationChild + i);
    }
    return true;
}

} // namespace kvx

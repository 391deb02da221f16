#include "platform/StringGrid.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

using kvx::CellPicture;
using kvx::StringGrid;

// The grid keeps each distinct text, look and picture once, shared by its
// cells and counted: what one cell is given or loses must never show in
// another, whatever happens to the rows, and what no cell holds any more must
// not stay behind.

namespace {

struct Train {
    int number = 0;
};

QImage Bar(QRgb colour) {
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What a grid of single-row blocks should read, kept the plain way: per row
// and column the base cell's text, object, colour and picture, and the
// width of the block starting there (0: covered by the block to the left).
class PlainGrid {
public:
    struct Cell {
        QString text;
        Train* object = nullptr;
        int colour = -1;
        int picture = -1;
        int width = 1;
    };

    explicit PlainGrid(int cols) : cols_(cols), rows_(1, Row(cols)) {}

    int Rows() const { return int(rows_.size()); }
    int BaseOf(int col, int row) const {
        while (rows_[row][col].width == 0)
            --col;
        return col;
    }
    Cell& At(int col, int row) { return rows_[row][BaseOf(col, row)]; }
    const Cell& At(int col, int row) const { return rows_[row][BaseOf(col, row)]; }

    void Merge(int col, int row) {
        for (int c : {col, col + 1}) {
            const int base = BaseOf(c, row);
            for (int k = base + 1; k < base + rows_[row][base].width; ++k)
                rows_[row][k] = Cell();
            rows_[row][base].width = 1;
        }
        rows_[row][col + 1] = Cell();
        rows_[row][col + 1].width = 0;
        rows_[row][col].width = 2;
    }
    void Split(int col, int row) {
        const int base = BaseOf(col, row);
        for (int k = base + 1; k < base + rows_[row][base].width; ++k)
            rows_[row][k] = Cell();
        rows_[row][base].width = 1;
    }
    void ClearRow(int row) { rows_[row] = Row(cols_); }
    void Insert(int row, int count) { rows_.insert(rows_.begin() + row, size_t(count), Row(cols_)); }
    void Remove(int row, int count) {
        rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
        if (rows_.empty())
            rows_.push_back(Row(cols_));
    }
    void Move(int from, int to) {
        if (from < to)
            std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
        else
            std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
    }
    void Clear() {
        for (Row& row : rows_)
            row = Row(cols_);
    }

    // The distinct texts and pictures the cells hold.
    template <class Part> size_t Distinct(Part part, bool (*held)(const Cell&)) const {
        std::set<decltype(part(Cell()))> seen;
        for (const Row& row : rows_) {
            for (const Cell& cell : row) {
                if (cell.width > 0 && held(cell))
                    seen.insert(part(cell));
            }
        }
        return seen.size();
    }

private:
    using Row = std::vector<Cell>;
    int cols_;
    std::vector<Row> rows_;
};

} // namespace

// A long run of the grid's writes and row changes against the plain grid:
// texts shared between cells and changed in one, texts freed and their ids
// given to new ones, objects and pictures following their rows.
TEST(StringGridStorage, CellsReadWhatWasWrittenThroughEveryChangeOfRows) {
    constexpr int kCols = 12;
    const QColor colours[] = {Qt::red, Qt::yellow, Qt::green};
    const CellPicture pictures[] = {{Bar(qRgb(255, 220, 0)), true, true, 1, Qt::AlignCenter},
                                    {Bar(qRgb(120, 200, 80)), true, true, 1, Qt::AlignCenter}};
    // The same string handed to many cells, as a page's writer does.
    const QString shared = QStringLiteral("<font face=\"ZR\">ABq</font>");
    Train trains[4]{{1}, {2}, {3}, {4}};

    StringGrid grid;
    grid.SetColCount(kCols);
    PlainGrid plain(kCols);
    std::mt19937 random(33);
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };

    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const int rows = grid.RowCount();
        const int col = pick(kCols);
        const int row = pick(rows);
        switch (pick(12)) {
        case 0:
        case 1:
        case 2: {
            // Few texts many times, and texts made anew that come and go.
            const int kind = pick(4);
            const QString text = kind == 0   ? shared
                                 : kind == 1 ? QString::number(pick(3))
                                 : kind == 2 ? QStringLiteral("Zug %1").arg(step)
                                             : QString();
            grid.SetCell(col, row, text);
            plain.At(col, row).text = text;
            break;
        }
        case 3:
            if (col + 1 < kCols) {
                grid.MergeCells(col, row, 2, 1);
                plain.Merge(col, row);
            }
            break;
        case 4: {
            Train* train = pick(5) == 0 ? nullptr : &trains[pick(4)];
            grid.SetObject(col, row, train);
            plain.At(col, row).object = train;
            break;
        }
        case 5: {
            const int colour = pick(3);
            grid.SetColor(col, row, colours[colour]);
            plain.At(col, row).colour = colour;
            break;
        }
        case 6: {
            const int picture = pick(3);
            if (picture == 2)
                grid.RemovePicture(col, row);
            else
                grid.SetPicture(col, row, pictures[picture]);
            plain.At(col, row).picture = picture == 2 ? -1 : picture;
            break;
        }
        case 7:
            grid.ClearRow(row);
            plain.ClearRow(row);
            break;
        case 8: {
            const int at = pick(rows + 1);
            const int count = 1 + pick(3);
            grid.InsertRows(at, count);
            plain.Insert(at, count);
            break;
        }
        case 9: {
            const int count = 1 + pick(std::min(3, rows - row));
            grid.RemoveRows(row, count);
            plain.Remove(row, count);
            break;
        }
        case 10: {
            const int to = pick(rows);
            grid.MoveRow(row, to);
            plain.Move(row, to);
            break;
        }
        case 11:
            if (pick(2) == 0) {
                grid.SplitCell(col, row);
                plain.Split(col, row);
            } else if (pick(10) == 0) {
                grid.Clear();
                plain.Clear();
            }
            break;
        }

        ASSERT_EQ(grid.RowCount(), plain.Rows());
        for (int r = 0; r < grid.RowCount(); ++r) {
            for (int c = 0; c < kCols; ++c) {
                const PlainGrid::Cell& want = plain.At(c, r);
                ASSERT_EQ(grid.BaseCell(c, r), QPoint(plain.BaseOf(c, r), r)) << c << "," << r;
                ASSERT_EQ(grid.Cell(c, r), want.text) << c << "," << r;
                ASSERT_EQ(grid.Object<Train>(c, r), want.object) << c << "," << r;
                ASSERT_EQ(grid.Style(c, r).background, want.colour < 0 ? QColor() : colours[want.colour])
                    << c << "," << r;
                const CellPicture* picture = grid.Picture(c, r);
                ASSERT_EQ(picture ? picture->image.cacheKey() : 0,
                          want.picture < 0 ? 0 : pictures[want.picture].image.cacheKey())
                    << c << "," << r;
            }
        }
        // Nothing stays behind that no cell holds.
        ASSERT_EQ(grid.Tables().texts,
                  plain.Distinct([](const PlainGrid::Cell& c) { return c.text; },
                                 [](const PlainGrid::Cell& c) { return !c.text.isEmpty(); }));
        ASSERT_EQ(grid.Tables().pictures,
                  plain.Distinct([](const PlainGrid::Cell& c) { return c.picture; },
                                 [](const PlainGrid::Cell& c) { return c.picture >= 0; }));
        ASSERT_LE(grid.Tables().looks, std::size(colours));
    }
}

// A cell that a block covers loses all it held: split again, it holds
// nothing, and the block's own cell keeps its.
TEST(StringGridStorage, ACoveredCellKeepsNothingOfItsOwn) {
    const CellPicture bar{Bar(qRgb(255, 220, 0)), true, true, 1, Qt::AlignCenter};
    Train train{1};
    const std::function<void(StringGrid&, int)> give[] = {
        [](StringGrid& g, int c) { g.SetCell(c, 0, "3"); },
        [&train](StringGrid& g, int c) { g.SetObject(c, 0, &train); },
        [](StringGrid& g, int c) { g.SetColor(c, 0, Qt::red); },
        [&bar](StringGrid& g, int c) { g.SetPicture(c, 0, bar); },
    };
    const std::function<bool(const StringGrid&, int)> holds[] = {
        [](const StringGrid& g, int c) { return !g.Cell(c, 0).isEmpty(); },
        [](const StringGrid& g, int c) { return !g.ObjectLink(c, 0).IsNull(); },
        [](const StringGrid& g, int c) { return g.Style(c, 0).background.isValid(); },
        [](const StringGrid& g, int c) { return g.Picture(c, 0) != nullptr; },
    };
    const std::function<void(StringGrid&)> splits[] = {
        [](StringGrid& g) { g.SplitCell(3, 0); },
        [](StringGrid& g) { g.MergeCells(3, 0, 2, 1); }, // a block over the covered half
        [](StringGrid& g) { g.MergeCells(1, 0, 2, 1); }, // over the base
    };
    for (size_t part = 0; part < std::size(give); ++part) {
        for (size_t split = 0; split < std::size(splits); ++split) {
            SCOPED_TRACE(testing::Message() << "part " << part << ", split " << split);
            StringGrid grid;
            grid.SetColCount(6);
            give[part](grid, 2);
            give[part](grid, 3);
            grid.MergeCells(2, 0, 2, 1);
            EXPECT_TRUE(holds[part](grid, 3)); // the block's
            splits[split](grid);
            EXPECT_FALSE(holds[part](grid, 3));
            EXPECT_EQ(holds[part](grid, 2), split != 2);
        }
    }
}

// A page is written again and again with the same few looks and pictures:
// the tables keep those few. A cell given ever new ones keeps only its last,
// also past the number of ids a cell holds.
TEST(StringGridStorage, TablesHoldWhatTheCellsUseHoweverOftenTheyChange) {
    StringGrid grid;
    grid.SetColCount(8);
    grid.SetRowCount(4);
    const CellPicture bar{Bar(qRgb(255, 220, 0)), true, true, 1, Qt::AlignCenter};
    for (int round = 0; round < 200; ++round) {
        for (int row = 0; row < 4; ++row) {
            grid.ClearRow(row);
            for (int col = 0; col < 8; ++col) {
                grid.SetColor(col, row, col % 2 ? Qt::yellow : Qt::green);
                grid.SetFontBold(col, row, row == 0);
                // The same picture, handed over as a new copy each time.
                grid.SetPicture(col, row, CellPicture(bar));
            }
        }
    }
    EXPECT_EQ(grid.Tables().pictures, 1u);
    EXPECT_LE(grid.Tables().looks, 6u); // each colour, with and without bold
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(grid.RemovePicture(3, row));
    EXPECT_EQ(grid.Tables().pictures, 1u);
    grid.RemoveRows(1, 3);
    grid.ClearRow(0);
    EXPECT_EQ(grid.Tables().pictures, 0u);

    // Ever new pictures and colours on one cell, beside one that keeps its own.
    grid.SetColor(1, 0, Qt::blue);
    grid.SetPicture(1, 0, bar);
    for (int i = 0; i < 70000; ++i) {
        grid.SetColor(0, 0, QColor::fromRgb(QRgb(0xFF000000u + unsigned(i))));
        grid.SetPicture(0, 0,
                        CellPicture{Bar(QRgb(0xFF000000u + unsigned(i))), true, true, 0, Qt::AlignCenter});
    }
    EXPECT_EQ(grid.Style(0, 0).background, QColor::fromRgb(QRgb(0xFF000000u + 69999u)));
    EXPECT_EQ(grid.Picture(0, 0)->image.pixel(0, 0), QRgb(0xFF000000u + 69999u));
    EXPECT_EQ(grid.Style(1, 0).background, QColor(Qt::blue));
    EXPECT_EQ(grid.Picture(1, 0)->image.cacheKey(), bar.image.cacheKey());
    EXPECT_EQ(grid.Tables().pictures, 2u);
    EXPECT_LE(grid.Tables().looks, size_t(1) << 16);
}

// A block larger than the span a cell holds reads, splits and goes with its
// rows as any other.
TEST(StringGridStorage, BlocksLargerThanACellCanSay) {
    constexpr int kTall = kvx::GridCell::kMostSpan + 5000;
    StringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(kTall + 2);
    grid.SetCell(1, 1, "tall");
    ASSERT_TRUE(grid.MergeCells(1, 1, 1, kTall));
    for (int row : {1, 2, kvx::GridCell::kMostSpan, kvx::GridCell::kMostSpan + 1, kTall}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid.BaseCell(1, row), QPoint(1, 1));
        EXPECT_EQ(grid.MergedRect(1, row), QRect(1, 1, 1, kTall));
        EXPECT_EQ(grid.Cell(1, row), "tall");
    }
    EXPECT_FALSE(grid.IsMerged(1, kTall + 1));
    EXPECT_EQ(grid.MergedRect(1, kTall + 1), QRect(1, kTall + 1, 1, 1));
    // Rows above move it down whole.
    grid.InsertRows(0, 2);
    EXPECT_EQ(grid.MergedRect(1, kTall + 2), QRect(1, 3, 1, kTall));
    EXPECT_FALSE(grid.IsMerged(1, kTall + 3));
    grid.SplitCell(1, kTall);
    EXPECT_FALSE(grid.IsMerged(1, kTall));
    EXPECT_EQ(grid.Cell(1, 3), "tall");
    EXPECT_EQ(grid.Cell(1, kTall), "");

    // Across: a row wider than a cell can say.
    grid.SetRowCount(1);
    grid.SetColCount(kTall);
    grid.SetCell(2, 0, "wide");
    ASSERT_TRUE(grid.MergeCells(2, 0, kTall - 2, 1));
    EXPECT_EQ(grid.MergedRect(kTall - 1, 0), QRect(2, 0, kTall - 2, 1));
    EXPECT_EQ(grid.Cell(kTall - 1, 0), "wide");
    EXPECT_TRUE(grid.IsBaseCell(1, 0));
    // A narrower grid splits the block that reached past its edge.
    grid.SetColCount(kvx::GridCell::kMostSpan + 10);
    EXPECT_FALSE(grid.IsMerged(3, 0));
    EXPECT_EQ(grid.Cell(2, 0), "wide");
}

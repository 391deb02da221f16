/*
 * Measures how long it takes to rewrite and repaint one train row of a string grid, and whether
 * that time depends on how many other rows the grid holds. WriteTrainRow fills a row from the
 * markup templates below, and Track puts such rows into a shown view. Two benchmarks rewrite the
 * middle row and let Qt process its events so that the view paints; one of them sets a long track
 * against a short one through MeasureRatio. The last writes into a bare grid, which separates the
 * cost of the cell calls from that of painting.
 */
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"

#include <QApplication>
#include <QImage>

#include <memory>

using kvx::CellPicture;
using kvx::StringGrid;
using kvx::StringGridView;

namespace {

// The templates are put together once at start-up, so a timed row pays for filling in %1 but not
// for joining the pieces.
const QString kTime = QStringLiteral(R"(<font face="Arial" size="10pt" >%1:34</font>)") + "\r\n";
const QString kNumbers = QStringLiteral(R"(<font face="Arial" size="8pt" ><b>ICE</b>&nbsp;%1</font>)") +
                         "\r\n" + R"(<font face="Arial" size="8pt" >&nbsp;</font>)" + "\r\n" +
                         R"(<font face="Arial" size="8pt" >&nbsp;</font>)" + "\r\n" +
                         R"(<font face="Arial" size="8pt" >&nbsp;</font>)" + "\r\n";
const QString kRemarks = QStringLiteral(R"(<font face="Arial" size="8pt" >Sprinter</font>)") + "\r\n" +
                         R"(<font face="Arial" size="8pt" >nicht Sa %1)" + "\n</font>\r\n";
// This text and kHead have no %1, so these two cells get the same text at every rewrite.
const QString kDestination = QStringLiteral(R"(<font face="Arial" size="8pt" >Fulda Kassel</font>)") +
                             "\r\n" + R"(<b><font face="Arial" size="8pt" >Berlin</font></b>)" + "\r\n" +
                             R"(<b><font face="Arial" size="8pt" >Hbf</font></b>)" + "\r\n";
const QString kHead = QStringLiteral(R"(<font face="ZR" size="15pt" >s</font>)") + "\r\n";
const QString kCar =
    QStringLiteral(
        R"(<font face="Arial" size="7pt" ></font>&nbsp;<font face="Arial" size="7pt" >Mo bis Fr</font>)") +
    "\r\n" + R"(<font face="ZR" size="7pt" >ABq</font>)" + "\r\n" +
    R"(<font face="Arial" size="7pt" >%1</font>)" + "\r\n";

QImage colourBar() {
    // The bar is as large as a car's cell: two merged columns of 50 in a row 50 high. Its top ten
    // pixel rows are coloured, changing at x = 50, and the other forty stay white.
    QImage bar(100, 50, QImage::Format_RGB32);
    bar.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            bar.setPixelColor(x, y, x < 50 ? QColor(255, 220, 0) : QColor(120, 200, 80));
    return bar;
}

// What the renderer writes for one train: the five train cells, a
// locomotive, eight cars (one two-coloured with its colour bar), an arrow.
void WriteTrainRow(StringGrid& grid, int row, int variant) {
    // Drawn at the first call and kept, so the pixel loop is not part of later rows' times.
    static const QImage bar = colourBar();
    grid.ClearRow(row);
    grid.SetRowHeight(row, 50);
    // The remainder keeps the hour within 0 to 23: variant 25 gives 1:34.
    grid.SetCell(1, row, kTime.arg(variant % 24));
    grid.SetColor(1, row, QColor(200, 200, 200));
    grid.SetCell(2, row, kNumbers.arg(variant));
    grid.SetCell(3, row, kRemarks.arg(variant));
    grid.MergeCells(3, row, 2, 1);
    grid.SetCell(5, row, kDestination);
    grid.MergeCells(5, row, 2, 1);
    grid.SetCell(7, row, kHead);
    grid.MergeCells(7, row, 2, 1);
    for (int i = 0; i < 8; ++i) {
        // Each car takes two columns: the first starts at 9, the last at 23 and reaches 24, which
        // leaves 25 for the arrow.
        const int col = 9 + 2 * i;
        grid.SetCell(col, row, kCar.arg(21 + i + variant));
        grid.SetColor(col, row, i % 2 ? QColor(255, 220, 0) : QColor(120, 200, 80));
        if (i == 3) {
            grid.SetHatch(col, row, true);
            grid.SetPicture(col, row, CellPicture{bar, true, true, 1, Qt::AlignCenter});
        }
        grid.MergeCells(col, row, 2, 1);
        grid.SetColWidth(col, 50);
        grid.SetColWidth(col + 1, 50);
    }
    grid.SetCell(25, row, QStringLiteral(R"(<font face="ZR" size="15pt" >&lt;</font>)") + "\r\n");
}

// A shown grid with the given number of trains, the first of them at row 2. The view owns the grid
// that is filled here, so a reference to the grid must not outlive the Track.
struct Track {
    explicit Track(int trains) {
        view = std::make_unique<StringGridView>();
        view->resize(1200, 800);
        StringGrid& grid = *view->Grid();
        grid.SetRowCount(0);
        grid.SetColCount(100);
        grid.SetFixedCols(1);
        grid.SetCell(0, 0, "Gleis 1");
        grid.AddRow();
        for (int i = 0; i < trains; ++i) {
            grid.AddRow();
            WriteTrainRow(grid, 2 + i, i);
        }
        // A hidden widget gets no paint events; without this the benchmarks would time the writing
        // alone.
        view->show();
        // The train in the middle, in view.
        row = 2 + trains / 2;
        view->ScrollToCell(1, row);
        // Events left by showing and scrolling are worked off here, before any timing starts.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    std::unique_ptr<StringGridView> view;
    // The row that the benchmarks rewrite: 17 with 30 trains, 152 with 300.
    int row = 2;
};

// One train row written again and repainted, as after an edit of that train.
void BM_RefreshTrainRow(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)));
    StringGrid& grid = *track.view->Grid();
    int variant = 0;
    for (auto _ : state) {
        WriteTrainRow(grid, track.row, ++variant);
        QApplication::processEvents(); // paints what changed
    }
}
BENCHMARK(BM_RefreshTrainRow)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// One row redrawn on a track of 300 trains beside one of 30: the redraw
// must not grow with the track.
void BM_RefreshTrainRowRatio(benchmark::State& state) {
    Track longTrack(300);
    Track shortTrack(30);
    int variant = 0;
    // The returned step holds references to the track and the counter, so both must live until
    // MeasureRatio returns. One counter serves both sides, so each redraw gets a new variant. A
    // run is a hundred redraws, and the reported time is for all of them.
    const auto redraw = [&variant](Track& track) {
        return [&track, &variant] {
            for (int i = 0; i < 100; ++i) {
                WriteTrainRow(*track.view->Grid(), track.row, ++variant);
                QApplication::processEvents();
            }
        };
    };
    const kvxbench::Step longRedraw{redraw(longTrack)};
    const kvxbench::Step shortRedraw{redraw(shortTrack)};
    // The goal allows the long track a tenth more time: 5.5 ms against 5 ms still meets it. A miss
    // is marked in the printed summary but does not fail the benchmark.
    kvxbench::MeasureRatio(state, QStringLiteral("row redraw (300 trains)"), QStringLiteral("(30 trains)"),
                           1.1, longRedraw, shortRedraw);
}
BENCHMARK(BM_RefreshTrainRowRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same without a view: the model's share.
void BM_WriteTrainRowModelOnly(benchmark::State& state) {
    StringGrid grid;
    grid.SetColCount(100);
    // Sized up front, as no rows are added here: 30 trains need 32 rows, the last train being at
    // row 31.
    grid.SetRowCount(2 + static_cast<int>(state.range(0)));
    for (int i = 0; i < state.range(0); ++i)
        WriteTrainRow(grid, 2 + i, i);
    const int row = 2 + static_cast<int>(state.range(0)) / 2;
    int variant = 0;
    for (auto _ : state)
        WriteTrainRow(grid, row, ++variant);
}
BENCHMARK(BM_WriteTrainRowModelOnly)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace

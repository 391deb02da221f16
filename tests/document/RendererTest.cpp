/*
 * Draws small hand-made stations through TVLDataToGrid and reads the result back from grids and
 * page captions. Most tests fill the station, let BuildPages create a page and a grid per track,
 * and then compare cells, merged blocks, colours and widths. The rest call a single step, such as
 * WriteHeaderRow, BuildOrderSheet or WriteFormation, on a loose grid. Drawing also writes back
 * into the data: trains and cars learn their grid row and column, and a raw key is used up. Some
 * checks therefore look at the station as well as the grid.
 */
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"

namespace {

using kvxtest::Track;
using kvxtest::Train;

// Gives a test the renderer of the base fixture together with its own empty page control and loose
// grid. Nothing is drawn during set-up, so a test fills the station or the grid first and then
// calls the renderer itself.
class RendererTest : public kvxtest::GridTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, as the renderer fetched below belongs to what it
        // prepares.
        GridTest::SetUp();
        renderer = &Renderer();
    }

    // Lists the captions from left to right, so that one comparison checks the number of pages and
    // their order together.
    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < pages.PageCount(); ++i)
            captions.append(pages.Caption(i));
        return captions;
    }

    // A document of two tracks (one without trains) as a transfer file gives it.
    void Document() {
        // The station takes the list over at the end, and the local pointer is empty from then on.
        // Tests reach the tracks and trains through Station().Tracks.
        auto list = std::make_unique<TrackList>();
        TrainList trains;
        trains.push_back(Train("07.05", "ICE", "595", {"s", "1", "3", "2", ">"}));
        trains.push_back(Train("08.10", "RE", "4711", {"Ü", "h", "i", "Ä"}));
        list->push_back(Track(QStringLiteral("Gleis 1"), std::move(trains)));
        list->push_back(Track(QStringLiteral("Gleis 2")));
        Station().SetTrackList(std::move(list));
    }

    // Points at the renderer that Renderer() returns by reference; the fixture does not own it.
    TVLDataToGrid* renderer = nullptr;
    kvx::PageControl pages;
    kvx::StringGrid grid;
};

} // namespace

// A field counts once a semicolon closes it. Text takes its cell and an empty one behind it, while
// an empty field takes a single cell. "a;;b;" thus fills columns 0 to 4: "a" and its blank cell,
// the empty field, "b" and its blank cell. In "a;b" the "b" is never closed, so it is not written
// and column 2 stays as it was.
TEST_F(RendererTest, HeaderRowFieldsTakeTwoColumnsAndEmptyOnesOne) {
    const struct {
        const char* text;
        QStringList cells;
    } cases[] = {
        {"a;;b;", {"a", "", "", "b", ""}},
        {"a;b", {"a", ""}},
        {"no field", {}},
        {"", {}},
        // A field of blanks writes its empty cell but keeps its blanks for the next field.
        {" ;x;", {"", " x", ""}},
    };
    for (const auto& c : cases) {
        kvx::StringGrid g;
        g.SetColCount(10);
        // The old text makes a cell that was written empty differ from one that was never touched.
        for (int col = 0; col < 10; ++col)
            g.SetCell(col, 0, QStringLiteral("old"));
        // A text without a closed field is no failure: the call still returns true and writes
        // nothing.
        EXPECT_TRUE(renderer->WriteHeaderRow(0, &g, QString::fromUtf8(c.text)));
        for (int col = 0; col < c.cells.size(); ++col)
            EXPECT_EQ(g.Cell(col, 0), c.cells[col]) << c.text << " column " << col;
        // The cell just behind the expected ones must be untouched. For the two texts without a
        // field that is column 0 itself.
        EXPECT_EQ(g.Cell(int(c.cells.size()), 0), QStringLiteral("old")) << c.text;
    }
}

// Positions count from one. In " A   B" the "A" is the second character and goes to column 2 + 6 =
// 8, the "B" is the sixth and goes to column 12. Counted as string indexes, 1 and 5, the distance
// is seven.
TEST_F(RendererTest, SectionLettersStandSixColumnsRightOfTheirPosition) {
    TVLTrack track;
    track.Grid = &grid;
    // The loose grid gets its size by hand here, because no BuildPages call sets it up: the
    // letters go to row 1, so two rows are needed.
    grid.SetColCount(100);
    grid.SetRowCount(2);
    track.Reference = QStringLiteral(" A   B");
    EXPECT_TRUE(renderer->WriteSectionLetters(&track));
    EXPECT_EQ(grid.Cell(8, 1), QStringLiteral("A"));
    EXPECT_EQ(grid.Cell(12, 1), QStringLiteral("B"));
    // Blanks in the reference leave their columns empty, so the cells beside the "A" hold nothing.
    EXPECT_EQ(grid.Cell(7, 1), QString());
    EXPECT_EQ(grid.Cell(9, 1), QString());
}

TEST_F(RendererTest, BuildPagesMakesOnePagePerTrackBeforeTheOrderPageAndTheTrainStore) {
    Document();
    // The 2 is what these tests pass for a station as a transfer file gives it. With 1, as the raw
    // import tests pass, an order header is made from the track without number as well.
    ASSERT_TRUE(renderer->BuildPages(&pages, 2));
    EXPECT_EQ(Captions(), QStringList({"Gleis 1", "Gleis 2", "Vitrinenangabe", "Zugspeicher"}));
    // Index 3 is the train store, the last page, which stands out by its red tab.
    EXPECT_EQ(pages.TabColor(3), QColor(Qt::red));
    EXPECT_EQ(pages.TabTextColor(3), QColor(Qt::red));
    // The page control is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() asks whether the view would appear once the pages did.
    EXPECT_FALSE(pages.GridView(2)->isVisibleTo(&pages));
    // The list holds the train store too, so its grid must have been made and set up like those of
    // the tracks.
    for (const auto& track : *Station().Tracks) {
        ASSERT_NE(track->Grid, nullptr);
        EXPECT_EQ(track->Grid->ColCount(), 100);
        EXPECT_EQ(track->Grid->FixedCols(), 1);
        EXPECT_EQ(track->Grid->FixedRows(), 0);
    }
    // A page made later still goes before the two.
    renderer->CreatePage(&pages, QStringLiteral("Gleis 9"));
    EXPECT_EQ(Captions(), QStringList({"Gleis 1", "Gleis 2", "Gleis 9", "Vitrinenangabe", "Zugspeicher"}));
    EXPECT_FALSE(Station().OrderHeader); // a transfer file brings its own
}

TEST_F(RendererTest, TrainRowsHoldTheTrainAndItsCells) {
    Document();
    TVLTrack* track = Station().Tracks->front().get();
    TVLTrain* first = track->Trains[0].get();
    // Keys and texts are set before BuildPages because drawing reads them. The two keys cover both
    // cases: "4711" is shown, "0" is treated as none.
    first->RawKey = QStringLiteral("4711");
    first->Name = QStringLiteral("Rheingold");
    first->Anno = QStringLiteral("Bistro");
    first->DestVia = {QStringLiteral("Fulda"), QStringLiteral("Kassel")};
    track->Trains[1]->RawKey = QStringLiteral("0");
    ASSERT_TRUE(renderer->BuildPages(&pages, 2));
    kvx::StringGrid* g = track->Grid;
    // The expected grey is read from the settings, so the test holds whatever colour is configured
    // there.
    const QColor grey = Setting(&VLConfigurationData::CMYK_GREY);

    // Row 0 is the header and row 1 holds the section letters. Trains start at row 2, so two
    // trains make four rows.
    ASSERT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cell(0, 0), QStringLiteral("Lumetra"));
    EXPECT_EQ(g->Cell(6, 0), QStringLiteral("Gleis 1"));
    EXPECT_EQ(g->Cell(8, 1), QStringLiteral("A"));
    EXPECT_EQ(g->Style(8, 1).background, grey);
    EXPECT_EQ(g->Style(8, 1).fontSize, 11);
    EXPECT_TRUE(g->Style(8, 1).bold);
    EXPECT_EQ(g->Style(1, 0).background, grey);

    // Column 0 carries the pointer to the train of its row, and GridRow is the way back. Both must
    // agree, or a click on a row and a redraw of a train would meet different rows.
    EXPECT_EQ(g->Object<TVLTrain>(0, 2), first);
    EXPECT_EQ(first->GridRow, 2);
    EXPECT_EQ(track->Trains[1]->GridRow, 3);
    EXPECT_EQ(g->Cell(0, 2), QStringLiteral("4711"));
    EXPECT_TRUE(first->RawKey.isEmpty()); // shown once
    EXPECT_EQ(g->Cell(0, 3), QString());  // "0" is no key
    EXPECT_EQ(g->RowHeight(2), 50);
    // The expected text comes from CellHtml itself. These lines therefore check which arguments
    // the renderer passes for a column, not what the markup looks like.
    EXPECT_EQ(g->Cell(1, 2), TVLDataToGrid::CellHtml(3, true, false, {"07.05"}));
    EXPECT_EQ(g->Style(1, 2).background, grey);
    // Type and number fill the first two entries; the other six stay empty for this train, but
    // have to be passed all the same.
    EXPECT_EQ(g->Cell(2, 2), TVLDataToGrid::CellHtml(2, true, false, {"ICE", "595", "", "", "", "", "", ""}));
    EXPECT_EQ(g->Cell(3, 2), TVLDataToGrid::CellHtml(4, true, false, {"Rheingold", "Bistro"}));
    // Name and remark share one cell that covers columns 3 and 4. The rectangle reads column, row,
    // width, height.
    EXPECT_EQ(g->MergedRect(3, 2), QRect(3, 2, 2, 1));
    // Each via station is followed by its own line break, the last one included, so two stations
    // end in "Kassel\r\n".
    EXPECT_EQ(g->Cell(5, 2),
              TVLDataToGrid::CellHtml(0, true, false, {"Musterstadt Hbf", "Fulda\r\nKassel\r\n"}));
    EXPECT_EQ(g->MergedRect(5, 2), QRect(5, 2, 2, 1));
    // The formation starts at column 7 and the head "s" takes two columns, so the first car stands
    // at 7 + 2 = 9.
    EXPECT_EQ(first->Waggons[1]->GridCol, 9);

    // Column widths of a track with trains.
    EXPECT_EQ(g->ColWidth(0), 50);
    EXPECT_EQ(g->ColWidth(1), 50);
    EXPECT_EQ(g->ColWidth(2), 65);
    EXPECT_EQ(g->ColWidth(30), 50);

    // A track without trains keeps column 0 narrow and row 1 plain.
    kvx::StringGrid* empty = (*Station().Tracks)[1]->Grid;
    EXPECT_EQ(empty->ColWidth(0), 30);
    EXPECT_FALSE(empty->Style(8, 1).background.isValid());
    EXPECT_EQ(empty->Cell(8, 1), QStringLiteral("A"));

    // The key is gone after the next redraw.
    renderer->WriteTrains(track);
    EXPECT_EQ(g->Cell(0, 2), QString());
    EXPECT_EQ(g->RowCount(), 4);
}

// The track is recognised by its name in spite of blanks around it and capital letters. The third
// field of its first row, "xlm", is looked up among the station codes without regard to case, and
// the header keeps the spelling of the row, not the "XLM" of the list.
TEST_F(RendererTest, ARawImportTakesItsOrderHeaderFromTheTrackWithoutNumber) {
    Controller().SetStationCodes({QStringLiteral("XLM;Lumetra Hbf"), QStringLiteral("XAB;Abstadt")});
    // The track is added to the new list before BuildPages, since the order header is made while
    // the pages are built.
    Station().NewTrackList();
    auto track = Track(QStringLiteral("  OHNE Gleisnummer "));
    track->Row1 = QStringLiteral("01.01.2027;31.12.2027;xlm;Lumetra;");
    Station().Tracks->push_back(std::move(track));
    ASSERT_TRUE(renderer->BuildPages(&pages, 1));
    ASSERT_TRUE(Station().OrderHeader);
    EXPECT_EQ(Station().OrderHeader->StationName, QStringLiteral("xlm"));
    EXPECT_EQ(Station().OrderHeader->StationShortName, QStringLiteral("xlm"));
    EXPECT_EQ(Station().OrderHeader->OrderOccasion, QStringLiteral("0"));
    EXPECT_EQ(Station().OrderHeader->OrderRangeFrom, QStringLiteral("0"));
    EXPECT_TRUE(Station().OrderHeader->Rows.empty());

    // "QQQ" is not among the station codes, so the station name stays empty and the "xlm" of the
    // earlier header is gone.
    renderer->CreateOrderHeader(QStringLiteral("a;b;QQQ;"));
    EXPECT_EQ(Station().OrderHeader->StationName, QString());
    // Too few fields name no station, and nothing stops.
    renderer->CreateOrderHeader(QStringLiteral("a;XAB"));
    EXPECT_EQ(Station().OrderHeader->StationShortName, QString());
}

// BuildOrderSheet lays out labels, blocks and formats and cuts the grid from 100 columns to 10;
// FillOrderSheet puts in the values. Without an order header the second step still succeeds and
// leaves placeholders such as "(leer)" and "(x)" in the cells that would otherwise take values.
TEST_F(RendererTest, TheOrderSheetShowsItsLabelsWithoutAnOrderHeader) {
    grid.SetColCount(100);
    ASSERT_TRUE(renderer->BuildOrderSheet(&grid));
    ASSERT_TRUE(renderer->FillOrderSheet(&grid));
    EXPECT_EQ(grid.RowCount(), 30);
    EXPECT_EQ(grid.ColCount(), 10);
    // The block is the merged area as column, row, width and height. A width and height of 1 mean
    // that the cell stands alone.
    const struct {
        int col, row;
        const char* text;
        QRect block;
    } cells[] = {
        {0, 0, "Art der Bestellung:", {0, 0, 1, 3}},
        {1, 0, "(leer)", {1, 0, 7, 1}},
        {1, 2, "zusätzl. Sammel-WA mit allen Zügen von allen Gleisen", {1, 2, 7, 1}},
        {1, 3, "(x)", {1, 3, 1, 1}},
        {2, 3, "Exemplar(e) über je", {2, 3, 3, 1}},
        {6, 3, "Vitrine(n)", {6, 3, 3, 1}},
        {3, 5, "(h)", {3, 5, 1, 1}},
        {9, 5, "(b)", {9, 5, 1, 1}},
        {1, 7, "(Nummer)", {1, 7, 1, 1}},
        {3, 7, "Gültigkeitszeitraum:", {3, 7, 3, 1}},
        {7, 7, " bis ", {7, 7, 1, 1}},
        {8, 7, "(leer)", {8, 7, 1, 1}},
        {0, 10, "Gleis - Nummer", {0, 10, 1, 3}},
        {1, 10, "geliefertes Papierformat (in cm)", {1, 10, 2, 2}},
        {2, 12, "Breite", {2, 12, 1, 1}},
        {5,
         10,
         "Vitrinenart (1:Einzelvitrine, 2:Doppelvitrine, 3:Dreifachvitrine, 4:Vierfachvitrine)",
         {5, 10, 2, 3}},
        {7, 10, "Anzahl der Wagenreihungspläne", {7, 10, 2, 3}},
        {9, 10, "Einzelnes Gleis nachbestellen ( x = Ja )", {9, 10, 1, 3}},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(grid.Cell(c.col, c.row), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(grid.MergedRect(c.col, c.row), c.block) << c.text;
    }
    // Data rows: showcase kind and poster count two columns wide.
    EXPECT_EQ(grid.MergedRect(5, 13), QRect(5, 13, 2, 1));
    EXPECT_EQ(grid.MergedRect(7, 29), QRect(7, 29, 2, 1));
    EXPECT_EQ(grid.MergedRect(9, 20), QRect(9, 20, 1, 1));
    // Formats and widths.
    EXPECT_EQ(grid.Style(0, 5).background, QColor(0, 0, 255));
    EXPECT_EQ(grid.Style(0, 5).fontColor, QColor(Qt::white));
    EXPECT_EQ(grid.Style(3, 5).background, QColor(240, 240, 240));
    EXPECT_TRUE(grid.Style(3, 5).bold);
    EXPECT_EQ(grid.Style(3, 5).fontSize, 10);
    EXPECT_EQ(grid.Style(4, 8).background, QColor(Qt::white));
    EXPECT_EQ(grid.Style(4, 8).fontColor, QColor(Qt::black));
    EXPECT_EQ(grid.Style(4, 11).fontSize, 7);
    EXPECT_EQ(grid.Style(4, 11).alignment, Qt::AlignCenter);
    // A -1 stands for a column that keeps the default width of the grid.
    const int widths[] = {80, 80, 80, 50, -1, 50, 90, -1, 90, 60};
    for (int col = 0; col < 10; ++col) {
        if (widths[col] > 0)
            EXPECT_EQ(grid.ColWidth(col), widths[col]) << col;
        else
            EXPECT_EQ(grid.ColWidth(col), grid.DefaultColWidth()) << col;
    }
    EXPECT_EQ(grid.RowHeight(10), renderer->RowHeight);
}

// Fills the sheet twice without building it again in between, so the second pass must clear what
// the first left behind and not only write new values.
TEST_F(RendererTest, TheOrderSheetShowsTheOrderHeaderAndItsRows) {
    TVLShowCase::Values v;
    v.OrderKind = QStringLiteral("Neubestellung");
    v.PartNumber = QStringLiteral("4500012345");
    v.Specimens = 2;
    v.ShowCaseCount = 3;
    // Measures are shown with a decimal comma and without needless decimals: 84.1 becomes "84,1",
    // 0.5 becomes "0,5" and 80 stays "80".
    v.PaperFormat_Height = 84.1;
    v.PaperFormat_Width = 59.4;
    v.VisiblePaperFormat_Height = 80;
    v.VisiblePaperFormat_Width = 0.5;
    v.ExtraOrder = true;
    Station().OrderHeader = std::make_unique<TVLShowCase>(v);
    // Two rows more than the sheet can hold, to show that the surplus is left out and adds no grid
    // rows.
    for (int i = 0; i < 19; ++i) {
        TVLShowCaseRows::Values row;
        row.Gleis = QString::number(i + 1);
        row.PaperFormat_Height = 42.5;
        row.ShowCaseType = 2;
        row.CountTrackIndicator = 4;
        // Create adds the row to the header and returns it, so the flag can be set afterwards. The
        // first row alone is marked for reprinting.
        TVLShowCaseRows::Create(*Station().OrderHeader, row)->Reprint = i == 0;
    }
    renderer->BuildOrderSheet(&grid);
    ASSERT_TRUE(renderer->FillOrderSheet(&grid));
    EXPECT_EQ(grid.Cell(1, 0), QStringLiteral("Neubestellung"));
    EXPECT_EQ(grid.Cell(8, 2), QStringLiteral("Ja"));
    EXPECT_EQ(grid.Cell(1, 3), QStringLiteral("2"));
    EXPECT_EQ(grid.Cell(5, 3), QStringLiteral("3"));
    EXPECT_EQ(grid.Cell(3, 5), QStringLiteral("84,1"));
    EXPECT_EQ(grid.Cell(5, 5), QStringLiteral("59,4"));
    EXPECT_EQ(grid.Cell(7, 5), QStringLiteral("80"));
    EXPECT_EQ(grid.Cell(9, 5), QStringLiteral("0,5"));
    EXPECT_EQ(grid.Cell(1, 7), QStringLiteral("4500012345"));
    EXPECT_EQ(grid.Cell(6, 7), QString()); // empty validity dates empty their cells
    EXPECT_EQ(grid.Cell(8, 7), QString());
    EXPECT_EQ(grid.Cell(0, 13), QStringLiteral("1"));
    EXPECT_EQ(grid.Cell(1, 13), QStringLiteral("42,5"));
    // The paper width was never set for the rows, and an unset measure is shown as "0", not as an
    // empty cell.
    EXPECT_EQ(grid.Cell(2, 13), QStringLiteral("0"));
    EXPECT_EQ(grid.Cell(5, 13), QStringLiteral("2"));
    EXPECT_EQ(grid.Cell(7, 13), QStringLiteral("4"));
    EXPECT_EQ(grid.Cell(9, 13), QStringLiteral("x"));
    EXPECT_EQ(grid.Cell(9, 14), QString());
    // Row 13 + 16 = 29 is the last of the sheet and shows track 17; tracks 18 and 19 do not
    // appear.
    EXPECT_EQ(grid.Cell(0, 29), QStringLiteral("17")); // room for 17 rows
    EXPECT_EQ(grid.RowCount(), 30);

    Station().OrderHeader->ExtraOrder = false;
    // Removing track 1 and cutting to three leaves tracks 2, 3 and 4 in rows 13 to 15. The "x" of
    // track 1 has to vanish from row 13, and row 16, which showed track 4, must be empty.
    Station().OrderHeader->Rows.erase(Station().OrderHeader->Rows.begin());
    Station().OrderHeader->Rows.resize(3);
    ASSERT_TRUE(renderer->FillOrderSheet(&grid));
    EXPECT_EQ(grid.Cell(8, 2), QStringLiteral("Nein"));
    EXPECT_EQ(grid.Cell(0, 13), QStringLiteral("2"));
    EXPECT_EQ(grid.Cell(9, 13), QString());
    EXPECT_EQ(grid.Cell(0, 16), QString());
    EXPECT_EQ(grid.Cell(7, 16), QString());
}

TEST_F(RendererTest, MissingColourBarsAreReportedAndLeaveNone) {
    QFile::remove(sandbox.ProgramFolder() + QStringLiteral("Graphics/Red_Green_100x50px.bmp"));
    // One missing file is enough to leave every picture empty, including those whose files are
    // still there, and it is reported in a single box.
    renderer->LoadClassBarPictures();
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Fehler beim Laden der Waggon-Bitmaps !"}));
    for (const QImage& picture : renderer->ClassBarPictures)
        EXPECT_TRUE(picture.isNull());
    // Two-coloured cars then get their colour and hatching only.
    TVLTrain::Values v;
    TVLTrain train(v, kvxtest::Items({"3"}));
    grid.SetColCount(20);
    grid.SetRowCount(3);
    // The car "3" is the first item and stands at column 7. The hatching does not depend on the
    // bitmaps, so it still marks the car as two-coloured.
    renderer->WriteFormation(2, &train, &grid);
    EXPECT_EQ(grid.Picture(7, 2), nullptr);
    EXPECT_TRUE(grid.Style(7, 2).hatch);
}

TEST_F(RendererTest, TheStagedColourBarsAreWindowsBitmapsWithASeeThroughKey) {
    for (const QImage& picture : renderer->ClassBarPictures) {
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(100, 50));
        // The pictures are 50 pixels high, so (0, 49) is the bottom left corner. The centre must
        // have the colour of that corner, which is the one treated as see-through.
        EXPECT_EQ(picture.pixelColor(0, 49), picture.pixelColor(50, 25)); // the middle is see-through
        EXPECT_NE(picture.pixelColor(10, 5), picture.pixelColor(90, 5));  // two colours
    }
    // The pictures were loaded without a message, so none of the staged files was missing.
    EXPECT_TRUE(Ui().Boxes().empty());
}

// The cars of a station repeat from train to train; a large document's
// grid holds each repeated cell text once, shared, and never mixes up two
// texts that differ.
TEST_F(RendererTest, RepeatedCarsShareOneCellTextInTheGrid) {
    auto list = std::make_unique<TrackList>();
    TrainList trains;
    const QStringList formation = {"s", "1", "2", "2", ">"};
    // These three trains differ in their time alone, so their cars must give the same cell texts.
    for (const char* time : {"07.05", "08.05", "09.05"})
        trains.push_back(Train(time, "ICE", "595", formation));
    // Other heads in front and behind, the same cars.
    trains.push_back(Train("10.05", "ICE", "597", {"q", "1", "2", "2", "r"}));
    list->push_back(Track(QStringLiteral("Gleis 1"), std::move(trains)));
    Station().SetTrackList(std::move(list));
    ASSERT_TRUE(renderer->BuildPages(&pages, 2));

    const TVLTrack& track = *Station().Tracks->front();
    // This has to be an assertion that stops the test, as the lambda below indexes the trains
    // without a check.
    ASSERT_EQ(track.Trains.size(), 4u);
    // Finds a cell through the row and column that drawing stored in the train and the car, so no
    // column has to be worked out here.
    const auto cellOf = [&track](size_t train, size_t item) {
        const TVLWaggon& w = *track.Trains[train]->Waggons[item];
        return track.Grid->Cell(w.GridCol, track.Trains[train]->GridRow);
    };
    for (size_t item = 0; item < size_t(formation.size()); ++item) {
        const QString first = cellOf(0, item);
        ASSERT_FALSE(first.isEmpty()) << item;
        for (size_t train : {1u, 2u}) {
            const QString same = cellOf(train, item);
            EXPECT_EQ(same, first) << train << " " << item;
            // Equal text is not enough. Copies of a QString share their buffer until one is
            // changed, and constData() does not detach, so equal addresses prove that the text is
            // held once.
            EXPECT_EQ(same.constData(), first.constData()) << train << " " << item;
        }
        // Of the five items, 0 and 4 are the heads. The fourth train has "q" and "r" there instead
        // of "s" and ">", so its texts must differ at both ends and match on the three cars
        // between.
        const bool head = item == 0 || item + 1 == size_t(formation.size());
        EXPECT_EQ(cellOf(3, item) == first, !head) << item;
    }
}

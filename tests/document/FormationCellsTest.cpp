/*
 * Draws small trains into row 2 of a grid and checks what WriteFormation leaves behind: on the
 * items their column, length, width index and chosen side, and in the grid the merged cells,
 * styles, pictures and texts. The fixture holds the renderer, the grid and the current train, so a
 * test draws first and then reads both the items and the cells. Tests that compare styles or
 * pictures of several trains clear the row between them, so no cell of an earlier train is read.
 * The last test goes through BuildPages and works on a track's own grid.
 */
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "platform/PageControl.h"
#include "platform/StringGrid.h"

namespace {

using kvxtest::Items;

// Trains start at column 7 unless a test says otherwise, so an expected column is 7 plus the
// lengths of all items before it.
class FormationCellsTest : public kvxtest::GridTest {
protected:
    void SetUp() override {
        // The base copies the settings file and the colour bar pictures into the sandbox. The
        // tests compare colours and bars against these, so it runs before the renderer is fetched.
        GridTest::SetUp();
        renderer = &Renderer();
        grid.SetColCount(100);
        // Rows count from 0, so three rows make row 2, the one drawn into, the last.
        grid.SetRowCount(3);
    }

    // Draws a train of the codes into row 2 and gives the train.
    TVLTrain& Draw(const QStringList& codes, int begin = 7) {
        TVLTrain::Values v;
        v.TrainBeginIndex = begin;
        // The fixture keeps the train because the tests read the items after drawing. Each call
        // frees the train of the call before, and references to that one or its cars end here.
        train = std::make_unique<TVLTrain>(v, Items(codes));
        EXPECT_TRUE(renderer->WriteFormation(2, train.get(), &grid));
        return *train;
    }

    QList<int> Columns() const {
        // Reads the columns WriteFormation stored in the items, not the grid, so a test can
        // compare the two.
        QList<int> cols;
        for (const auto& item : train->Waggons)
            cols.append(item->GridCol);
        return cols;
    }
    QList<int> Lengths() const {
        QList<int> lengths;
        for (const auto& item : train->Waggons)
            lengths.append(item->Length);
        return lengths;
    }
    // Which colour bar a cell shows, -1 for none.
    int BarAt(int col) const {
        const kvx::CellPicture* picture = grid.Picture(col, 2);
        if (!picture)
            return -1;
        // The position in ClassBarPictures is also the cb constant of the bar, which lets the
        // tests compare the result with names such as cbGreenYellow.
        for (int i = 0; i < TVLDataToGrid::cbCount; ++i) {
            if (picture->image == renderer->ClassBarPictures[i])
                return i;
        }
        // A picture that is none of the bars gets its own number, so a failure tells it apart from
        // a cell without a picture.
        return -2;
    }

    TVLDataToGrid* renderer = nullptr;
    kvx::StringGrid grid;
    std::unique_ptr<TVLTrain> train;
};

} // namespace

TEST_F(FormationCellsTest, EveryItemGetsItsColumnsAndLength) {
    // Each column is the one before plus the length before: "s", "2", "2", ">" with lengths 2, 2,
    // 2, 1 gives 7, 9, 11, 13. Items() makes every car with length 2, but in the train with "t"
    // and "v" the cars end up with length 1, so drawing sets the length anew. A train without
    // items is drawn too and yields two empty lists.
    const struct {
        QStringList codes;
        QList<int> columns;
        QList<int> lengths;
    } cases[] = {
        {{"s", "2", "2", ">"}, {7, 9, 11, 13}, {2, 2, 2, 1}},
        {{"t", "2", "1", "v"}, {7, 8, 9, 10}, {1, 1, 1, 1}},
        {{"Ü", "2", "1", "Ä"}, {7, 8, 10, 12}, {1, 2, 2, 1}},
        {{"q", "1", "&lt;"}, {7, 9, 11}, {2, 2, 1}},
        {{"2"}, {7}, {2}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        // The cases differ in length; without this, merged cells of a longer train could remain
        // behind a shorter one.
        grid.ClearRow(2);
        Draw(c.codes);
        EXPECT_EQ(Columns(), c.columns) << c.codes.join(',').toStdString();
        EXPECT_EQ(Lengths(), c.lengths) << c.codes.join(',').toStdString();
        for (const auto& item : train->Waggons) {
            EXPECT_EQ(item->GridRow, 2);
            // The merge in the grid has to span exactly the columns the item claims, or the next
            // item would start inside it or leave a gap.
            EXPECT_EQ(grid.MergedRect(item->GridCol, 2).width(), item->Length);
            EXPECT_EQ(grid.ColWidth(item->GridCol), 50);
        }
    }
}

TEST_F(FormationCellsTest, CarsBesideRegionalHeadsTakeTheOtherWidth) {
    TVLTrain& t = Draw({"Ü", "2", "1", "Ä"});
    // Both cars touch a regional head here, one at each end of the train.
    EXPECT_EQ(t.Waggons[1]->DiffWidthIndex, 1);
    EXPECT_EQ(t.Waggons[2]->DiffWidthIndex, 1);
    // With a car in place of the second head, just the car next to "Ü" keeps index 1. Draw has
    // freed the train that t refers to, so the checks go through the fixture's train from here on.
    Draw({"Ü", "2", "1", "2"});
    EXPECT_EQ(train->Waggons[1]->DiffWidthIndex, 1);
    EXPECT_EQ(train->Waggons[2]->DiffWidthIndex, 0);
    EXPECT_EQ(train->Waggons[3]->DiffWidthIndex, 0);
}

TEST_F(FormationCellsTest, TheFormationStartsAtTheTrainsBeginIndex) {
    // With begin index 9 the head takes columns 9 and 10, and the car follows at 11.
    Draw({"s", "2"}, 9);
    EXPECT_EQ(Columns(), (QList<int>{9, 11}));
}

TEST_F(FormationCellsTest, CarsAreColouredByClass) {
    using S = VLConfigurationData;
    // The colour is named by a pointer to the settings member and looked up when it is checked, so
    // the table holds whatever the settings file says and no fixed colour values.
    const struct {
        const char* type;
        WinColor S::*colour;
    } cases[] = {
        {"1", &S::CMYK_WAGGONCLASS_1},
        {"2. Kl", &S::CMYK_WAGGONCLASS_2},
        {"5", &S::CMYK_WAGGONCLASS_5},
        {"8", &S::CMYK_WAGGONCLASS_8},
        {"9", &S::CMYK_WAGGONCLASS_9},
        {"a", &S::CMYK_GREY},
        {"b", &S::CMYK_WAGGONCLASS_b},
        {"c", &S::CMYK_WAGGONCLASS_c},
        {"d", &S::CMYK_ORANGE},
        {"e", &S::CMYK_WAGGONCLASS_e},
        {"g", &S::CMYK_WAGGONCLASS_g},
        {"k", &S::CMYK_WAGGONCLASS_g},
        {"h", &S::CMYK_WAGGONCLASS_h},
        {"x", &S::CMYK_GREY},
        // Several codes: the first of "1" to "9", "a" to "e", "g"/"k", "h",
        // "i" decides, wherever it stands in the Type.
        {"h$2.Kl", &S::CMYK_WAGGONCLASS_2},
        {"ef", &S::CMYK_WAGGONCLASS_e},
        {"kb", &S::CMYK_WAGGONCLASS_b},
        {"hk", &S::CMYK_WAGGONCLASS_g},
        {"ig", &S::CMYK_WAGGONCLASS_g},
        {"ih", &S::CMYK_WAGGONCLASS_h},
        {"c9", &S::CMYK_WAGGONCLASS_9},
        {"31", &S::CMYK_WAGGONCLASS_1},
        {"dK", &S::CMYK_ORANGE},
        {"GH", &S::CMYK_GREY},
    };
    for (const auto& c : cases) {
        grid.ClearRow(2);
        Draw({QString::fromUtf8(c.type)});
        // For "31" the "1" is looked for before the "3", so the car gets the plain colour of class
        // 1 and not the two colours a "3" alone would bring. "GH" matches nothing, because
        // capitals do not count as codes, and falls back to grey.
        EXPECT_EQ(grid.Style(7, 2).background, Setting(c.colour)) << c.type;
        EXPECT_FALSE(grid.Style(7, 2).hatch) << c.type;
        EXPECT_EQ(grid.Picture(7, 2), nullptr) << c.type;
    }
}

TEST_F(FormationCellsTest, TwoColouredCarsChooseTheirSideByTheirNeighbours) {
    using S = VLConfigurationData;
    using G = TVLDataToGrid;
    // The side decides both the background and the bar. A "3" on side 1 has the colour of class 1
    // with cbYellowGreen, on side 2 the colour of class 2 with cbGreenYellow. A "3" standing alone
    // takes side 1, while a "1" after it and no car before it turns it to side 2.
    const struct {
        QStringList codes;
        int index; // of the two-coloured car
        int side;
        WinColor S::*colour;
        int bar;
    } cases[] = {
        {{"2", "3", "1"}, 1, 2, &S::CMYK_WAGGONCLASS_2, G::cbGreenYellow},
        {{"3", "1"}, 0, 2, &S::CMYK_WAGGONCLASS_2, G::cbGreenYellow},
        {{"1", "3"}, 1, 1, &S::CMYK_WAGGONCLASS_1, G::cbYellowGreen},
        {{"3"}, 0, 1, &S::CMYK_WAGGONCLASS_1, G::cbYellowGreen},
        {{"2", "4"}, 1, 1, &S::CMYK_WAGGONCLASS_1, G::cbYellowRed},
        {{"b", "4"}, 1, 2, &S::CMYK_WAGGONCLASS_b, G::cbRedYellow},
        {{"6", "2"}, 0, 2, &S::CMYK_WAGGONCLASS_8, G::cbGreyGreen},
        {{"1", "6", "1"}, 1, 1, &S::CMYK_WAGGONCLASS_2, G::cbGreenGrey},
        {{"7. Kl", "1"}, 0, 1, &S::CMYK_WAGGONCLASS_7_1, G::cbGreenRed},
        {{"e", "7"}, 1, 2, &S::CMYK_WAGGONCLASS_7_2, G::cbRedGreen},
        {{"2", "i", "1"}, 1, 1, &S::CMYK_WAGGONCLASS_i_1, G::cbYellowGreenRegio},
    };
    for (const auto& c : cases) {
        grid.ClearRow(2);
        Draw(c.codes);
        const TVLWaggon& car = *train->Waggons[c.index];
        const std::string what = c.codes.join(',').toStdString();
        EXPECT_EQ(car.WaggonAlign, c.side) << what;
        EXPECT_EQ(grid.Style(car.GridCol, 2).background, Setting(c.colour)) << what;
        EXPECT_TRUE(grid.Style(car.GridCol, 2).hatch) << what;
        EXPECT_EQ(BarAt(car.GridCol), c.bar) << what;
        const kvx::CellPicture* picture = grid.Picture(car.GridCol, 2);
        // Ends the test here when no bar was drawn, since the next lines read through the pointer.
        ASSERT_NE(picture, nullptr) << what;
        EXPECT_TRUE(picture->transparent && picture->stretch);
        // The regional bar fills the cell to its edge, the other bars leave a margin of 1.
        EXPECT_EQ(picture->margin, c.bar == G::cbYellowGreenRegio ? 0 : 1) << what;
    }
}

TEST_F(FormationCellsTest, AChosenSideStaysAndARegionalSideTwoShowsOnlyTheHatching) {
    TVLTrain::Values v;
    train = std::make_unique<TVLTrain>(v, Items({"1", "3", "1"}));
    // Has to be set before drawing: WriteFormation picks a side for a car that has none, and this
    // one must come through unchanged.
    train->Waggons[1]->WaggonAlign = 1; // chosen before, e.g. read from a file
    renderer->WriteFormation(2, train.get(), &grid);
    EXPECT_EQ(train->Waggons[1]->WaggonAlign, 1);
    // The first car covers columns 7 and 8, so the two-coloured one starts at 9.
    EXPECT_EQ(BarAt(9), TVLDataToGrid::cbYellowGreen);

    train = std::make_unique<TVLTrain>(v, Items({"i"}));
    train->Waggons[0]->WaggonAlign = 2;
    // Column 7 still holds the class 1 car of the train before. Its background would spoil the
    // check that the regional car on side 2 has none.
    grid.ClearRow(2);
    renderer->WriteFormation(2, train.get(), &grid);
    EXPECT_TRUE(grid.Style(7, 2).hatch);
    EXPECT_FALSE(grid.Style(7, 2).background.isValid());
    EXPECT_EQ(grid.Picture(7, 2), nullptr);
}

TEST_F(FormationCellsTest, ACarWithAPictureShowsItBehindWhiteTexts) {
    // The picture in the unpacked graphic library, spelt in other letter case.
    const QString picture = sandbox.TempFolder() + QStringLiteral("VOD_TMP/Waggons/ice/Bistro.bmp");
    // Saving an image does not create folders, so the path must exist first.
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QImage(100, 50, QImage::Format_RGB32).save(picture, "BMP");
    TVLTrain::Values v;
    train = std::make_unique<TVLTrain>(v, Items({"3"}));
    TVLWaggon& car = *train->Waggons[0];
    // The name has a backslash, capitals and no extension, while the file lies under "ice" with
    // ".bmp". The lookup has to bridge all of that, and the cell must name the file as it is spelt
    // on disk.
    car.SetImageFile(QStringLiteral("ICE\\Bistro"));
    car.SetSymbols(QStringLiteral("A"));
    car.SetNo(QStringLiteral("7"));
    renderer->WriteFormation(2, train.get(), &grid);
    EXPECT_EQ(grid.Cell(7, 2), QStringLiteral("<body background=\"file://") + picture +
                                   QStringLiteral("\">\n") +
                                   TVLDataToGrid::CellHtml(1, true, true, {"", "", "A", "7"}));
    // A "3" would otherwise get a background, hatching and a bar; the picture takes the place of
    // them.
    EXPECT_FALSE(grid.Style(7, 2).background.isValid());
    EXPECT_FALSE(grid.Style(7, 2).hatch);
    EXPECT_EQ(car.WaggonAlign, 0); // no side while it has a picture

    // A picture that is not in the library names "notfound.bmp".
    car.SetImageFile(QStringLiteral("ICE\\Fehlt"));
    // The same train is drawn again over its old cell, so the new text must replace the one with
    // the found picture.
    renderer->WriteFormation(2, train.get(), &grid);
    EXPECT_TRUE(grid.Cell(7, 2).startsWith(QStringLiteral("<body background=\"file://notfound.bmp\">\n")));
}

TEST_F(FormationCellsTest, AHeadWhosePictureCannotBeReadIsDrawnWithTheRestOfTheTrain) {
    TVLTrain::Values v;
    train = std::make_unique<TVLTrain>(v, Items({"s", "2"}));
    train->Waggons[0]->SetImageFile(QStringLiteral("Loks\\BR101"));
    // The test puts no such picture in place. Drawing still succeeds, and the head keeps its two
    // columns, so the car behind it stands at 9 as usual.
    EXPECT_TRUE(renderer->WriteFormation(2, train.get(), &grid));
    EXPECT_EQ(grid.Picture(7, 2), nullptr);
    EXPECT_EQ(train->Waggons[1]->GridCol, 9);
    EXPECT_FALSE(grid.Cell(9, 2).isEmpty());
}

TEST_F(FormationCellsTest, CellTextsCarryTheItemsTexts) {
    TVLTrain::Values v;
    train = std::make_unique<TVLTrain>(v, Items({"s", "2", "&lt;"}));
    TVLWaggon& car = *train->Waggons[1];
    car.SetNo(QStringLiteral("12"));
    car.SetSymbols(QStringLiteral("Ae"));
    car.SetSymbolsRegio(QStringLiteral("h"));
    car.SetDiffDest(QStringLiteral("Fulda"));
    car.SetUseLimitation(true);
    car.SetLimitFrom(QStringLiteral("Mo"));
    renderer->WriteFormation(2, train.get(), &grid);
    EXPECT_EQ(grid.Cell(7, 2), TVLDataToGrid::CellHtml(1, false, false, {"s"}));
    // The texts come in a fixed order: limitation, own destination, pictograms, number. Normal and
    // regional pictograms are joined, "Ae" and "h" to "Aeh", and the weekday is followed by a
    // space.
    EXPECT_EQ(grid.Cell(9, 2), TVLDataToGrid::CellHtml(1, true, false, {"Mo ", "Fulda", "Aeh", "12"}));
    EXPECT_EQ(grid.Cell(11, 2), TVLDataToGrid::CellHtml(1, false, false, {"&lt;"}));
    EXPECT_EQ(grid.Cell(10, 2), grid.Cell(9, 2)); // the covered half reads as its car
}

// A station's cars repeat from train to train, and their cell texts are
// made once: a car that differs in any one text has its own cell text.
TEST_F(FormationCellsTest, CarsThatDifferInOneTextShowTheirOwn) {
    // Each change starts from the same car with number "12" and pictograms "A", so a case differs
    // from the first one in a single text. The lambdas capture nothing and can therefore be held
    // as plain function pointers.
    const struct {
        void (*change)(TVLWaggon&);
        QStringList texts;
    } cases[] = {
        {[](TVLWaggon&) {}, {"", "", "A", "12"}},
        {[](TVLWaggon& car) { car.SetNo(QStringLiteral("13")); }, {"", "", "A", "13"}},
        {[](TVLWaggon& car) { car.SetSymbols(QStringLiteral("Ak")); }, {"", "", "Ak", "12"}},
        {[](TVLWaggon& car) { car.SetSymbolsRegio(QStringLiteral("e")); }, {"", "", "Ae", "12"}},
        {[](TVLWaggon& car) { car.SetDiffDest(QStringLiteral("Brenna")); }, {"", "Brenna", "A", "12"}},
        {[](TVLWaggon& car) {
             car.SetUseLimitation(true);
             car.SetLimitFrom(QStringLiteral("Sa"));
         },
         {"Sa ", "", "A", "12"}},
    };
    // Twice over: what the first round made is handed out in the second.
    for (int round = 0; round < 2; ++round) {
        for (size_t which = 0; which < std::size(cases); ++which) {
            TVLTrain::Values v;
            train = std::make_unique<TVLTrain>(v, Items({"2"}));
            TVLWaggon& car = *train->Waggons[0];
            car.SetNo(QStringLiteral("12"));
            car.SetSymbols(QStringLiteral("A"));
            cases[which].change(car);
            renderer->WriteFormation(2, train.get(), &grid);
            // All cases are drawn into the same cell without clearing it, so a text handed out for
            // the wrong car shows up at once.
            EXPECT_EQ(grid.Cell(7, 2), TVLDataToGrid::CellHtml(1, true, false, cases[which].texts))
                << round << " " << which;
        }
    }
}

TEST_F(FormationCellsTest, MirrorTurnsTheSideOfTheCarOnTheActiveTrack) {
    kvx::PageControl pages;
    auto list = std::make_unique<TrackList>();
    TrainList trains;
    trains.push_back(kvxtest::Train("07.05", "IC", "1", {"1", "3", "i"}));
    list->push_back(kvxtest::Track(QStringLiteral("Gleis 1"), std::move(trains)));
    Station().SetTrackList(std::move(list));
    // The pages have to be built after the list is set: this gives the track its grid and the cars
    // their columns.
    ASSERT_TRUE(renderer->BuildPages(&pages, 2));
    pages.SetActivePageIndex(0);
    // The station adds its train store behind the given tracks, so the front one is "Gleis 1".
    TVLTrack* track = Station().Tracks->front().get();
    TVLWaggon& car = *track->Trains[0]->Waggons[1];
    ASSERT_EQ(car.GridCol, 9);
    EXPECT_EQ(car.WaggonAlign, 1);
    // MirrorWaggon takes the row first and then the column, the other way round from the grid's
    // Cell and Style. Column 10 is covered by the car at 9 and must lead to it.
    renderer->MirrorWaggon(2, 10, nullptr, &pages); // the right half of the car
    EXPECT_EQ(car.WaggonAlign, 2);
    EXPECT_EQ(track->Grid->Style(9, 2).background, Setting(&VLConfigurationData::CMYK_WAGGONCLASS_2));
    // The left half, beside a car whose cell reads the same: still this car.
    ASSERT_EQ(track->Grid->Cell(9, 2), track->Grid->Cell(8, 2));
    renderer->MirrorWaggon(2, 9, nullptr, &pages);
    // The second turn brings the side back from 2 to 1, and the car before it is left alone.
    EXPECT_EQ(car.WaggonAlign, 1);
    EXPECT_EQ(track->Trains[0]->Waggons[0]->WaggonAlign, 0);
    TVLWaggon& regio = *track->Trains[0]->Waggons[2];
    const int side = regio.WaggonAlign;
    // A regional car does not turn; whatever side the drawing gave it stays.
    renderer->MirrorWaggon(2, regio.GridCol, nullptr, &pages);
    EXPECT_EQ(regio.WaggonAlign, side);
}

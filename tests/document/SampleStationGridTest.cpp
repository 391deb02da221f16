// The sample station's raw data, imported and drawn: what every train row
// of a real document must show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "GridTestSupport.h"
#include "platform/FontMap.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"
#include "platform/TextFile.h"

namespace {

// Imports and draws the sample station anew for each test. Codes, raw data and pages follow one
// another in that order, because each step uses the result of the one before. If an assertion
// fails here, GoogleTest skips the test body, so the tests may use track and its grid without
// checking them.
class SampleStationGridTest : public kvxtest::GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        // The codes come before the pages are built, because the order header looks its station up
        // among them.
        Controller().SetStationCodes(
            kvx::TextFile::ReadLines(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/DS100.csv")));
        ASSERT_TRUE(Controller().OpenRawData(
            QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv")));
        renderer = &Renderer();
        ASSERT_TRUE(renderer->BuildPages(&pages, 1));
        // The import sets this track, but its grid exists only after BuildPages.
        track = Controller().ImportTrack;
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->Grid, nullptr);
    }

    TVLDataToGrid* renderer = nullptr;
    TVLTrack* track = nullptr;
    kvx::PageControl pages;
};

// Items that keep one column: the high-speed and regional heads and the arrows.
bool SingleColumnHead(const QString& code) {
    // Codes are compared exactly, including case. The left arrow is stored in its escaped form, so
    // it is "&lt;" that has to match, not "<".
    return QStringList({"t", "v", "Ü", "Ä", ">", "&lt;"}).contains(code);
}

} // namespace

TEST_F(SampleStationGridTest, TheImportBecomesOnePageWithItsOrderHeader) {
    QStringList captions;
    for (int i = 0; i < pages.PageCount(); ++i)
        captions.append(pages.Caption(i));
    EXPECT_EQ(captions, QStringList({"ohne Gleisnummer", "Vitrinenangabe", "Zugspeicher"}));
    ASSERT_TRUE(Station().OrderHeader);
    EXPECT_EQ(Station().OrderHeader->StationName, QStringLiteral("LUM"));
    EXPECT_EQ(Station().OrderHeader->StationShortName, QStringLiteral("LUM"));
    // The header line as a save writes it, opened by ";": its first field
    // stands in column 1, as it does once the station is saved and opened.
    EXPECT_EQ(track->Grid->Cell(0, 0), QString());
    EXPECT_EQ(track->Grid->Cell(1, 0), QStringLiteral("KVX-Rohdaten"));
    // A field with text takes its cell and an empty one.
    EXPECT_EQ(track->Grid->Cell(3, 0), QStringLiteral("LUM"));
    EXPECT_EQ(track->Grid->Cell(4, 0), QString());
    EXPECT_EQ(track->Grid->Cell(7, 0), QStringLiteral("Lumetra Hbf"));
    EXPECT_EQ(track->Grid->Cell(8, 1), QStringLiteral("A"));
    EXPECT_EQ(track->Grid->RowCount(), int(track->Trains.size()) + 2);
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join('\n').toStdString();
}

// Walks along each train with a running column that starts at TrainBeginIndex and grows by the
// length of every item. An item with a wrong width would shift all those behind it, so column,
// width and merged block are checked together.
TEST_F(SampleStationGridTest, EveryItemStandsWhereItsNeighboursEnd) {
    kvx::StringGrid* grid = track->Grid;
    int twoColoured = 0;
    for (std::size_t t = 0; t < track->Trains.size(); ++t) {
        const TVLTrain& train = *track->Trains[t];
        // Two rows lie above the trains, so train 0 stands in row 2.
        const int row = int(t) + 2;
        const std::string what = (train.Type + u' ' + train.No).toStdString();
        ASSERT_EQ(train.GridRow, row);
        EXPECT_EQ(grid->Object<TVLTrain>(0, row), &train);
        EXPECT_EQ(grid->MergedRect(3, row), QRect(3, row, 2, 1));
        EXPECT_EQ(grid->MergedRect(5, row), QRect(5, row, 2, 1));
        int col = train.TrainBeginIndex;
        for (std::size_t i = 0; i < train.Waggons.size(); ++i) {
            const TVLWaggon& item = *train.Waggons[i];
            EXPECT_EQ(item.GridRow, row) << what;
            EXPECT_EQ(item.GridCol, col) << what << " item " << i;
            EXPECT_EQ(grid->MergedRect(col, row).width(), item.Length) << what << " item " << i;
            if (!item.IsWaggon) {
                EXPECT_EQ(item.Length, SingleColumnHead(item.Type) ? 1 : 2)
                    << what << " " << item.Type.toStdString();
                EXPECT_EQ(grid->Cell(col, row), TVLDataToGrid::CellHtml(1, false, false, {item.Type}));
            } else {
                // A car directly behind a "t" or in front of a "v" is one column wide, any other
                // car two. In "t 1 2 2 v" the widths are 1, 1, 2, 1, 1, which makes six columns.
                const bool afterT = i > 0 && train.Waggons[i - 1]->Type == QStringLiteral("t");
                const bool beforeV =
                    i + 1 < train.Waggons.size() && train.Waggons[i + 1]->Type == QStringLiteral("v");
                EXPECT_EQ(item.Length, afterT || beforeV ? 1 : 2) << what << " item " << i;
                // Every car is coloured; two-coloured ones carry their bar.
                const kvx::CellStyle& style = grid->Style(col, row);
                // Hatching marks a two-coloured car. Such a car needs a side for its colours,
                // hence an alignment other than 0; a car of one colour needs a valid background
                // instead.
                if (style.hatch) {
                    ++twoColoured;
                    EXPECT_NE(item.WaggonAlign, 0) << what;
                    // For a car whose type contains "i" the bar is required at alignment 1 only;
                    // at other alignments nothing is demanded of the picture.
                    if (!item.Type.contains(u'i') || item.WaggonAlign == 1) {
                        EXPECT_NE(grid->Picture(col, row), nullptr) << what;
                    }
                } else {
                    EXPECT_TRUE(style.background.isValid()) << what << " " << item.Type.toStdString();
                }
            }
            col += item.Length;
        }
    }
    // Without at least one two-coloured car the checks on hatching would pass without having run.
    EXPECT_GT(twoColoured, 0);
}

TEST_F(SampleStationGridTest, RawKeysShowOnceAndRowsRedrawInPlace) {
    kvx::StringGrid* grid = track->Grid;
    // The sample's raw data keys the first train (an ICE) by its platform
    // track.
    EXPECT_EQ(grid->Cell(0, 2), QStringLiteral("1"));
    for (const auto& train : track->Trains)
        EXPECT_TRUE(train->RawKey.isEmpty());
    // Train 5 stands in row 7. Its own text must come out unchanged, and its key, already used up
    // by the first drawing, must not come back.
    TVLTrain* train = track->Trains[5].get();
    const QString before = grid->Cell(9, 7);
    ASSERT_TRUE(Controller().RefreshTrainRow(grid, train, 7));
    EXPECT_EQ(grid->Cell(9, 7), before);
    EXPECT_EQ(grid->Cell(0, 7), QString());
    // A full rebuild draws from the data, where the keys are now empty, so the "1" in row 2
    // disappears.
    ASSERT_TRUE(Controller().RebuildTrackGrid(track));
    EXPECT_EQ(grid->Cell(0, 2), QString());
    EXPECT_EQ(grid->RowCount(), int(track->Trains.size()) + 2);
}

TEST_F(SampleStationGridTest, ThePageAsTheUserSeesIt) {
    // The fonts are registered before the pages are shown, so that the picture is drawn with them.
    kvx::FontMap::Instance().AddFontFolder(StagedFolder() + QStringLiteral("fonts"));
    kvx::FontMap::Instance().RegisterApplicationFonts();
    pages.resize(1600, 900);
    pages.show();
    pages.SetActivePageIndex(0);
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage image = pages.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The picture is written to disk only when this variable names a folder; otherwise the test
    // just checks that the pages can be drawn.
    const QByteArray folder = qgetenv("KVX_SHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/sample_station.png"));
    }
}

// The track pages as the user sees them: a small station drawn into a page
// control on the (offscreen) screen and grabbed into pictures. The pictures
// go into the folder named by KVX_SHOT_DIR, when it is set, for a person to
// look at; the test itself checks that the class colours, the colour bars and
// the pictogram font reach the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>

#include "GridTestSupport.h"
#include "platform/FontMap.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"

namespace {

using kvxtest::Items;

std::unique_ptr<TVLTrain> LookTrain(const char* time, const char* type, const char* no, const char* name,
                                    const char* anno, const char* dest, const QStringList& via,
                                    const QStringList& codes) {
    TVLTrain::Values v;
    v.Time = QString::fromUtf8(time);
    v.Type = QString::fromUtf8(type);
    v.No = QString::fromUtf8(no);
    v.Name = QString::fromUtf8(name);
    v.Anno = QString::fromUtf8(anno);
    v.Dest = QString::fromUtf8(dest);
    v.DestVia = via.join(u'\n');
    auto train = std::make_unique<TVLTrain>(v, Items(codes));
    // Numbers and pictograms on the cars, so that the cells read as on a poster.
    int number = 1;
    for (const auto& item : train->Waggons) {
        if (!item->IsWaggon)
            continue;
        item->SetNo(QString::number(number++));
        if (item->Type.contains(u'1'))
            item->SetSymbols(QStringLiteral("CE"));
        else if (item->Type.contains(u'b') || item->Type.contains(u'7'))
            item->SetSymbols(QStringLiteral("p"));
        else
            item->SetSymbols(QStringLiteral("fk"));
    }
    return train;
}

// A station of three tracks: long-distance trains with locomotives and power
// heads, two-coloured cars, a regional train between its heads, a limited
// car with another destination.
std::unique_ptr<TrackList> SampleTracks() {
    auto list = std::make_unique<TrackList>();
    TrainList one;
    one.push_back(LookTrain("06.12", "ICE", "595", "", "", "München Hbf", {"Fulda", "Würzburg Hbf"},
                            {"q", "1", "1", "3", "b", "2", "2", "2", "r", ">"}));
    one.push_back(LookTrain("07.05", "IC", "2023", "Rheingold", "Bistro & Bar\nnicht am 24.Dez",
                            "Frankfurt (Main) Hbf", {"Koblenz"}, {"&lt;", "s", "2", "6", "7", "4", "1"}));
    one.push_back(LookTrain("08.30", "ICE", "77", "", "", "Berlin Ostbahnhof", {},
                            {"t", "1", "1", "2", "2", "2", "v"}));
    // A locomotive and a car with pictures of the sample graphic library.
    one.push_back(LookTrain("09.45", "IC", "2155", "", "", "Abstadt", {}, {"s", "2", "2", "1"}));
    one.back()->Waggons[0]->SetImageFile(QStringLiteral("Elektrolok\\E_Lok_rot"));
    one.back()->Waggons[2]->SetImageFile(QStringLiteral("Fernverkehr\\IC_2Kl"));
    auto track1 = kvxtest::Track(QStringLiteral("Gleis 1"), std::move(one));
    TVLWaggon& limited = *track1->Trains[1]->Waggons[3];
    limited.SetUseLimitation(true);
    limited.SetLimitFrom(QStringLiteral("Mo"));
    limited.SetAndOr(QStringLiteral("bis"));
    limited.SetLimitTo(QStringLiteral("Fr"));
    limited.SetDiffDest(QStringLiteral("Mainz"));
    list->push_back(std::move(track1));

    TrainList two;
    two.push_back(LookTrain("09.14", "RE", "4711", "", "Fahrradmitnahme", "Abstadt",
                            {"Beispielheim", "Musterdorf"}, {"Ü", "i", "h", "h", "Ä"}));
    two.push_back(
        LookTrain("10.02", "EC", "8", "", "", "Zürich HB", {}, {"s", "1", "9", "2", "5", "c", "c"}));
    list->push_back(kvxtest::Track(QStringLiteral("Gleis 2"), std::move(two)));
    list->push_back(kvxtest::Track(QStringLiteral("Gleis 3")));
    return list;
}

class TrackPagesLookTest : public kvxtest::GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        kvx::FontMap::Instance().AddFontFolder(StagedFolder() + QStringLiteral("fonts"));
        ASSERT_TRUE(kvx::FontMap::Instance().RegisterApplicationFonts());
        // The sample graphic library, as the program unpacks it.
        for (const char* folder : {"Waggons/Fernverkehr", "TractionUnits/Elektrolok"}) {
            const QString from = QStringLiteral(KORVANEX_SOURCE_DIR "/resources/library/") + folder;
            const QString to = sandbox.TempFolder() + QStringLiteral("VOD_TMP/") + folder;
            QDir().mkpath(to);
            for (const QString& name : QDir(from).entryList(QDir::Files))
                QFile::copy(from + u'/' + name, to + u'/' + name);
        }
        pages.resize(1400, 520);
        pages.show();
    }

    QImage Grab(int page) {
        pages.SetActivePageIndex(page);
        QApplication::processEvents();
        QImage image = pages.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QByteArray folder = qgetenv("KVX_SHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/track_page_%1.png").arg(page + 1));
        }
        return image;
    }

    // The colour seen in the middle of a cell's top band (where the colour
    // bars lie) and in its middle.
    QColor At(const QImage& image, kvx::StringGridView* view, int col, int row, double dy = 0.5) {
        const QRect rect = view->CellRect(col, row);
        const QPoint inView(rect.left() + rect.width() / 4, rect.top() + int(rect.height() * dy));
        return image.pixelColor(view->viewport()->mapTo(&pages, inView));
    }

    kvx::PageControl pages;
};

} // namespace

TEST_F(TrackPagesLookTest, TrackPagesShowColoursBarsAndPictograms) {
    TVLDataToGrid* renderer = &Renderer();
    Station().SetTrackList(SampleTracks());
    ASSERT_TRUE(renderer->BuildPages(&pages, 2));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("ZR")));

    const QImage first = Grab(0);
    Grab(1);
    Grab(2);
    kvx::StringGridView* view = pages.GridView(0);
    TVLTrack& track = *Station().Tracks->front();

    // A first-class car in its colour.
    const TVLWaggon& firstClass = *track.Trains[0]->Waggons[1];
    EXPECT_EQ(At(first, view, firstClass.GridCol, 2, 0.1), Setting(&VLConfigurationData::CMYK_WAGGONCLASS_1));
    // A two-coloured car ("3" after "1", before "b": side 1) shows its bar.
    const TVLWaggon& mixed = *track.Trains[0]->Waggons[3];
    ASSERT_EQ(mixed.WaggonAlign, 1);
    const QRect mixedRect = view->CellRect(mixed.GridCol, 2);
    const QColor left =
        first.pixelColor(view->viewport()->mapTo(&pages, mixedRect.topLeft() + QPoint(10, 5)));
    const QColor right =
        first.pixelColor(view->viewport()->mapTo(&pages, mixedRect.topRight() + QPoint(-10, 5)));
    EXPECT_NE(left, right);
    // The locomotive symbol is drawn in the pictogram font: dark ink in its cell.
    const TVLWaggon& head = *track.Trains[0]->Waggons[0];
    const QRect headRect = view->CellRect(head.GridCol, 2).intersected(view->viewport()->rect());
    int dark = 0;
    for (int y = headRect.top(); y < headRect.bottom(); ++y) {
        for (int x = headRect.left(); x < headRect.right(); ++x) {
            if (first.pixelColor(view->viewport()->mapTo(&pages, QPoint(x, y))).lightness() < 80)
                ++dark;
        }
    }
    EXPECT_GT(dark, 30);

    // The pictures of the library reach the cells.
    const TVLTrain& pictured = *track.Trains[3];
    EXPECT_NE(track.Grid->Picture(pictured.Waggons[0]->GridCol, 5), nullptr);
    EXPECT_TRUE(track.Grid->Cell(pictured.Waggons[2]->GridCol, 5).contains(QStringLiteral("IC_2Kl.jpg")));
}

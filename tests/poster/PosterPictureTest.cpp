/*
 * Prints a four-train poster through the report form and checks that a car appears in its
 * configured class colour. A track is filled first, then its containers are made, and only then is
 * the form set up with it and printed into a display document. The single page is rendered twice:
 * coarsely for the whole picture and the sampled pixel, finely for the enlarged crops. Just that
 * one pixel judges the drawing; the crops are there to be looked at, and the test only checks that
 * they can be saved.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "PosterTestSupport.h"
#include "document/VLWaggon.h"
#include "platform/report/RasterWriter.h"
#include "poster/VLPrintOptions.h"

namespace {

// A small station poster drawn by the raster backend with the program's
// fonts: set KVX_POSTER_SHOT to a folder to keep the picture.
class PosterPictureTest : public postertest::PosterTest {
protected:
    // The later trains vary begin index, alignment, width variant and limits, while the first
    // keeps its defaults, because the pixel check computes its position without any such offset.
    TVLTrack* BuildTrack() {
        TVLTrack* track = AddTrack(QStringLiteral("Gleis 5"));
        TVLTrain* ice = AddTrain(track, QStringLiteral("07.05"), QStringLiteral("ICE"), QStringLiteral("595"),
                                 QStringLiteral("Berlin Hbf"));
        ice->Name = QStringLiteral("Lumetra-Sprinter");
        ice->Anno = QStringLiteral("Bordrestaurant\nFahrradmitnahme reservierungspflichtig\n");
        ice->DestVia = {QStringLiteral("Kelsberg"), QStringLiteral("Ostheim Flughafen \"Flug\"")};
        // The pixel check steps over this head by one long advance, so it has to stay a single
        // item of length 2 with a class 1 car right behind it.
        AddHead(ice, QStringLiteral("t"), 2);
        AddCar(ice, QStringLiteral("1"), 2, QStringLiteral("nC"), QStringLiteral("11"));
        AddCar(ice, QStringLiteral("1"), 2, QStringLiteral("f"), QStringLiteral("12"));
        AddCar(ice, QStringLiteral("4"), 2, QStringLiteral("p"), QStringLiteral("13"));
        AddCar(ice, QStringLiteral("2"), 2, QStringLiteral("ef"), QStringLiteral("14"));
        AddCar(ice, QStringLiteral("2"), 2, QStringLiteral("hk"), QStringLiteral("15"))
            ->SetDiffDest(QStringLiteral("bis Kelsberg"));
        AddHead(ice, QStringLiteral("v"), 2);

        TVLTrain* ic = AddTrain(track, QStringLiteral("08.15"), QStringLiteral("IC"), QStringLiteral("2021"),
                                QStringLiteral("Nordhafen"));
        ic->TrainBeginIndex = 9;
        ic->Type2 = QStringLiteral("EC");
        ic->No2 = QStringLiteral("177");
        AddHead(ic, QStringLiteral("s"), 2);
        AddCar(ic, QStringLiteral("3"), 2, QStringLiteral("a"), QStringLiteral("1"));
        TVLWaggon* swapped = AddCar(ic, QStringLiteral("7"), 2, QStringLiteral("bU"), QStringLiteral("2"));
        swapped->WaggonAlign = 2;
        swapped->SetLimitFrom(QStringLiteral("Mo"));
        swapped->SetAndOr(QStringLiteral("bis"));
        swapped->SetLimitTo(QStringLiteral("Fr"));
        swapped->SetUseLimitation(true);
        AddCar(ic, QStringLiteral("2"), 2, QStringLiteral("Z"));
        AddCar(ic, QStringLiteral("2"), 1, QStringLiteral("k"), QStringLiteral("4"));
        AddHead(ic, QStringLiteral(">"), 1);

        TVLTrain* re = AddTrain(track, QStringLiteral("09.40"), QStringLiteral("RE"), QStringLiteral("4711"),
                                QStringLiteral("Südstadt"));
        re->SecondDestination = true;
        // Entries alternate here: a platform section range, then the destination that belongs to
        // it.
        re->DestVia = {QStringLiteral("Gleisabschnitt A - C"), QStringLiteral("Südstadt"),
                       QStringLiteral("Gleisabschnitt D - F"), QStringLiteral("Arena \"Stadion\"")};
        re->Anno = QStringLiteral("Zugteilung in Kelsberg\n");
        AddHead(re, QStringLiteral("Ü"), 1);
        TVLWaggon* upper = AddCar(re, QStringLiteral("i"), 2, QStringLiteral("hn"));
        upper->SetSymbolsRegio(QStringLiteral("k"));
        AddCar(re, QStringLiteral("h"), 2, QStringLiteral("h"))->SetSymbolsRegio(QStringLiteral("e"));
        AddHead(re, QStringLiteral("Ä"), 1);

        TVLTrain* s = AddTrain(track, QStringLiteral("99.99"), QStringLiteral("S"), QStringLiteral("3"),
                               QStringLiteral("Flughafen \"Flug\""));
        s->TrainAlignment = 1;
        s->TrainBeginIndex = 20;
        // Only the first car gets a symbol; the other two pass an empty string.
        for (int i = 0; i < 3; ++i) {
            TVLWaggon* car = AddCar(s, QStringLiteral("2"), 1, i == 0 ? QStringLiteral("h") : QString());
            car->DiffWidthIndex = 1;
        }
        AddHead(s, QStringLiteral("&lt;"), 1);
        return track;
    }
};

} // namespace

TEST_F(PosterPictureTest, OnePosterPageInPictureShowsCarsInTheirClassColours) {
    TVLTrack* track = BuildTrack();
    MakeContainers(track);
    TPrintForm* form = NewReportWindow();
    ASSERT_TRUE(form->SetUpJob(Station(), postertest::PosterOptions(20, QStringLiteral("DE/EN/FR")), track));
    const kvx::DisplayDocument doc = form->Print();
    // Stops the test here otherwise, since pages[0] is read below.
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join("\n").toStdString();

    const double dpi = 40;
    const QImage picture = kvx::RasterWriter::Render(doc.pages[0], dpi);
    ASSERT_FALSE(picture.isNull());
    QString folder = qEnvironmentVariable("KVX_POSTER_SHOT");
    // Declared outside the if so that the folder lives until the test ends; its destructor deletes
    // it together with the pictures.
    QTemporaryDir temp;
    if (folder.isEmpty())
        folder = temp.path();
    // QImage::save does not create folders, so one named by the variable may not exist yet.
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/poster-gleis5.png")));
    // The train rows and the legend enlarged.
    const double fine = 200;
    const QImage detail = kvx::RasterWriter::Render(doc.pages[0], fine);
    // Millimetres to pixels of the fine rendering, cut to whole pixels: 20 mm gives 157.48, so
    // 157.
    auto mm = [fine](double v) { return int(v * fine / 25.4); };
    EXPECT_TRUE(detail.copy(mm(20), mm(120), mm(520), mm(110))
                    .save(folder + QStringLiteral("/poster-gleis5-rows.png")));
    // The crop's top edge works out at 1207.1 mm. QImage::copy accepts areas beyond the picture,
    // so a wrong position would still save.
    EXPECT_TRUE(detail.copy(mm(20), mm(1380 - 10 - 162.9), mm(700), mm(70))
                    .save(folder + QStringLiteral("/poster-gleis5-legend.png")));
    EXPECT_TRUE(
        detail.copy(0, 0, mm(1065), mm(125)).save(folder + QStringLiteral("/poster-gleis5-header.png")));

    // The first class-1 car of the first row, in the middle of its colour.
    const VLConfigurationData& s = S();
    // Left edge, start of the formation, the head's advance, then 20 mm into the car. If Rp gave
    // 36 and 24 mm, x would be 100 mm, which is pixel 157 at 40 dpi.
    const double x = 20 + postertest::Rp(s.POSITION_StartTrain_LEFT + s.TRAINSPLITTER_LONG_WIN7) + 20;
    // The first train row starts at 121 mm; the last 8 mm lead down from the formation's top into
    // the coloured area.
    const double y = 5 + 116 + postertest::Rp(s.POSITION_StartTrain_TOP) + 8;
    const QColor pixel = picture.pixelColor(int(x * dpi / 25.4), int(y * dpi / 25.4));
    // Taken from the settings, so the check follows a changed class colour.
    const QColor first = Colours::ToQColor(s.CMYK_WAGGONCLASS_1);
    // The three channel differences are summed: 10, 9 and 10 make 29 and pass, 10 each make 30 and
    // fail.
    EXPECT_LT(std::abs(pixel.red() - first.red()) + std::abs(pixel.green() - first.green()) +
                  std::abs(pixel.blue() - first.blue()),
              30)
        << pixel.name().toStdString() << " instead of " << first.name().toStdString();
}

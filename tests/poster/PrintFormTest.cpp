/*
 * Prints sample trains through a real TPrintForm and checks the resulting display document: texts,
 * coloured rectangles, positions and page count. A typical test fills the track with trains and
 * cars, lets PrintTrack make the car symbols, set up the job and print, and then looks items up by
 * their exact text or fill colour. Expected places are built up in millimetres from the margins,
 * the header height and the row height, with report pixels converted by Rp. Most tests rely on the
 * counting text measure that SetUp installs, so a width follows from the number of characters. The
 * fixture shares one track, one window and one set of options, which a test changes before it
 * prints.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

#include "PosterTestSupport.h"
#include "document/TextFitFonts.h"
#include "document/VLWaggon.h"
#include "platform/IniFile.h"
#include "platform/PageControl.h"
#include "platform/report/PsWriter.h"
#include "poster/VLLegendeContainer.h"
#include "poster/VLPrintOptions.h"
#include "poster/WaggonGraphics.h"

using kvx::DisplayDocument;
using kvx::DisplayItem;
using kvx::DisplayPage;
using kvx::ReportLabel;
using postertest::CountedWidth;
using postertest::Rp;

namespace {

// The poster report with countable text widths (CountingMeasure).
class PrintFormTest : public postertest::PosterTest {
protected:
    // Owned by the station's track list, where it stands before the train store. The fixture only
    // borrows it.
    TVLTrack* track = nullptr;
    // Borrowed from reportWindow. NewReportWindow destroys the old window, so a test that calls it
    // must assign the result here before it touches the form again.
    TPrintForm* form = nullptr;
    // Starts as a German poster of track 5 with 25 trains to a page. The values are read at
    // SetUpJob, so changes belong before PrintTrack.
    TVLPrintOptions options;

    // The measure is installed before the window is made, so that whatever the window measures
    // while it is built is countable too. The track comes after the base SetUp, because AddTrack
    // needs the station's list with the train store already in it.
    void SetUp() override {
        PosterTest::SetUp();
        kvx::TextMeasure::Install(std::make_unique<postertest::CountingMeasure>());
        track = AddTrack(QStringLiteral("Gleis 5"));
        form = NewReportWindow();
        options = postertest::PosterOptions(25);
    }

    // Prints one track as a job of its own. The track must not be null. A failed SetUpJob is
    // recorded as a test failure but the print still runs, so later checks may fail as a
    // consequence.
    DisplayDocument PrintTrack(TVLTrack* t) {
        // The containers are made anew on each call, which replaces those of an earlier print.
        // Cars must therefore be added to the track before this point, or they have no symbol.
        for (TVLTrack* each : {t})
            MakeContainers(each);
        EXPECT_TRUE(form->SetUpJob(Station(), options, t));
        return form->Print();
    }

    // Finds text items by their whole text, in the order of the page's items. A label that is
    // split into runs must be looked up run by run, blanks included, such as " 1234" after "ICE".
    // The pointers lead into the page, so the document must outlive them.
    static std::vector<const DisplayItem*> Texts(const DisplayPage& page, const QString& text) {
        std::vector<const DisplayItem*> out;
        for (const DisplayItem& item : page.items)
            if (item.kind == DisplayItem::Kind::Text && item.text == text)
                out.push_back(&item);
        return out;
    }
    // Gives the first match or null. Where a text can occur twice, as a train category that the
    // legend repeats, the item order decides which one is found.
    static const DisplayItem* Text(const DisplayPage& page, const QString& text) {
        const auto all = Texts(page, text);
        return all.empty() ? nullptr : all.front();
    }
    // Rectangles of a colour above the legend band.
    static std::vector<const DisplayItem*> Rects(const DisplayPage& page, const QColor& fill) {
        // The legend also draws coloured boxes, so rectangles are counted only when their top lies
        // above 1380 - 10 - 162.9 = 1207.1 mm. The limit is tied to the 1380 mm poster height of
        // the fixture's options.
        std::vector<const DisplayItem*> out;
        for (const DisplayItem& item : page.items)
            if (item.kind == DisplayItem::Kind::Rect && item.fill == fill &&
                item.rect.top() < 1380 - 10 - 162.9)
                out.push_back(&item);
        return out;
    }
    // The top of a text's label: its baseline less the ascent.
    static double TopOf(const DisplayItem* item) {
        // Text items are placed by their baseline, while the layout is designed by label tops. The
        // factor 0.9 must match the ascent in CountingMeasure. At 27 points it takes off 0.9 * 27
        // * 25.4 / 72 = 8.57 mm.
        return item->origin.y() - 0.9 * item->font.pointSize * 25.4 / 72;
    }
    // Top of train row r (from 0) on a page whose first band is the large header.
    static double RowTop(int r) { return 5 + 116 + 26.5 * r; }
    QColor Colour(WinColor c) { return Colours::ToQColor(c); }
};

} // namespace

// Calls the column layout directly, without printing. At 14 points the three remarks measure 75,
// 224 and 448 pixels, against limits of 211 and 396, so there is one case below, one between and
// one above.
TEST_F(PrintFormTest, RemarkColumnFollowsTheWidestRemarkBetween56And105Millimetres) {
    const struct { int characters; } cases[] = {{10}, {30}, {60}};
    for (const auto& c : cases) {
        track->Trains.clear();
        TVLTrain* train = AddTrain(track, QStringLiteral("07.05"), QStringLiteral("ICE"), QStringLiteral("1"),
                                   QStringLiteral("Ziel"));
        // The line break ends the remark line and must not count towards its width, as the check
        // of TextWidthMaxAnno below shows.
        train->Anno = QString(c.characters, u'x') + u'\n';
        // SetRemarkAndDirectionFields works on CurrentTrack, which SetUpJob would otherwise set.
        // It measures the track's texts itself, so the maximum is filled in afterwards.
        form->CurrentTrack = track;
        form->SetRemarkAndDirectionFields();
        const int a = CountedWidth(c.characters, 14);
        ASSERT_EQ(track->TextWidthMaxAnno, a);
        // Both limits are cut to whole pixels, not rounded: 211.68 becomes 211 and 396.9 becomes
        // 396.
        const int min = int(56 * 3.78000378), max = int(105 * 3.78000378);
        int memo = 0;
        if (a < min) {
            // The two columns share 161 mm, so the narrowest remark column leaves the destination
            // its widest, and the other way round in the last case.
            EXPECT_EQ(form->RemarkWidth, min);
            EXPECT_EQ(form->DestinationWidth, max);
            memo = int(56 * 9.45);
        } else if (a < max) {
            EXPECT_EQ(form->RemarkWidth, a);
            EXPECT_EQ(form->DestinationWidth, int(161 * 3.78000378) - a);
            // The conversion goes from screen pixels through millimetres to report pixels and is
            // cut off at the end. For 224 pixels the product is 559.9994, so the memo is 559 wide
            // and not 560. The test has to repeat the same factors to get the same result.
            memo = int(a * 0.26455 * 9.45);
        } else {
            EXPECT_EQ(form->RemarkWidth, max);
            EXPECT_EQ(form->DestinationWidth, min);
            memo = int(105 * 9.45);
        }
        EXPECT_NEAR(form->mAnno->Width(), Rp(memo), 1e-9) << c.characters;
        // The destinations start 30 report pixels right of the memo, whose left edge is at 86.1
        // mm. With the narrowest memo of 529 report pixels that gives 86.1 + 55.98 + 3.17 = 145.25
        // mm.
        const double destLeft = 86.1 + Rp(memo) + Rp(30);
        for (ReportLabel* label : {form->lDest1, form->lDest4, form->QRLabel4, form->qrlDirectionEnglish})
            EXPECT_NEAR(label->Left(), destLeft, 1e-9);
        // The separator is placed by the right edge of the English heading, so it has to be moved
        // after that heading.
        EXPECT_NEAR(form->qrlDirectionSeperator->Left(), form->qrlDirectionEnglish->Right(), 1e-9);
    }
    // Without a current track the method reports a message box and returns, instead of reading a
    // null track.
    form->CurrentTrack = nullptr;
    form->SetRemarkAndDirectionFields();
    EXPECT_EQ(Ui().BoxTexts().back(), QStringLiteral("Fehler beim Setzen der Hinweis- und Richtungsfelder "
                                                     "(VL-0056)!\nGleis kann nicht ermittelt werden."));
}

// Three rows cover the variants: a full row, a row with the time 99.99 and no number, and a row
// with a bare "." as its time and four via lines.
TEST_F(PrintFormTest, TrainRowShowsTimeNumbersNameRemarksAndDestinations) {
    TVLTrain* t1 = AddTrain(track, QStringLiteral("07.05"), QStringLiteral("ICE"), QStringLiteral("1234"),
                            QStringLiteral("Berlin Hbf"));
    t1->Name = QStringLiteral("Sprinter");
    t1->Anno = QStringLiteral("Bordbistro\nnur Mo-Fr\n");
    t1->DestVia = {QStringLiteral("Lumetra Süd"), QStringLiteral("Stadion \"Stadion\"")};
    AddTrain(track, QStringLiteral("99.99"), QString(), QString(), QStringLiteral("Ostheim"));
    // The empty destination is filled in below, with a quoted mark that the printout turns into a
    // glyph.
    TVLTrain* t3 = AddTrain(track, QStringLiteral("."), QStringLiteral("RE"), QStringLiteral("7"), QString());
    t3->DestVia = {QStringLiteral("Via 1"), QStringLiteral("Via 2"), QStringLiteral("Via 3"),
                   QStringLiteral("Via 4")};
    t3->Dest = QStringLiteral("Flughafen \"Flug\"");
    const DisplayDocument doc = PrintTrack(track);
    ASSERT_EQ(doc.pages.size(), 1u);
    const DisplayPage& page = doc.pages[0];

    const DisplayItem* time = Text(page, QStringLiteral("07:05"));
    ASSERT_NE(time, nullptr);
    EXPECT_NEAR(time->origin.x(), 20 + 2.6, 1e-6);
    EXPECT_NEAR(TopOf(time), RowTop(0), 1e-6);
    // The times 99.99 and "." leave the time label empty, without even a colon.
    EXPECT_EQ(Text(page, QStringLiteral("99:99")), nullptr);
    EXPECT_EQ(Text(page, QStringLiteral(":")), nullptr);

    // "ICE" bold in size 27, the number 6 measured widths of "ICE" further right.
    const DisplayItem* ice = Text(page, QStringLiteral("ICE"));
    const DisplayItem* number = Text(page, QStringLiteral(" 1234"));
    ASSERT_NE(ice, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(ice->font.bold);
    EXPECT_FALSE(number->font.bold);
    EXPECT_EQ(ice->font.pointSize, 27);
    EXPECT_NEAR(ice->origin.x(), 20 + Rp(344), 1e-6);
    EXPECT_NEAR(TopOf(ice), RowTop(0) + Rp(8), 1e-6);
    // The measuring font is the remark memo's: 14 points (3 lines with the name).
    EXPECT_NEAR(number->origin.x(), 20 + Rp(344 + 6 * CountedWidth(3, 14)), 1e-6);
    EXPECT_EQ(ice->font.color, Colour(S().getTrainTypeColor(QStringLiteral("ICE"))));

    // Name in the category colour, the remarks under it.
    const DisplayItem* name = Text(page, QStringLiteral("Sprinter"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font.color, Colour(S().getTrainTypeColor(QStringLiteral("ICE"))));
    const DisplayItem* remark = Text(page, QStringLiteral("Bordbistro"));
    ASSERT_NE(remark, nullptr);
    EXPECT_NEAR(TopOf(remark), RowTop(0) + Rp(55), 1e-6);

    // Via lines on rows 1 and 2, the destination bold on row 4; the stadium
    // mark becomes the glyph "9" raised by KORREKTUR_STADION.
    const DisplayItem* via = Text(page, QStringLiteral("Lumetra Süd"));
    ASSERT_NE(via, nullptr);
    EXPECT_NEAR(TopOf(via), RowTop(0) + Rp(3), 1e-6);
    const DisplayItem* stadium = Text(page, QStringLiteral("Stadion"));
    ASSERT_NE(stadium, nullptr);
    EXPECT_NEAR(TopOf(stadium), RowTop(0) + Rp(58), 1e-6);
    const DisplayItem* nine = Text(page, QStringLiteral("9"));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->font.family, QStringLiteral("ZR"));
    // The glyph stands three measured widths after the text: 7 characters give 52 pixels, hence
    // 156 report pixels or 16.5 mm. The factor 3 belongs to the destination labels, while the
    // number block uses 6.
    EXPECT_NEAR(nine->origin.x(), stadium->origin.x() + Rp(3 * CountedWidth(7, 14)), 1e-6);
    EXPECT_NEAR(TopOf(nine), TopOf(stadium) - Rp(int(S().KORREKTUR_STADION)), 1e-6);
    const DisplayItem* dest = Text(page, QStringLiteral("Berlin Hbf"));
    ASSERT_NE(dest, nullptr);
    EXPECT_TRUE(dest->font.bold);
    EXPECT_NEAR(TopOf(dest), RowTop(0) + Rp(168), 1e-6);

    // Normal mode with four via lines: three of them and the destination.
    EXPECT_NE(Text(page, QStringLiteral("Via 3")), nullptr);
    // Four via lines and a destination do not fit into the four lines of a row, so the last via
    // line gives way.
    EXPECT_EQ(Text(page, QStringLiteral("Via 4")), nullptr);
    const DisplayItem* airport = Text(page, QStringLiteral("Flughafen"));
    ASSERT_NE(airport, nullptr);
    EXPECT_NEAR(TopOf(airport), RowTop(2) + Rp(168), 1e-6);
    ASSERT_NE(Text(page, QStringLiteral("z")), nullptr);
    // Without via lines the destination stands on row 4 too.
    const DisplayItem* ostheim = Text(page, QStringLiteral("Ostheim"));
    ASSERT_NE(ostheim, nullptr);
    EXPECT_NEAR(TopOf(ostheim), RowTop(1) + Rp(168), 1e-6);
    // A row without remarks: nothing left over from the row before.
    EXPECT_EQ(Texts(page, QStringLiteral("Bordbistro")).size(), 1u);
    int numbers = 0;
    // Adding the comparison counts 1 for a match. The size tells the train row's "ICE" at 27
    // points from the one in the legend.
    for (const DisplayItem* item : Texts(page, QStringLiteral("ICE")))
        numbers += item->font.pointSize == 27; // the legend names the category too
    EXPECT_EQ(numbers, 1);
    // A job that works shows the user no message. On failure the logged boxes are printed to tell
    // the reason.
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join("\n").toStdString();
}

// More category and number lines must share the same row height, so the font and the line step
// shrink together: one or two lines use 27 points, three use 20 and four use 14.
TEST_F(PrintFormTest, TrainNumberBlockSizesByLineCount) {
    const struct {
        int pairs;
        double size;
        int step;
    } cases[] = {{1, 27, 90}, {2, 27, 90}, {3, 20, 70}, {4, 14, 55}};
    for (const auto& c : cases) {
        // The track is reused, so the trains of the pass before have to go, or Text would find the
        // first "IC" of the wrong row.
        track->Trains.clear();
        TVLTrain* t =
            AddTrain(track, QStringLiteral("08.00"), QStringLiteral("IC"), QStringLiteral("11"), {});
        // The second pair has only a number: its line is the number alone.
        if (c.pairs > 1)
            t->No2 = QStringLiteral("22");
        if (c.pairs > 2) {
            t->Type3 = QStringLiteral("EC");
            t->No3 = QStringLiteral("33");
        }
        if (c.pairs > 3) {
            t->Type4 = QStringLiteral("RE");
            t->No4 = QStringLiteral("44");
        }
        const DisplayDocument doc = PrintTrack(track);
        const DisplayPage& page = doc.pages.at(0);
        const DisplayItem* first = Text(page, QStringLiteral("IC"));
        ASSERT_NE(first, nullptr) << c.pairs;
        EXPECT_EQ(first->font.pointSize, c.size);
        if (c.pairs > 1) {
            const DisplayItem* second = Text(page, QStringLiteral("22"));
            ASSERT_NE(second, nullptr);
            // The distance between two labels of equal size is free of the row's own offset, so it
            // shows the line step alone: 90 report pixels are 9.52 mm.
            EXPECT_NEAR(TopOf(second) - TopOf(first), Rp(c.step), 1e-6) << c.pairs;
            EXPECT_NEAR(second->origin.x(), first->origin.x(), 1e-6);
        }
        // The next pass starts with a window in its designed state, so the sizes set for this
        // number of lines cannot carry over.
        form = NewReportWindow();
    }
    // No categories and numbers: no label, the row still prints.
    track->Trains.clear();
    // Category and number are both empty, which leaves the number block with no line at all. The
    // time proves that the row was not skipped.
    AddTrain(track, QStringLiteral("09.00"), {}, {}, QStringLiteral("Nord"));
    const DisplayDocument doc = PrintTrack(track);
    EXPECT_NE(Text(doc.pages.at(0), QStringLiteral("09:00")), nullptr);
}

// One row has a name and four remark lines, the other four remark lines alone. Both also carry a
// text of 60 characters, far too long for its column, one as destination and one as remark.
TEST_F(PrintFormTest, RemarkSizeAndCuttingOfRemarksNamesAndDestinations) {
    TVLTrain* named = AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
                               QString(60, u'd'));
    named->Name = QStringLiteral("Name");
    named->Anno = QStringLiteral("r1\nr2\nr3\nr4\n");
    TVLTrain* plain = AddTrain(track, QStringLiteral("08.00"), QStringLiteral("IC"), QStringLiteral("2"), {});
    plain->Anno = QString(60, u'a') + QStringLiteral("\nr2\nr3\nr4\n");
    const DisplayDocument doc = PrintTrack(track);
    const DisplayPage& page = doc.pages.at(0);
    // Name and four lines: 12 points; four lines alone: 14 and the memo at the top.
    const DisplayItem* r1 = Text(page, QStringLiteral("r1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->font.pointSize, 12);
    // The memo starts at 50 report pixels here, below the name. The name takes a line, so five
    // lines in all have to fit and the size drops to 12.
    EXPECT_NEAR(TopOf(r1), RowTop(0) + Rp(50), 1e-6);
    // The widest line decides the column: 105 mm at most; longer lines are cut
    // at the last character that fits.
    ASSERT_EQ(form->RemarkWidth, int(105 * 3.78000378));
    // Counts up with the same rounded width as the measure. 53 characters give 395.7, rounded to
    // 396, which just fits, and 54 give 403. Without the rounding rule the last character could be
    // judged differently.
    int fits = 0;
    while (CountedWidth(fits + 1, 14) <= form->RemarkWidth)
        ++fits;
    const DisplayItem* cut = Text(page, QString(fits, u'a'));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->font.pointSize, 14);
    EXPECT_NEAR(TopOf(cut), RowTop(1) + Rp(1), 1e-6);
    // The destination column is what is left: 56 mm.
    int destFits = 0;
    while (CountedWidth(destFits + 1, 14) <= form->DestinationWidth)
        ++destFits;
    EXPECT_NE(Text(page, QString(destFits, u'd')), nullptr);
}

// With the ThirdFourthDestination flag set, DestVia is read as pairs: a track section, then the
// destination that it belongs to.
TEST_F(PrintFormTest, ThirdAndFourthDestinationsFollowTheirRanges) {
    TVLTrain* t = AddTrain(track, QStringLiteral("10.00"), QStringLiteral("ICE"), QStringLiteral("9"), {});
    t->ThirdFourthDestination = true;
    t->DestVia = {QStringLiteral("Gleisabschnitt A bis B"), QStringLiteral("Airport \"Flug\""),
                  QStringLiteral("Gleisabschnitt C bis D"), QStringLiteral("Nordheim")};
    const DisplayDocument doc = PrintTrack(track);
    const DisplayPage& page = doc.pages.at(0);
    const DisplayItem* range = Text(page, QStringLiteral("Gleisabschnitt A bis B"));
    const DisplayItem* first = Text(page, QStringLiteral("Airport"));
    const DisplayItem* second = Text(page, QStringLiteral("Nordheim"));
    ASSERT_NE(range, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->font.bold);
    EXPECT_FALSE(range->font.bold);
    // The range has 22 characters, measured as 164 pixels, so its destination starts 3 * 164 = 492
    // report pixels further right on the same line.
    EXPECT_NEAR(first->origin.x(), range->origin.x() + Rp(3 * CountedWidth(22, 14)), 1e-6);
    // The second pair takes the place of the second via line, 58 report pixels below the top of
    // the row.
    EXPECT_NEAR(TopOf(second), RowTop(0) + Rp(58), 1e-6);
    // Only the marked destination gets its glyph.
    EXPECT_EQ(Texts(page, QStringLiteral("z")).size(), 1u);
}

// The first train starts at a given column with a head and two cars. The second is right-aligned
// and has two narrow short cars.
TEST_F(PrintFormTest, CompositionStartsAtItsColumnAndRightAlignedNarrowCarsEndInPlace) {
    const VLConfigurationData& s = S();
    TVLTrain* t = AddTrain(track, QStringLiteral("07.05"), QStringLiteral("ICE"), QStringLiteral("1"), {});
    // A begin index of 9 moves the start two short columns to the right, which is the last term of
    // x0 below.
    t->TrainBeginIndex = 9;
    AddHead(t, QStringLiteral("q"), 2);
    AddCar(t, QStringLiteral("1"), 2);
    AddCar(t, QStringLiteral("5"), 1);
    TVLTrain* r = AddTrain(track, QStringLiteral("08.05"), QStringLiteral("RE"), QStringLiteral("2"), {});
    r->TrainAlignment = 1;
    for (int i = 0; i < 2; ++i)
        AddCar(r, QStringLiteral("8"), 1)->DiffWidthIndex = 1;
    const DisplayDocument doc = PrintTrack(track);
    const DisplayPage& page = doc.pages.at(0);
    // Start and car widths are report pixels, the page millimetres.
    const double x0 = 20 + Rp(s.KORREKTUR_WIN7_STARTTRAIN_LEFT + s.POSITION_StartTrain_LEFT +
                              s.TRAINSPLITTER_SHORT_WIN7 * 2);
    const double y0 = Rp(s.KORREKTUR_WIN7_STARTTRAIN_TOP + s.POSITION_StartTrain_TOP);
    const auto first = Rects(page, Colour(s.CMYK_WAGGONCLASS_1));
    ASSERT_EQ(first.size(), 1u);
    // The head of length 2 comes first, so this car starts one long step after x0. The background
    // offset of a long car is in millimetres and is added without conversion.
    EXPECT_NEAR(first[0]->rect.left(), x0 + Rp(s.TRAINSPLITTER_LONG_WIN7) + s.BACKGROUNDWAGON_SHAPE_LEFT_LONG,
                1e-6);
    EXPECT_NEAR(first[0]->rect.top(), RowTop(0) + y0 + s.BACKGROUNDWAGON_SHAPE_TOP_LONG, 1e-6);
    const auto fifth = Rects(page, Colour(s.CMYK_WAGGONCLASS_5));
    ASSERT_EQ(fifth.size(), 1u);
    // The short car follows two long units, the head and the car of class 1. It has no offset of
    // its own for the background shape.
    EXPECT_NEAR(fifth[0]->rect.left(), x0 + Rp(s.TRAINSPLITTER_LONG_WIN7 * 2), 1e-6);

    const auto narrow = Rects(page, Colour(s.CMYK_WAGGONCLASS_8));
    ASSERT_EQ(narrow.size(), 2u);
    // A narrow car is shorter than its column. The start moves right by what two cars save, so the
    // right end of the train stays where two cars of normal width would end.
    const double shift = 2 * (s.TRAINSPLITTER_SHORT_WIN7 - s.TRAINSPLITTER_SHORT_1_WIN7);
    EXPECT_NEAR(narrow[0]->rect.left(), 20 + Rp(s.POSITION_StartTrain_LEFT + shift), 1e-6);
    // From one narrow car to the next the step is the narrow width, not the normal short one.
    EXPECT_NEAR(narrow[1]->rect.left(), narrow[0]->rect.left() + Rp(s.TRAINSPLITTER_SHORT_1_WIN7), 1e-6);
    EXPECT_NEAR(narrow[0]->rect.top(), RowTop(1) + y0, 1e-6);
}

// 25 trains at ten to a page give three pages, the last one half full. Each page must stand on its
// own, with header, footer strip and legend.
TEST_F(PrintFormTest, SingleTrackPagesHoldMaxTrainCountRowsEachWithHeaderFooterAndLegend) {
    // The times run in half-hour steps from 06.00 to 18.00, since i / 2 adds the hour and i % 2
    // the half hour. They ascend, so the order of the rows is the order of i.
    for (int i = 0; i < 25; ++i)
        AddTrain(
            track,
            QStringLiteral("%1.%2").arg(6 + i / 2, 2, 10, QChar(u'0')).arg(i % 2 * 30, 2, 10, QChar(u'0')),
            QStringLiteral("RE"), QString::number(100 + i), QStringLiteral("Ziel %1").arg(i));
    options.MaxTrainCount = 10;
    const DisplayDocument doc = PrintTrack(track);
    ASSERT_EQ(doc.pages.size(), 3u);
    // Half-open ranges of row numbers for the three pages: the end of one is the start of the
    // next, so a row printed twice or lost shows up as a failure.
    const int expected[3][2] = {{0, 10}, {10, 20}, {20, 25}};
    for (int p = 0; p < 3; ++p) {
        const DisplayPage& page = doc.pages[p];
        for (int i = 0; i < 25; ++i) {
            const bool here = i >= expected[p][0] && i < expected[p][1];
            EXPECT_EQ(Text(page, QStringLiteral("Ziel %1").arg(i)) != nullptr, here)
                << "page " << p << " row " << i;
        }
        EXPECT_EQ(Texts(page, QStringLiteral("Wagenreihungsplan")).size(), 1u);
        EXPECT_EQ(Texts(page, QStringLiteral("Zeichenerklärung")).size(), 1u);
        EXPECT_EQ(Texts(page, QStringLiteral("Lumetra Hbf")).size(), 1u)
            << "the footer strip closes every page";
        // The first row of each page stands right under the header.
        const DisplayItem* first = Text(page, QStringLiteral("Ziel %1").arg(expected[p][0]));
        ASSERT_NE(first, nullptr);
        // Measured with row 0 on the later pages too, so the row position must start again after a
        // page break.
        EXPECT_NEAR(TopOf(first), RowTop(0) + Rp(168), 1e-6);
    }
    EXPECT_EQ(Texts(doc.pages[0], QStringLiteral("Gleis 5")).size(), 1u);
    EXPECT_TRUE(form->TrackDone);
}

// A limit of 0 is a special value and must not be taken as zero rows. The lower-case "de" stands
// for a language code that matches none of the known ones and falls back to variant 1.
TEST_F(PrintFormTest, NoTrainsPerPageMeansNoPageLimitAndAnUnknownLanguagePrintsGerman) {
    for (int i = 0; i < 5; ++i)
        AddTrain(track, QStringLiteral("07.0%1").arg(i), QStringLiteral("RE"), QString::number(i),
                 QStringLiteral("Ziel %1").arg(i));
    options.MaxTrainCount = 0;
    options.Language = QStringLiteral("de");
    const DisplayDocument doc = PrintTrack(track);
    ASSERT_EQ(doc.pages.size(), 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(Text(doc.pages[0], QStringLiteral("Ziel %1").arg(i)), nullptr) << i;
    EXPECT_EQ(form->LanguageVariant, 1);
    EXPECT_NE(Text(doc.pages[0], QStringLiteral(" Montag")), nullptr) << "the legend in German";
}

// Tracks of 7, 2 and 1 trains share one page. The limit of 5 counts per track here, so rows A5 and
// A6 are left out and the next track follows on the same page.
TEST_F(PrintFormTest, CollectivePosterPrintsTheTracksOneAfterAnotherUpToTheRowLimit) {
    TVLTrack* other = AddTrack(QStringLiteral("Gleis 13"), QStringLiteral(" X"));
    TVLTrack* third = AddTrack(QStringLiteral("Gleis 7"));
    for (int i = 0; i < 7; ++i)
        AddTrain(track, QStringLiteral("07.%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("S"),
                 QString::number(i), QStringLiteral("A%1").arg(i));
    for (int i = 0; i < 2; ++i)
        AddTrain(other, QStringLiteral("08.0%1").arg(i), QStringLiteral("S"), QString::number(i),
                 QStringLiteral("B%1").arg(i));
    // The second track has a wider remark column than the first.
    other->Trains.front()->Anno = QString(30, u'r') + u'\n';
    AddTrain(third, QStringLiteral("09.00"), QStringLiteral("S"), QStringLiteral("9"), QStringLiteral("C0"));
    options.Collective = true;
    options.MaxTrainCount = 5;
    options.Language = QStringLiteral("DE/EN/FR");
    for (TVLTrack* t : {track, other, third})
        MakeContainers(t);
    int headers = 0;
    // A collective job passes no single track. The list gives the tracks and their order.
    ASSERT_TRUE(form->SetUpJob(Station(), options, nullptr, std::vector<TVLTrack*>{track, other, third}));
    // The handler is copied before it is replaced. The wrapper calls this copy, so the report runs
    // as usual while the calls are counted. Calling the member instead would make the wrapper call
    // itself without end.
    auto need = form->qrTrainDetailHeader->OnNeedData;
    form->qrTrainDetailHeader->OnNeedData = [&](kvx::ReportBand& band, bool& more) {
        ++headers;
        need(band, more);
    };
    const DisplayDocument doc = form->Print();
    ASSERT_EQ(doc.pages.size(), 1u);
    const DisplayPage& page = doc.pages[0];
    EXPECT_EQ(headers, 4) << "three tracks, and the answer that no more follow";
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Text(page, QStringLiteral("A%1").arg(i)) != nullptr, i < 5) << i;
    const DisplayItem* b0 = Text(page, QStringLiteral("B0"));
    ASSERT_NE(b0, nullptr);
    // After five rows of the first block and its footer strip, the second header.
    EXPECT_NEAR(TopOf(b0), 5 + 116 + 5 * 26.5 + 26.5 + 116 + Rp(168), 1e-6);
    const DisplayItem* a0 = Text(page, QStringLiteral("A0"));
    ASSERT_NE(a0, nullptr);
    EXPECT_NEAR(a0->origin.x(), 20 + 86.1 + Rp(int(56 * 9.45)) + Rp(30), 1e-6);
    const int wide = CountedWidth(30, 14);
    // The column is laid out anew for each track. The 30 characters of the second track give a
    // memo of 559 report pixels against 529 for the first, so B0 stands 3.17 mm further right than
    // A0.
    EXPECT_NEAR(b0->origin.x(), 20 + 86.1 + Rp(int(wide * 0.26455 * 9.45)) + Rp(30), 1e-6);
    EXPECT_NE(Text(page, QStringLiteral("C0")), nullptr);
    EXPECT_EQ(Texts(page, QStringLiteral("Platform 13")).size(), 1u);
    EXPECT_EQ(Texts(page, QStringLiteral("Voie 7")).size(), 1u);
    // The legend closes the page once, however many tracks stand above it.
    EXPECT_EQ(Texts(page, QStringLiteral("Zeichenerklärung")).size(), 1u);
}

// A pool that runs out doubles its size in the settings and file; the run it
// cancelled is printed again with the larger pool, so the poster comes out
// whole. (It used to end with the poster cut off after the row that ran out,
// and the job reported success.)
TEST_F(PrintFormTest, AnExhaustedLabelPoolGrowsAndThePosterIsPrintedWhole) {
    ASSERT_EQ(S().DYN_LABEL_COUNT, 40); // the sample's value
    // A pool of 20 is too small for the 22 labels of the second train, and one doubling to 40 is
    // enough.
    S().DYN_LABEL_COUNT = 20;
    AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
             QStringLiteral("Ziel"));
    // 22 runs of letters and digits take 22 labels.
    AddTrain(track, QStringLiteral("08.00"), QStringLiteral("A1B2C3D4E5F6G7H8I9J0K1"), {}, {});
    AddTrain(track, QStringLiteral("09.00"), QStringLiteral("RE"), QStringLiteral("3"),
             QStringLiteral("Ende"));
    const DisplayDocument doc = PrintTrack(track);
    EXPECT_TRUE(form->PrintedWhole());
    EXPECT_FALSE(form->qrMainReport.Cancelled());
    EXPECT_EQ(S().DYN_LABEL_COUNT, 40);
    kvx::IniFile ini(sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"));
    // The larger size is written to the settings file as well as to memory, so a later start does
    // not have to grow the pool again.
    EXPECT_EQ(ini.ReadString(QStringLiteral("REPORTSETTINGS"), QStringLiteral("DYN_LABEL_COUNT"), {}),
              QStringLiteral("40"));
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_NE(Text(doc.pages.at(0), QStringLiteral("K")), nullptr);
    EXPECT_NE(Text(doc.pages.at(0), QStringLiteral("09:00")), nullptr) << "the rows after it too";
    // The rows of the cancelled run must not stay in the list, or it would hold more than the
    // three trains.
    EXPECT_EQ(form->PrintedRows.size(), 3u);

    // A row that no pool of a few doublings holds leaves the poster
    // incomplete, and says so.
    QString endless;
    // 800 pairs are 1600 runs of letters and digits, and the text is used for two categories, so
    // the row asks for 3200 labels. That is more than 40 doubled six times, which is 2560. A
    // higher kPoolGrowths could need a longer text here.
    for (int i = 0; i < 800; ++i)
        endless += QStringLiteral("A1");
    AddTrain(track, QStringLiteral("10.00"), endless, {}, {})->Type2 = endless;
    PrintTrack(track);
    EXPECT_FALSE(form->PrintedWhole());
    // The pool doubles once more than kPoolGrowths, because the last run also enlarges it when it
    // runs out, although no further run follows.
    EXPECT_EQ(S().DYN_LABEL_COUNT, 40 << (TPrintForm::kPoolGrowths + 1));
}

// PrintTrack replaces the car containers between the two prints, while the window and its legend
// live on. Leftovers would show as a second "Mo" or a second car rectangle.
TEST_F(PrintFormTest, ASecondPrintOfTheWindowDrawsOneLegendAndFreshCarSymbols) {
    AddCar(AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
                    QStringLiteral("Ziel")),
           QStringLiteral("b"), 2);
    PrintTrack(track);
    // The job after a failed one: new car symbols, the same window.
    const DisplayDocument doc = PrintTrack(track);
    const DisplayPage& page = doc.pages.at(0);
    EXPECT_EQ(Texts(page, QStringLiteral("Mo")).size(), 1u);
    const auto cars = Rects(page, Colour(S().CMYK_WAGGONCLASS_b));
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_NEAR(cars[0]->rect.left(), 20 + Rp(S().POSITION_StartTrain_LEFT), 1e-6);
}

// A letter's index in the reference is its column: in " A   B" the A is at 1 and the B at 5.
// Blanks keep a column free.
TEST_F(PrintFormTest, SectionLettersStandOverTheirColumnsInHeaderAndFooter) {
    const VLConfigurationData& s = S();
    track->Reference = QStringLiteral(" A   B");
    AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
             QStringLiteral("Ziel"));
    const QColor navy = Colour(s.CMYK_NIGHTBLUE);
    {
        const DisplayDocument doc = PrintTrack(track);
        const auto boxes = Rects(doc.pages.at(0), navy);
        // Two letters, each with a box in the header and one in the footer strip. The header boxes
        // come first in the item order, which the indexes below depend on.
        ASSERT_EQ(boxes.size(), 4u);
        // The start is converted from report pixels, but TRAINSPLITTER_SHORT is a step in
        // millimetres and is multiplied by the column index as it is.
        const double x1 = 20 + Rp(s.POSITION_StartTrain_LEFT) + s.TRAINSPLITTER_SHORT * 1;
        const double x5 = 20 + Rp(s.POSITION_StartTrain_LEFT) + s.TRAINSPLITTER_SHORT * 5;
        EXPECT_EQ(boxes[0]->rect, QRectF(x1 + s.SHAPE_POS_LEFT_UPPER, 5 + s.SHAPE_POS_TOP_UPPER, 13, 13));
        EXPECT_EQ(boxes[1]->rect, QRectF(x5 + s.SHAPE_POS_LEFT_UPPER, 5 + s.SHAPE_POS_TOP_UPPER, 13, 13));
        // The footer strip after the one train row.
        EXPECT_EQ(boxes[2]->rect,
                  QRectF(x1 + s.SHAPE_POS_LEFT_BOTTOM, RowTop(1) + s.SHAPE_POS_TOP_BOTTOM, 13, 13));
        const auto letters = Texts(doc.pages.at(0), QStringLiteral("B"));
        ASSERT_EQ(letters.size(), 2u);
        EXPECT_NEAR(letters[0]->origin.x(), x5 + s.LABEL_POS_LEFT_UPPER, 1e-6);
        EXPECT_EQ(letters[0]->font.color, QColor(Qt::white));
    }
    // More than 13 letters: boxes for the first 13; none for blanks only;
    // the narrow header lifts the upper ones by 80 mm.
    const struct {
        const char* reference;
        bool large;
        int boxes;
    } cases[] = {{"ABCDEFGHIJKLMNOP", true, 26}, {"      ", true, 0}, {" A", false, 2}};
    for (const auto& c : cases) {
        form = NewReportWindow();
        track->Reference = QString::fromLatin1(c.reference);
        options.LargeHeader = c.large;
        const DisplayDocument doc = PrintTrack(track);
        const auto boxes = Rects(doc.pages.at(0), navy);
        EXPECT_EQ(boxes.size(), std::size_t(c.boxes)) << c.reference;
        if (!c.large && boxes.size() == 2) {
            // The large header is 116 mm high and the narrow one 36, and the difference of 80 is
            // the lift. The footer strip then starts at 5 + 36 + 26.5 = 67.5 mm after one row.
            EXPECT_NEAR(boxes[0]->rect.top(), 5 + s.SHAPE_POS_TOP_UPPER - 80, 1e-6);
            EXPECT_NEAR(boxes[1]->rect.top(), 5 + 36 + 26.5 + s.SHAPE_POS_TOP_BOTTOM, 1e-6);
        }
    }
}

// For each language code some texts must appear and others must not. The unknown code "xx" has to
// behave like "DE".
TEST_F(PrintFormTest, HeaderLanguagesByVariant) {
    AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
             QStringLiteral("Ziel"));
    const struct {
        const char* language;
        const char* track;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    } cases[] = {
        {"DE", "5", {"Zeit"}, {"Time", "Platform 5", "Voie 5", "Horaire", "Coach sequence indicator"}},
        {"DE/EN", "5", {"Time", "Platform 5", "Notes", "Coach sequence indicator"}, {"Voie 5", "Horaire"}},
        {"DE/FR",
         "5",
         {"Horaire", "Observations", "Voie 5"},
         {"Time", "Platform 5", "Coach sequence indicator"}},
        {"DE/EN/FR", "13", {"Time", "Horaire", "Platform 13", "Voie 13", "/"}, {}},
        {"DE/EN/FR", "5", {"Platform 5", "Voie 5"}, {}},
        {"xx", "5", {"Zeit"}, {"Time", "Platform 5"}},
    };
    for (const auto& c : cases) {
        // The track's suffix can move the French labels, so each case takes a new window, where
        // they stand at their designed places.
        form = NewReportWindow();
        // The headings take the number from the track's name, after the blank. The option is set
        // to match, so job and document speak of the same track.
        track->No = QStringLiteral("Gleis ") + QString::fromLatin1(c.track);
        options.Track = QString::fromLatin1(c.track);
        options.Language = QString::fromLatin1(c.language);
        const DisplayDocument doc = PrintTrack(track);
        const DisplayPage& page = doc.pages.at(0);
        for (const char* text : c.shown)
            EXPECT_NE(Text(page, QString::fromUtf8(text)), nullptr) << c.language << ": " << text;
        for (const char* text : c.hidden)
            EXPECT_EQ(Text(page, QString::fromUtf8(text)), nullptr) << c.language << ": " << text;
        if (QLatin1String(c.language) == QLatin1String("DE/EN/FR")) {
            // A three-character suffix moves the French part 88 pixels right;
            // a two-character one leaves it in place.
            const double shift = QLatin1String(c.track) == QLatin1String("13") ? Rp(88) : 0;
            // For track 13 the 88 report pixels are 9.31 mm, so the separator stands at 227.71
            // instead of 218.4.
            EXPECT_NEAR(form->qrlSeperator->Left(), 218.4 + shift, 1e-9);
            EXPECT_NEAR(form->qrlFrench1->Left(), 229.3 + shift, 1e-9);
            EXPECT_NEAR(form->qrlFrench2->Left(), 438.0 + shift, 1e-9);
        }
    }
}

// Text widths are measured in fonts that the caller may pass in. The report passes its own labels'
// fonts, and without an argument the layout defaults apply.
TEST_F(PrintFormTest, TextFitIsMeasuredInTheReportFontsAndAFreshReportHasTheLayoutFonts) {
    TVLTrain* t = AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
                           QStringLiteral("Ziel"));
    t->Anno = QStringLiteral("abcd\n");
    t->DestVia = {QStringLiteral("abcdef")};
    // Changes the font of a via label, so that a measurement that ignored the report's fonts would
    // give a different number: 64 pixels at 20 points against 45 at 14.
    form->lDest1->SetFontSize(20);
    track->MeasureTextWidths(form->FitFonts());
    EXPECT_EQ(track->TextWidthMaxAnno, CountedWidth(4, 14));
    // The via line of six characters decides the maximum, because the destination "Ziel" has four.
    EXPECT_EQ(track->TextWidthMaxDest, CountedWidth(6, 20));
    // The editors measure without a report window, in the layout's fonts:
    // those of a fresh report window.
    form = NewReportWindow();
    const TextFitFonts fresh = form->FitFonts();
    const TextFitFonts layout = TextFitFonts::LayoutDefaults();
    EXPECT_EQ(fresh.Remark, layout.Remark);
    EXPECT_EQ(fresh.Via, layout.Via);
    EXPECT_EQ(fresh.Destination, layout.Destination);
    // Measuring again overwrites the maxima stored in the track, so the last caller's fonts count.
    track->MeasureTextWidths();
    EXPECT_EQ(track->TextWidthMaxDest, CountedWidth(6, 14));
    // What the post-processor reads of the report.
    options.Collective = true;
    ASSERT_TRUE(form->SetUpJob(Station(), options, nullptr, std::vector<TVLTrack*>{track}));
    // PrintedReport is asked right after SetUpJob, without a print: the current track, the track
    // list and the margin are already set by then.
    const TVLPrintedReport printed = form->PrintedReport();
    EXPECT_EQ(printed.CurrentTrack, track);
    ASSERT_EQ(printed.PrintTracks.size(), 1u);
    EXPECT_DOUBLE_EQ(printed.LeftMargin, 20);
}

// The suffix of "Gleis 5" is " 5" with its blank, which is what separates "Platform" from the
// number. A name without a blank is used whole, and the two words run together.
TEST_F(PrintFormTest, TrackNameWithoutBlankIsItsOwnSuffix) {
    TVLTrack* special = AddTrack(QStringLiteral("Nordbahnsteig"));
    AddTrain(special, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
             QStringLiteral("Ziel"));
    options.Collective = true;
    options.Language = QStringLiteral("DE/EN");
    MakeContainers(special);
    ASSERT_TRUE(form->SetUpJob(Station(), options, nullptr, std::vector<TVLTrack*>{special}));
    const DisplayDocument doc = form->Print();
    EXPECT_NE(Text(doc.pages.at(0), QStringLiteral("PlatformNordbahnsteig")), nullptr);
    EXPECT_NE(Text(doc.pages.at(0), QStringLiteral("Nordbahnsteig")), nullptr);
}

TEST_F(PrintFormTest, PosterGoesToPostScriptWithEveryFontAndPage) {
    // PostScript output needs fonts that exist, so the counting measure is taken away. The window
    // is then made anew, so that nothing in it was sized by the counting measure.
    kvx::TextMeasure::Install(nullptr); // the real faces
    form = NewReportWindow();
    // Twelve trains at five to a page fill three pages with 5, 5 and 2 rows. Quoted mark, car
    // symbols and car number bring more than plain text onto the page, so the check for missing
    // fonts has something to find.
    for (int i = 0; i < 12; ++i)
        AddCar(AddTrain(track, QStringLiteral("07.%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("ICE"),
                        QString::number(i), QStringLiteral("Ziel \"Flug\"")),
               QStringLiteral("2"), 2, QStringLiteral("nCf"), QStringLiteral("3"));
    options.MaxTrainCount = 5;
    options.Language = QStringLiteral("DE/EN/FR");
    const DisplayDocument doc = PrintTrack(track);
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_TRUE(kvx::PsWriter::MissingFonts(doc).isEmpty())
        << kvx::PsWriter::MissingFonts(doc).join(", ").toStdString();
    const QByteArray ps = kvx::PsWriter().Write(doc);
    // Counts the end of the page setup, which appears once per page, so a page lost or doubled in
    // the writer is noticed.
    EXPECT_EQ(ps.count("%%EndPageSetup"), 3);
    EXPECT_TRUE(ps.contains("(%%[Page: 3]%%) pop"));
}

// The longer texts are set on the window before the job, so the job has to place the neighbouring
// labels by the real right edge of the text before them.
TEST_F(PrintFormTest, AHeaderTextThatRunsIntoTheNextPushesItRight) {
    AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"),
             QStringLiteral("Ziel"));
    options.Language = QStringLiteral("DE/EN");
    form->QRLabel1->SetText(QStringLiteral("Wagenreihungsplan und mehr"));
    form->qrlEnglish1->SetText(QStringLiteral("Coach sequence indicator, wide"));
    PrintTrack(track);
    // The neighbour keeps a gap of 3 mm after the text, instead of its designed place, which the
    // text would cover.
    EXPECT_NEAR(form->QRLabel16->Left(), form->QRLabel1->Right() + 3, 1e-9);
    EXPECT_NEAR(form->qrlEnglish2->Left(), form->qrlEnglish1->Right() + 3, 1e-9);
    // French alone keeps its designed place.
    EXPECT_DOUBLE_EQ(form->qrlFrench4->Left(), 209.0);
}

// Without the legend the container must not exist at all and its band keeps a height of 10. A
// second track with a car of another class shows what happens to cars outside the job.
TEST_F(PrintFormTest, WithoutLegendNoLegendIsMadeAndTheBandShrinks) {
    TVLTrack* other = AddTrack(QStringLiteral("Gleis 6"));
    TVLTrain* mine = AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"), {});
    AddCar(mine, QStringLiteral("1"), 2);
    TVLTrain* theirs =
        AddTrain(other, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"), {});
    AddCar(theirs, QStringLiteral("b"), 2);
    // PrintTrack makes containers just for the track it prints, so those of the other track are
    // made here. Without them the last check would have nothing to look at.
    MakeContainers(other);
    options.ShowLegend = false;
    const DisplayDocument doc = PrintTrack(track);
    EXPECT_EQ(form->LegendContainer, nullptr);
    EXPECT_DOUBLE_EQ(form->qrLegende->Height(), 10);
    EXPECT_EQ(Text(doc.pages.at(0), QStringLiteral("Zeichenerklärung")), nullptr);
    // The cars of a track that is not printed stay off the train band.
    EXPECT_EQ(Rects(doc.pages.at(0), Colour(S().CMYK_WAGGONCLASS_b)).size(), 0u);
    EXPECT_EQ(Rects(doc.pages.at(0), Colour(S().CMYK_WAGGONCLASS_1)).size(), 1u);
    // An item gets a parent when it is put on a band. No parent means that the job did not touch
    // the symbols of the other track.
    for (const auto& item : TVLGraphicContainer::Of(Station(), theirs->Waggons.front().get())->Items)
        EXPECT_EQ(item->Parent(), nullptr);
}

// Here the containers come from PrepareWaggonGraphics itself and not from MakeContainers, so a
// null result means that none was made or that it was removed.
TEST_F(PrintFormTest, PrepareWaggonGraphicsGivesContainersToThePrintedTracksOnly) {
    TVLTrack* other = AddTrack(QStringLiteral("Gleis 6"));
    AddCar(AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"), {}),
           QStringLiteral("2"), 2);
    AddCar(AddTrain(other, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"), {}),
           QStringLiteral("2"), 2);
    TVLTrack* store = Station().TrainStore;
    ASSERT_NE(store, nullptr);
    AddCar(AddTrain(store, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"), {}),
           QStringLiteral("2"), 2);
    // Looks at the first car of the first train, so it needs a track with at least one train that
    // has a car.
    auto itemOf = [this](TVLTrack* t) {
        return TVLGraphicContainer::Of(Station(), t->Trains.front()->Waggons.front().get());
    };

    kvx::PageControl pages;
    EXPECT_FALSE(PrepareWaggonGraphics(Controller(), &pages, false, nullptr)) << "no active page";
    // The pages are added in the order of the station's tracks, with the train store last, so that
    // page and track agree.
    pages.AddPage(QStringLiteral("Gleis 5"));
    pages.AddPage(QStringLiteral("Gleis 6"));
    pages.AddPage(QStringLiteral("Zugspeicher"));
    pages.SetActivePageIndex(0);
    ASSERT_TRUE(PrepareWaggonGraphics(Controller(), &pages, false, nullptr));
    EXPECT_NE(itemOf(track), nullptr);
    EXPECT_EQ(itemOf(other), nullptr);
    EXPECT_EQ(itemOf(store), nullptr);

    const std::vector<TVLTrack*> list{other};
    // In collective mode the list decides, not the active page, which is still that of Gleis 5.
    // The container made for that track before is removed.
    ASSERT_TRUE(PrepareWaggonGraphics(Controller(), &pages, true, &list));
    EXPECT_EQ(itemOf(track), nullptr);
    EXPECT_NE(itemOf(other), nullptr);

    // On the train store's page nothing is made, but the old containers go.
    pages.SetActivePageIndex(2);
    // The train store is no poster track. The call still succeeds and clears the containers of the
    // run before, so that no symbols remain for tracks that are not being printed.
    ASSERT_TRUE(PrepareWaggonGraphics(Controller(), &pages, false, nullptr));
    EXPECT_EQ(itemOf(track), nullptr);
    EXPECT_EQ(itemOf(other), nullptr);
    EXPECT_EQ(itemOf(store), nullptr);
}

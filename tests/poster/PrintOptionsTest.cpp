/*
 * Checks the plain option record of a poster job: its default values, the caption built from its
 * track and the number derived from its language text. Each test works on records of its own, so a
 * changed field never reaches another check.
 */
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "poster/VLPrintOptions.h"

TEST(PrintOptions, NewRecordHoldsTheDefaults) {
    const TVLPrintOptions o;
    EXPECT_EQ(o.PosterHeight, 0);
    EXPECT_EQ(o.PosterWidth, 0);
    EXPECT_EQ(o.Track, QStringLiteral("0"));
    EXPECT_FALSE(o.PositionMarker);
    EXPECT_EQ(o.SectionLetter, QStringLiteral("A"));
    EXPECT_EQ(o.SectionPercentage, 0);
    EXPECT_EQ(o.MaxTrainCount, 0);
    EXPECT_FALSE(o.Collective);
    EXPECT_TRUE(o.LargeHeader);
    EXPECT_TRUE(o.ShowLegend);
    EXPECT_EQ(o.Language, QStringLiteral("DE"));
    EXPECT_FALSE(o.ControlPrint);
    EXPECT_TRUE(o.AdvertisingFile.isEmpty());
    EXPECT_TRUE(o.PdfFileName.isEmpty());
    EXPECT_TRUE(o.OutputFolder.isEmpty());
    EXPECT_FALSE(o.MergePdf);
    EXPECT_EQ(o.PositionLineColor, 255);
    EXPECT_EQ(o.PositionLineWidth, 1);
    EXPECT_EQ(o.PageCount, -1);
}

TEST(PrintOptions, TrackCaptionKeepsTheBlank) {
    TVLPrintOptions o;
    EXPECT_EQ(o.TrackCaption(), QStringLiteral("Gleis 0"));
    o.Track = QStringLiteral("5");
    EXPECT_EQ(o.TrackCaption(), QStringLiteral("Gleis 5"));
    // An empty track still leaves the blank after the word, so the caption must not be trimmed.
    o.Track.clear();
    EXPECT_EQ(o.TrackCaption(), QStringLiteral("Gleis "));
}

TEST(PrintOptions, LanguageCodeComparesTheWholeTextExactly) {
    // Code 0 covers whatever is not one of the four exact texts: "DE/EN/FR" gives 4, but the same
    // languages as "DE/FR/EN" give 0.
    const struct {
        const char* language;
        int code;
    } cases[] = {{"DE", 1},       {"DE/EN", 2}, {"DE/FR", 3}, {"DE/EN/FR", 4}, {"de", 0},
                 {"DE/FR/EN", 0}, {"DE ", 0},   {"", 0},      {"EN", 0}};
    for (const auto& c : cases) {
        TVLPrintOptions o;
        o.Language = QString::fromLatin1(c.language);
        EXPECT_EQ(o.LanguageCode(), c.code) << c.language;
    }
}

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "poster/SafeFileName.h"

TEST(SafeFileName, CleansWhatNoFileNameMayHoldAndSpellsOutUmlauts) {
    const struct {
        QString name, expected;
    } cases[] = {
        {QStringLiteral("Gleis 1/2: \"Übergang\""), QStringLiteral("Gleis 1_2_ _Uebergang_")},
        {QStringLiteral("Süd_Nord.pdf"), QStringLiteral("Sued_Nord.pdf")},
        {QStringLiteral("ÄÖÜ"), QStringLiteral("AeOeUe")},
        {QStringLiteral("äöüß"), QStringLiteral("aeoeuess")},
        {QStringLiteral("<a>|b?*c"), QStringLiteral("_a__b__c")},
        {QStringLiteral("Bonn Hbf (Gleis 1-3).pdf"), QStringLiteral("Bonn Hbf (Gleis 1-3).pdf")},
        {QString(), QString()},
        // A backslash would put the file into another folder, "..\" even
        // outside the output folder; control characters make names no one
        // can type.
        {QStringLiteral("..\\..\\Bonn"), QStringLiteral(".._.._Bonn")},
        {QStringLiteral("Gleis\t5\r\n"), QStringLiteral("Gleis_5__")},
        // Other letters stay, the euro sign and accented letters included.
        {QStringLiteral("Genève €"), QStringLiteral("Genève €")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSafeFileName(c.name), c.expected) << c.name.toStdString();
}

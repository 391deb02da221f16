/*
 * Loads small settings texts and checks the tables read from them: train categories with their own
 * or inherited widths, pictogram priorities, and section lists with their look-ups. Each test
 * hands its sections to LoadTables, which puts the colour type in front and returns the loaded
 * configuration. ASSERT_NE then ends the test on a null result, because the later checks read
 * through that pointer. Look-ups by train category are strict about case and blanks, while
 * look-ups by section are not.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"

namespace {

class TablesTest : public kvxtest::SettingsTest {
protected:
    // Colours are not the subject here; a colour type keeps their boxes away.
    VLConfigurationData* LoadTables(const QString& sections) { return Load(kvxtest::kColourType + sections); }
};

} // namespace

// The list is built back to front, while Index keeps the place in the file: ICE is read first, so
// it has Index 0 but stands last in TrainTypes.
TEST_F(TablesTest, TrainCategoriesInReverseFileOrder) {
    // The four values in REPORTSETTINGS are the fallback for a category without its own. TGV
    // replaces all four, S only the long width, ICE none, so S ends up with 16.8 beside the
    // general 13.2, 13.6 and 26.8. Decimals are written with a comma. TGV's key for the short
    // splitter has two underscores, the one for the long splitter has one.
    VLConfigurationData* s = LoadTables("[REPORTSETTINGS]\n"
                                        "SIZE_Wagon_Long_WIDTH=26,4\nSIZE_Wagon_Short_WIDTH=13,2\n"
                                        "TRAINSPLITTER_SHORT=13,6\nTRAINSPLITTER_LONG=26,8\n"
                                        "[TRAINTYPES]\n"
                                        "ICE=InterCityExpress\n"
                                        "S=\n"
                                        "TGV=Train à Grande Vitesse\n"
                                        "[AlternateTrainDisplay]\n"
                                        "TGV_SIZE_LONG_WIDTH=18,7\n"
                                        "TGV_SIZE_SHORT_WIDTH=9,4\n"
                                        "TGV__SHORT_TRAINSPLITTER=9,8\n"
                                        "TGV_LONG_TRAINSPLITTER=19,1\n"
                                        "S_SIZE_LONG_WIDTH=16,8\n");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->TrainTypes.size(), 3u);
    // S has an empty value in the file, and its long name is then "0", not an empty text.
    const struct {
        const char* name;
        int index;
        const char* longName;
        double longWidth, shortWidth, splitterShort, splitterLong;
    } expected[] = {
        {"TGV", 2, "Train à Grande Vitesse", 18.7, 9.4, 9.8, 19.1},
        {"S", 1, "0", 16.8, 13.2, 13.6, 26.8},
        {"ICE", 0, "InterCityExpress", 26.4, 13.2, 13.6, 26.8},
    };
    for (size_t i = 0; i < 3; ++i) {
        const TTrainType& t = *s->TrainTypes[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(t.Name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(t.Index, expected[i].index);
        EXPECT_EQ(t.LongName, QString::fromUtf8(expected[i].longName));
        EXPECT_DOUBLE_EQ(t.SizeWagonLongWidth, expected[i].longWidth);
        EXPECT_DOUBLE_EQ(t.SizeWagonShortWidth, expected[i].shortWidth);
        EXPECT_DOUBLE_EQ(t.TrainSplitterShort, expected[i].splitterShort);
        EXPECT_DOUBLE_EQ(t.TrainSplitterLong, expected[i].splitterLong);
    }
    // Look-ups compare exactly.
    EXPECT_EQ(s->getTrainTypeIndex("S"), 1);
    // -1 means not found; a different case or a trailing blank is enough for that.
    EXPECT_EQ(s->getTrainTypeIndex("s"), -1);
    EXPECT_EQ(s->getTrainTypeIndex("S "), -1);
    // The result is the list's own object, not a copy. "IC" finds nothing although "ICE" begins
    // with it.
    EXPECT_EQ(s->findTrainType("ICE"), s->TrainTypes[2].get());
    EXPECT_EQ(s->findTrainType("IC"), nullptr);
}

TEST_F(TablesTest, PictogramValuesAreSixteenBit) {
    VLConfigurationData* s = LoadTables("[SYMBOLS]\n"
                                        "p=65537\n"
                                        "e=65535\n"
                                        "{=-2\n"
                                        "[SYMBOLS_G]\n"
                                        "A=40\n"
                                        "U=5\n"
                                        // Not among the letters that get a value.
                                        "C=150\n");
    ASSERT_NE(s, nullptr);
    // 65537 is 65536 + 1, so its low 16 bits give 1. 65535 has all 16 bits set and reads as -1,
    // because the value is signed.
    EXPECT_EQ(s->getPictoPrio(u'p'), 1);
    EXPECT_EQ(s->getPictoPrio(u'e'), -1);
    EXPECT_EQ(s->getPictoPrio(u'{'), -2);
    EXPECT_EQ(s->getPictoPrio(u'A'), 40);
    EXPECT_EQ(s->getPictoPrio(u'U'), 5);
    // A letter without a key, and one that gets no value at all, count 0.
    EXPECT_EQ(s->getPictoPrio(u'a'), 0);
    EXPECT_EQ(s->getPictoPrio(u'C'), 0);
    // There are 27 entries although the text gives a value to just five of them; the key C adds
    // none.
    ASSERT_EQ(s->PictoPrios.size(), 27u);
    // The order depends neither on the values nor on the file: U with 5 comes before A with 40,
    // and p follows U although it is read first.
    QString order;
    for (const auto& p : s->PictoPrios)
        order += p->Letter;
    EXPECT_EQ(order, QStringLiteral("UpADlymxBnocgfdhbaGHIJkew{}"));
}

TEST_F(TablesTest, SectionListsAndTheirLookUps) {
    VLConfigurationData* s = LoadTables("[SYMBOLS]\ne=10\nn=20\n"
                                        "[SYMBOLS_G]\nA=40\n"
                                        "[SYMBOLS_WAGGONTYPES]\n2.Kl=30\n1.Kl=10\n"
                                        "[SYMBOLS_TRAINTYPES]\nICE=1\nRE=zwei\n"
                                        "[TRAINTYPES]\nICE=InterCityExpress\n"
                                        "[LANGUAGE_DE]\n8.Kl=Gepäckwagen\nFormel=a=b\n"
                                        "[LANGUAGE_EN]\n8.Kl=Luggage van\n"
                                        "[LANGUAGE_FR]\n8.Kl=Fourgon à bagages\n");
    ASSERT_NE(s, nullptr);
    using C = VLConfigurationData;
    // A section list holds the lines as "name=value" in file order, unsorted: 2.Kl stays before
    // 1.Kl.
    EXPECT_EQ(s->SectionList(C::skSYMBOLS), QStringList({"e=10", "n=20"}));
    EXPECT_EQ(s->SectionList(C::skSYMBOLS_WAGGONTYPES), QStringList({"2.Kl=30", "1.Kl=10"}));
    EXPECT_EQ(s->SectionList(9), QStringList());

    // Names match here without regard to case or outer blanks, so " N " finds n. A value starts
    // after the first equals sign, which turns "Formel=a=b" into "a=b". A missing name and an
    // unknown kind, negative ones included, both give the default "vorgabe".
    const struct {
        int kind;
        const char* name;
        const char* expected;
    } cases[] = {
        {C::skSYMBOLS, "e", "10"},
        {C::skSYMBOLS, " N ", "20"},
        {C::skSYMBOLS_G, "a", "40"},
        {C::skSYMBOLS_TRAINTYPES, "ice", "1"},
        {C::skSYMBOLS_WAGGONTYPES, "1.KL", "10"},
        {C::skTRAINTYPES, "ICE", "InterCityExpress"},
        {C::skLANGUAGE_DE, "8.Kl", "Gepäckwagen"},
        {C::skLANGUAGE_DE, "Formel", "a=b"},
        {C::skLANGUAGE_EN, "8.Kl", "Luggage van"},
        {C::skLANGUAGE_FR, "8.Kl", "Fourgon à bagages"},
        {C::skLANGUAGE_FR, "9.Kl", "vorgabe"},
        {9, "e", "vorgabe"},
        {-1, "e", "vorgabe"},
        // Kind 2 is the train categories, kind 3 the car classes.
        {2, "2.Kl", "vorgabe"},
        {3, "2.Kl", "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.name);
        EXPECT_EQ(s->getSectionValue(c.kind, QString::fromUtf8(c.name), "vorgabe"),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(s->getSectionValueInt(C::skSYMBOLS, "n", 7), 20);
    // "zwei" is no number, so the default 7 comes back, just as for a missing name.
    EXPECT_EQ(s->getSectionValueInt(C::skSYMBOLS_TRAINTYPES, "RE", 7), 7);
    EXPECT_EQ(s->getSectionValueInt(C::skSYMBOLS, "x", 7), 7);
    EXPECT_EQ(s->getSectionValueInt(12, "n", -3), -3);
}

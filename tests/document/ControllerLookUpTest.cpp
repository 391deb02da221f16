/*
 * Checks the small look-ups of the controller: the letters of a train type, the names and letters
 * of symbols, and the index of the last sorting. The scripted Ui records message boxes, so the
 * tests can tell a look-up that fails silently from one that informs the user. The last test feeds
 * settings text through the loader and watches which index reaches the controller by way of a
 * callback.
 */
#include <gtest/gtest.h>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLMain.h"
#include "settings/SettingsTestSupport.h"

namespace {

// The order of the bases matters: the station and controller, as the later base, are destroyed
// before the sandbox with its settings, log and folders.
class ControllerLookUpTest : public kvxtest::SandboxTest, public kvxtest::TestStation {};

// The settings tell the controller that reads them the last sorting they read.
class LastSortingTest : public kvxtest::SettingsTest, public kvxtest::TestStation {
protected:
    VLConfigurationData* LoadSortings(const QString& sections) {
        return Load(kvxtest::kColourType + sections);
    }
};

const QString kDefaultLetters = QStringLiteral("enpADlymxhBoFECakbH{}cdfGgIJwZ");

} // namespace

TEST_F(ControllerLookUpTest, TrainTypeOf) {
    // Digits, blanks and the slash drop out and the remaining letters close up, so "IC/EC 23"
    // gives "ICEC"; the hyphen of "Ü-Zug" stays.
    const struct {
        const char* text;
        const char* letters;
    } cases[] = {
        {"ICE 595", "ICE"}, {"IC/EC 23", "ICEC"}, {"  RE 7 ", "RE"},     {"S 1/2", "S"}, {"595", ""},
        {"", ""},           {"TGV9580", "TGV"},   {"Ü-Zug 12", "Ü-Zug"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Controller().TrainTypeOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.letters))
            << c.text;
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ControllerLookUpTest, SymbolNamesAndLetters) {
    TVLMain* main = &Controller();
    EXPECT_EQ(main->SymbolNameOf(u'Z'), QStringLiteral("Doppelstockwagen"));
    EXPECT_EQ(main->SymbolNameOf(u'h'), QStringLiteral("Fahrrad-Beförderung"));
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_EQ(main->SymbolNameOf(u'K'), QString());
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Information/Ok: Unbekanntes Zeichen aus den Daten: K"}));

    // Emptied so that the last check sees only the look-ups by name, which must match exactly and
    // show no box when they fail.
    Ui().Clear();
    EXPECT_EQ(main->SymbolLetterOf("BordBistro"), QStringLiteral("A"));
    EXPECT_EQ(main->SymbolLetterOf("Gruppenreservierungen"), QStringLiteral("}"));
    EXPECT_EQ(main->SymbolLetterOf("bordbistro"), QString());
    EXPECT_EQ(main->SymbolLetterOf(" BordBistro"), QString());
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ControllerLookUpTest, OneControllerWithTheLastSorting) {
    TVLMain* main = &Controller();
    EXPECT_EQ(&Controller(), main);
    EXPECT_EQ(main->lastsort, 0);
    main->SetLastSortIndex(3);
    EXPECT_EQ(Controller().lastsort, 3);
}

TEST_F(LastSortingTest, TheLastSortingIsTakenWhenItIsInTheList) {
    const struct {
        const char* lastsort;
        int expected;
    } cases[] = {{"2", 2}, {"0", 0}, {"3", 7}, {"5", 7}, {"-1", 7}, {"zwei", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastsort);
        // The settings of the round before must go, or the new text would not be read.
        sandbox.RenewSettings();
        VLConfigurationData* s = LoadSortings(QStringLiteral("[ADV_SORTING]\nVorgabe_KVX=%1\nA=ab\nB=ba\n"
                                                             "[ADV_LASTSORT]\nlastsort=%2\n")
                                                  .arg(kDefaultLetters, c.lastsort));
        ASSERT_NE(s, nullptr);
        // 7 is no index of this list, so finding it afterwards proves that the callback was not
        // called. The default sorting, A and B make 0 to 2 valid: "2" is taken, "3" and "-1" leave
        // the 7, and "zwei" arrives as 0.
        Controller().SetLastSortIndex(7);
        TextObjectList list;
        EXPECT_TRUE(s->GetUserSorting(list, [this](int index) { Controller().SetLastSortIndex(index); }));
        EXPECT_EQ(Controller().lastsort, c.expected);
    }
}

/*
 * Checks how colour entries of the settings file become colours, first through the plain
 * conversion functions and then through a loaded settings object. The conversion tests need no
 * file, while the fixture tests write the section, load it and compare both the resulting colours
 * and the message boxes logged on the way. An entry passes from its key through the choice of a
 * part and the parsing by colour type to a packed colour, with grey standing for an unreadable
 * entry and black for a missing one under CMYK. The box log is shared through a test, so it is
 * cleared wherever only later boxes should count.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "platform/IniFile.h"
#include "settings/Colours.h"

namespace {

class ColoursTest : public kvxtest::SettingsTest {
protected:
    // Puts the section header in front of the given lines, so callers pass bare key lines, each
    // ended by a newline. The result can be null, hence the ASSERT_NE after each call.
    VLConfigurationData* LoadColours(const QString& colourLines) {
        return Load("[CMYK_RGB_COLORS]\n" + colourLines);
    }
    // The log is compared as exact text, so wording, line breaks and the file's path all count.
    // Only the key is named, not the part asked for, which lets one box stand for both parts of an
    // entry.
    QString FailureBox(const QString& key) const {
        return QStringLiteral(
                   "Information/Ok: Funktion:\nloadColor(UnicodeString CMYK_Color_Description, int "
                   "ValueNo)\n\nFehler:\nCMYK-Farbe \"") +
               key + QStringLiteral("\" konnte nicht aus \"") + IniPath() +
               QStringLiteral("\" ausgelesen oder berechnet werden");
    }
};

} // namespace

// Black adds to each ink before the sum is capped at 100: in 30-0-0-80 red gets 30 + 80, capped to
// 100, so 0, while green gets 255 * (1 - 0.80) = 51. Multiplying the two shares would give red 36
// instead. Halves round up, as 127.5 becomes 128, and an ink of 150 counts as 100.
TEST(ColourConversion, WorkedCmykAndRgbValues) {
    const struct {
        const char* value;
        bool cmyk;
        int red, green, blue;
    } cases[] = {
        {"0-0-0-100", true, 0, 0, 0},     {"0-0-0-0", true, 255, 255, 255},
        {"100-0-0-0", true, 0, 255, 255}, {"0-60-100-0", true, 255, 102, 0},
        {"30-0-0-80", true, 0, 51, 51},   {" 0 - 0 - 0 - 50 ", true, 128, 128, 128},
        {"150-0-0-0", true, 0, 255, 255}, {"255-128-0", false, 255, 128, 0},
        {"0-0-0", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // No channel can be -1, so a parser that reports success without writing its outputs fails
        // the comparisons below.
        int r = -1, g = -1, b = -1;
        const bool ok = c.cmyk ? Colours::CmykToRgb(QString::fromLatin1(c.value), r, g, b)
                               : Colours::ParseRgb(QString::fromLatin1(c.value), r, g, b);
        ASSERT_TRUE(ok);
        EXPECT_EQ(r, c.red);
        EXPECT_EQ(g, c.green);
        EXPECT_EQ(b, c.blue);
    }
    // Red sits in the lowest byte and green in the next: 255 + 128 * 256 = 33023.
    EXPECT_EQ(Colours::FromRgb(255, 128, 0), 33023u);
    EXPECT_EQ(Colours::ToQColor(33023u), QColor(255, 128, 0));
    EXPECT_EQ(Colours::Grey, Colours::FromRgb(128, 128, 128));
}

TEST(ColourConversion, UnreadableValues) {
    int r, g, b;
    // Too few channels, too many, none, a letter, and an empty channel in the middle or at the
    // end. Only the return value is checked, so what the outputs hold after a failure is left
    // open.
    for (const char* cmyk : {"0-0-100", "0-0-0-100-5", "", "a-0-0-0", "0--0-0", "0-0-0-"}) {
        SCOPED_TRACE(cmyk);
        EXPECT_FALSE(Colours::CmykToRgb(QString::fromLatin1(cmyk), r, g, b));
    }
    // A channel beyond a byte would spill into the next one.
    for (const char* rgb : {"255-128", "256-0-0", "0-0-300", "1-2-3-4", "x-0-0"}) {
        SCOPED_TRACE(rgb);
        EXPECT_FALSE(Colours::ParseRgb(QString::fromLatin1(rgb), r, g, b));
    }
}

// Part 0 gives the first part, just as 1 does, and asking for part 2 of an entry without a slash
// gives the whole entry. Blanks around a part are dropped.
TEST(ColourConversion, Parts) {
    EXPECT_EQ(Colours::Part("0-0-100-0/0-100-0-0", 1), QStringLiteral("0-0-100-0"));
    EXPECT_EQ(Colours::Part("0-0-100-0 / 0-100-0-0", 2), QStringLiteral("0-100-0-0"));
    EXPECT_EQ(Colours::Part("0-0-100-0 / 0-100-0-0", 0), QStringLiteral("0-0-100-0"));
    EXPECT_EQ(Colours::Part(" 0-0-100-0 ", 2), QStringLiteral("0-0-100-0"));
}

TEST_F(ColoursTest, LoadColorReadsTheFileAtEachCall) {
    const WinColor yellow = Colours::FromRgb(255, 255, 0);
    const WinColor magenta = Colours::FromRgb(255, 0, 255);
    const WinColor black = 0;
    const struct {
        const char* type;
        const char* value; // nullptr: the key is missing
        int part;
        WinColor expected;
        bool box;
    } cases[] = {
        {"CMYK", "0-0-100-0/0-100-0-0", 1, yellow, false},
        {"CMYK", "0-0-100-0 / 0-100-0-0", 2, magenta, false},
        {"CMYK", "0-0-100-0 / 0-100-0-0", 0, yellow, false},
        {"CMYK", "0-0-100-0", 2, yellow, false},
        {"CMYK", nullptr, 0, black, false},
        {"CMYK", "0-0-100", 0, Colours::Grey, true},
        {"CMYK", "", 0, Colours::Grey, true},
        {"RGB", "255-128-0", 0, 33023u, false},
        {"RGB", "255-255-0 / 255-0-255", 2, magenta, false},
        {"RGB", "300-0-0", 0, Colours::Grey, true},
        // A missing key reads "0-0-0-100", which is no RGB value.
        {"RGB", nullptr, 0, Colours::Grey, true},
        {"cmyk", "0-0-0-100", 0, Colours::Grey, true},
        {"", "0-0-0-100", 0, Colours::Grey, true},
    };
    VLConfigurationData* s = LoadColours("ColorType=CMYK\n");
    ASSERT_NE(s, nullptr);
    // The settings object stays the same while the file beneath it changes, so both the colour
    // type and the value must come from the file at each call. Failing cases that follow one
    // another differ in type or value; a repeated identical failure would not bring a second box.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.value ? c.value : "(missing)"));
        WriteIni(QStringLiteral("[CMYK_RGB_COLORS]\nColorType=%1\n").arg(c.type) +
                 (c.value ? QStringLiteral("CMYK_TEST=%1\n").arg(c.value) : QString()));
        Ui().Clear();
        EXPECT_EQ(s->loadColor("CMYK_TEST", c.part), c.expected);
        EXPECT_EQ(Ui().BoxLog(), c.box ? QStringList({FailureBox("CMYK_TEST")}) : QStringList());
    }
}

TEST_F(ColoursTest, ClassColoursAreReadAtStartUp) {
    VLConfigurationData* s = LoadColours("ColorType=CMYK\n"
                                         "CMYK_WAGGONCLASS_1=0-0-100-0\n"
                                         "CMYK_WAGGONCLASS_3=0-0-100-0 / 100-0-0-0\n"
                                         "CMYK_WAGGONCLASS_i=0-0-0-0/0-0-0-100\n"
                                         "CMYK_GREY=0-0-0-50\n"
                                         "CMYK_ORANGE=0-60-100-0\n");
    ASSERT_NE(s, nullptr);
    // CMYK_WAGGONCLASS_2 and CMYK_NIGHTBLUE are absent from the lines above, so this also shows
    // that a missing key is no failure.
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_EQ(s->CMYK_WAGGONCLASS_1, Colours::FromRgb(255, 255, 0));
    EXPECT_EQ(s->CMYK_WAGGONCLASS_3_1, Colours::FromRgb(255, 255, 0));
    EXPECT_EQ(s->CMYK_WAGGONCLASS_3_2, Colours::FromRgb(0, 255, 255));
    EXPECT_EQ(s->CMYK_WAGGONCLASS_i_1, Colours::FromRgb(255, 255, 255));
    EXPECT_EQ(s->CMYK_WAGGONCLASS_i_2, 0u);
    EXPECT_EQ(s->CMYK_GREY, Colours::Grey);
    EXPECT_EQ(s->CMYK_ORANGE, Colours::FromRgb(255, 102, 0));
    // Missing keys are black.
    EXPECT_EQ(s->CMYK_WAGGONCLASS_2, 0u);
    EXPECT_EQ(s->CMYK_NIGHTBLUE, 0u);
}

TEST_F(ColoursTest, EveryUnreadableColourGivesItsOwnBoxAtStartUp) {
    VLConfigurationData* s = LoadColours("ColorType=CMYK\nCMYK_WAGGONCLASS_2=grün\nCMYK_BLACK=0-0-0\n");
    ASSERT_NE(s, nullptr);
    // The list comparison checks the order of the boxes as well as their number.
    EXPECT_EQ(Ui().BoxLog(), QStringList({FailureBox("CMYK_WAGGONCLASS_2"), FailureBox("CMYK_BLACK")}));
    EXPECT_EQ(s->CMYK_WAGGONCLASS_2, Colours::Grey);
    EXPECT_EQ(s->CMYK_BLACK, Colours::Grey);
}

TEST_F(ColoursTest, TrainTypeColoursByTheCategoryLetters) {
    VLConfigurationData* s = LoadColours("ColorType=CMYK\n"
                                         "CMYK_TRAINTYPE_ICE=0-100-100-0\n"
                                         "CMYK_TRAINTYPE_ICEC=100-0-0-0 / 0-0-0-0\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTrainTypeColor(" ICE 595 "), Colours::FromRgb(255, 0, 0));
    // The slash is dropped when the key is built, so IC/EC looks up ICEC, and the first part of
    // that two-part entry is used.
    EXPECT_EQ(s->getTrainTypeColor("IC/EC 23"), Colours::FromRgb(0, 255, 255));
    EXPECT_EQ(s->getTrainTypeColor("RE 7"), 0u);
    EXPECT_EQ(s->getTrainTypeColorText("ICE 595"), QStringLiteral("0-100-100-0"));
    // The text getter hands out the default for a missing key, the same value that makes the
    // colour above black.
    EXPECT_EQ(s->getTrainTypeColorText("RE 7"), QStringLiteral("0-0-0-100"));
    // A colour written later is seen at once.
    kvx::IniFile(IniPath()).WriteString("CMYK_RGB_COLORS", "CMYK_TRAINTYPE_RE", "0-0-0-0");
    EXPECT_EQ(s->getTrainTypeColor("RE 7"), Colours::FromRgb(255, 255, 255));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ColoursTest, AnUnreadableEntryIsToldOnceNotAtEveryUse) {
    VLConfigurationData* s = LoadColours("ColorType=CMYK\n"
                                         "CMYK_TRAINTYPE_IC=abc-100-100-0\n"
                                         "CMYK_TRAINTYPE_EC=0-0-0\n"
                                         "CMYK_TRAINTYPE_ICE=0-100-100-0\n");
    ASSERT_NE(s, nullptr);
    // The boxes expected below must come from the first use of each category, not from loading.
    Ui().Clear();
    // A poster asks for the colour of each train's category, legend and
    // band alike: three prints of a track with several IC and EC trains.
    for (int print = 0; print < 3; ++print) {
        // Each print asks five times for an unreadable entry, three IC and two EC, so fifteen
        // failing reads must leave just two boxes. Every one of them still returns grey.
        for (const char* train : {"IC 2012", "EC 7", "IC 2014", "ICE 598", "IC 2016", "EC 9"}) {
            SCOPED_TRACE(train);
            const WinColor colour = s->getTrainTypeColor(QString::fromLatin1(train));
            EXPECT_EQ(colour,
                      QByteArray(train).startsWith("ICE") ? Colours::FromRgb(255, 0, 0) : Colours::Grey);
        }
    }
    EXPECT_EQ(Ui().BoxLog(), QStringList({FailureBox("CMYK_TRAINTYPE_IC"), FailureBox("CMYK_TRAINTYPE_EC")}));

    // An entry changed to another unreadable value is news: told once more.
    Ui().Clear();
    kvx::IniFile(IniPath()).WriteString("CMYK_RGB_COLORS", "CMYK_TRAINTYPE_IC", "0-0-zwanzig-0");
    EXPECT_EQ(s->getTrainTypeColor("IC 2012"), Colours::Grey);
    EXPECT_EQ(s->getTrainTypeColor("IC 2014"), Colours::Grey);
    EXPECT_EQ(Ui().BoxLog(), QStringList({FailureBox("CMYK_TRAINTYPE_IC")}));
    // Corrected, it is read at once and tells nothing.
    Ui().Clear();
    kvx::IniFile(IniPath()).WriteString("CMYK_RGB_COLORS", "CMYK_TRAINTYPE_IC", "0-0-0-0");
    EXPECT_EQ(s->getTrainTypeColor("IC 2012"), Colours::FromRgb(255, 255, 255));
    EXPECT_TRUE(Ui().Boxes().empty());
}

// Both fields come from the one key, so the second failed read must find the entry already
// reported.
TEST_F(ColoursTest, BothPartsOfAnUnreadableClassColourAreOneBoxAtStartUp) {
    VLConfigurationData* s = LoadColours("ColorType=CMYK\nCMYK_WAGGONCLASS_3=gelb / blau\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Ui().BoxLog(), QStringList({FailureBox("CMYK_WAGGONCLASS_3")}));
    EXPECT_EQ(s->CMYK_WAGGONCLASS_3_1, Colours::Grey);
    EXPECT_EQ(s->CMYK_WAGGONCLASS_3_2, Colours::Grey);
}

/*
 * Checks the services that the controller and its helpers offer to the rest of the program:
 * sorting trains and pictogram letters, counting trains, finding stations, cleaning file names,
 * copying trains and measuring texts. Most tests build a few trains or lines by hand, call one
 * service and compare the whole result, so order and ties are checked along with the values. The
 * measuring tests first install a text measure with simple arithmetic, which makes the expected
 * widths independent of the machine's fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DocumentTestSupport.h"
#include "common/RawDataGenerator.h"
#include "document/SortComparers.h"
#include "document/TextFitFonts.h"
#include "platform/StringGrid.h"
#include "platform/TextFile.h"
#include "platform/TextMeasure.h"

namespace {

std::unique_ptr<TVLTrain> TrainWith(const QString& no, const QString& time = {}, const QString& type = {}) {
    auto train = std::make_unique<TVLTrain>();
    train->No = no;
    train->Time = time;
    train->Type = type;
    return train;
}

QStringList NumbersOf(const TrainList& trains) {
    QStringList numbers;
    for (const auto& train : trains)
        numbers.append(train->No);
    return numbers;
}

class ControllerServicesTest : public kvxtest::DocumentTest {};

// One pixel per character and point, twice as much in bold: widths that
// tell the font apart.
class CharacterMeasure : public kvx::TextMeasure {
public:
    // The result is in points, hence the factor 72 / 96 from pixels. Five regular characters at 12
    // points are 60 pixels, returned as 45 points; the tests below expect the 60 pixels again.
    double WidthPoints(const kvx::TextFont& font, const QString& text) const override {
        return text.size() * font.pointSize * (font.bold ? 2 : 1) * 72.0 / 96.0;
    }
    double AscentPoints(const kvx::TextFont&) const override { return 10; }
    double DescentPoints(const kvx::TextFont&) const override { return 3; }
};

class MeasureTest : public kvxtest::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        kvx::TextMeasure::Install(std::make_unique<CharacterMeasure>());
    }
    // The measure is installed globally, so it is taken out before the base class cleans up;
    // otherwise later tests would measure with it.
    void TearDown() override {
        kvx::TextMeasure::Install(nullptr);
        DocumentTest::TearDown();
    }
};

} // namespace

TEST_F(ControllerServicesTest, SortingByNumberIsAStrictOrderWhateverTheNumbersHold) {
    const QStringList numbers = {"595", "",   "12/13", "0042", "abc", "7", " 100 ", "99999999999999999999",
                                 "42",  "3a", "",      "8"};
    // Every triple is consistent, so any sort algorithm is well defined.
    std::vector<std::unique_ptr<TVLTrain>> trains;
    for (const QString& n : numbers)
        trains.push_back(TrainWith(n));
    // Compares the twelve trains in pairs and in triples: a train equals itself, swapping two
    // trains flips the sign, and a <= b with b <= c gives a <= c. The middle check compares the
    // results themselves, so the comparer must return values of the same size both ways, not just
    // opposite signs.
    for (const auto& a : trains) {
        EXPECT_EQ(CompareTrainsByNumber(a.get(), a.get()), 0);
        for (const auto& b : trains) {
            EXPECT_EQ(CompareTrainsByNumber(a.get(), b.get()), -CompareTrainsByNumber(b.get(), a.get()));
            for (const auto& c : trains) {
                if (CompareTrainsByNumber(a.get(), b.get()) <= 0 &&
                    CompareTrainsByNumber(b.get(), c.get()) <= 0) {
                    EXPECT_LE(CompareTrainsByNumber(a.get(), c.get()), 0);
                }
            }
        }
    }
    TrainList list;
    for (const QString& n : numbers)
        list.push_back(TrainWith(n));
    // "0042" and "42" have the same value and stay in their former order, so the sort has to be
    // stable. The number of twenty digits exceeds 64 bits and must still count as a number, after
    // 595.
    SortTrains(list, CompareTrainsByNumber);
    // Numbers by value (leading zeros and blanks do not count); the trains
    // without a usable number after them, in their former order.
    EXPECT_EQ(NumbersOf(list), (QStringList{"7", "8", "0042", "42", " 100 ", "595", "99999999999999999999",
                                            "", "12/13", "abc", "3a", ""}));
}

TEST_F(ControllerServicesTest, SortingByTimePutsTrainsWithoutATimeFirst) {
    TrainList list;
    // The time serves as the train number too, so that NumbersOf shows the sorted times.
    for (const char* time : {"12.05", "", "07.30", "23.59", "07.05", ""})
        list.push_back(TrainWith(QString::fromLatin1(time), QString::fromLatin1(time)));
    SortTrains(list, CompareTrainsByTime);
    EXPECT_EQ(NumbersOf(list), (QStringList{"", "", "07.05", "07.30", "12.05", "23.59"}));
    EXPECT_EQ(CompareTrainsByTime(list[0].get(), list[1].get()), 0);
}

TEST_F(ControllerServicesTest, PictogramLettersByTheirSettingsValues) {
    // e: 5 in SYMBOLS, A: 3 in SYMBOLS_G, k: 7, B: 9; others and blanks 0.
    QStringList letters = {"e", "A", "", "B", "k", "x"};
    // The arguments after the list are positions, not letters: position 1 is "A" with 3, position
    // 0 is "e" with 5.
    EXPECT_LT(ComparePictogramLetters(letters, 1, 0), 0);
    EXPECT_GT(ComparePictogramLetters(letters, 0, 1), 0);
    // A blank and an unknown letter tie at 0, which is why "" stays ahead of "x" in the sorted
    // list.
    EXPECT_EQ(ComparePictogramLetters(letters, 2, 5), 0);
    SortPictogramLetters(letters);
    EXPECT_EQ(letters, (QStringList{"", "x", "A", "e", "k", "B"}));
}

TEST_F(ControllerServicesTest, TrainCountOfTheShownTrack) {
    TrackList tracks;
    for (const char* name : {"Gleis 1", " Gleis 2 "}) {
        auto track = std::make_unique<TVLTrack>();
        track->No = QString::fromLatin1(name);
        tracks.push_back(std::move(track));
    }
    for (const char* type : {"ICE", "ice", "IC", "RE", "IC/EC", ""})
        tracks[1]->Trains.push_back(TrainWith({}, {}, QString::fromLatin1(type)));
    tracks[0]->Trains.push_back(TrainWith({}, {}, QStringLiteral("ICE")));
    EXPECT_EQ(Controller().CountTrains(&tracks, QStringLiteral("Gleis 2")),
              QStringLiteral("Anzahl der Züge: 5; ICE: 2; IC: 1; ??: 2;"));
    EXPECT_EQ(Controller().CountTrains(&tracks, QStringLiteral("Gleis 1")),
              QStringLiteral("Anzahl der Züge: 1; ICE: 1;"));
    EXPECT_EQ(Controller().CountTrains(&tracks, QStringLiteral("Gleis 9")),
              QStringLiteral("Anzahl der Züge: 0;"));
    // Without a list, the answer is the same as for an unknown track.
    EXPECT_EQ(Controller().CountTrains(nullptr, QString()), QStringLiteral("Anzahl der Züge: 0;"));
}

TEST_F(ControllerServicesTest, RowSelectionAndTrainNumbers) {
    kvx::StringGrid grid;
    grid.SetColCount(10);
    grid.SetRowCount(5);
    // Only two of the ten columns are selected, in row 2; that is enough for the row to count as
    // selected.
    grid.SelectRange(3, 2, 4, 2);
    EXPECT_TRUE(Controller().IsRowSelected(&grid, 2));
    EXPECT_FALSE(Controller().IsRowSelected(&grid, 3));
    EXPECT_FALSE(Controller().IsRowSelected(nullptr, 2));
    // The number is what remains without the type and the outer blanks, even when the type
    // contains a slash.
    EXPECT_EQ(Controller().TrainNumberOf(QStringLiteral(" ICE 595 ")), QStringLiteral("595"));
    EXPECT_EQ(Controller().TrainNumberOf(QStringLiteral("IC/EC 2023")), QStringLiteral("2023"));
    EXPECT_EQ(Controller().TrainNumberOf(QString()), QString());
}

TEST_F(ControllerServicesTest, StationLookUp) {
    // A line is split at its first semicolon, so "X1;X2;X3" is the code "X1" with the name
    // "X2;X3". A line without one can still be found by its whole text.
    Controller().SetStationCodes({QStringLiteral("XYZ;Musterstadt Hbf"), QStringLiteral("X1;X2;X3"),
                                  QStringLiteral("ÖLM;Ölmühle"), QStringLiteral("Ohne Kürzel")});
    TVLMain& c = Controller();
    // This direction accepts a code or a name and ignores case, umlauts included. "0" means not
    // found, so callers must not take it for a station name.
    EXPECT_EQ(c.StationNameOfCode(QStringLiteral("xyz")), QStringLiteral("Musterstadt Hbf"));
    EXPECT_EQ(c.StationNameOfCode(QStringLiteral("MUSTERSTADT HBF")), QStringLiteral("Musterstadt Hbf"));
    EXPECT_EQ(c.StationNameOfCode(QStringLiteral("ölm")), QStringLiteral("Ölmühle"));
    EXPECT_EQ(c.StationNameOfCode(QStringLiteral("x1")), QStringLiteral("X2;X3"));
    EXPECT_EQ(c.StationNameOfCode(QStringLiteral("Nirgendwo")), QStringLiteral("0"));
    EXPECT_EQ(c.StationNameOfCode(QStringLiteral("ohne kürzel")), QStringLiteral("Ohne Kürzel"));
    EXPECT_EQ(c.StationCodeOfName(QStringLiteral("Musterstadt Hbf")), QStringLiteral("XYZ"));
    // The way back from name to code is strict about case, and a miss gives an empty string here,
    // not "0".
    EXPECT_EQ(c.StationCodeOfName(QStringLiteral("musterstadt hbf")), QString());
    EXPECT_EQ(c.StationCodeOfName(QStringLiteral("X2;X3")), QStringLiteral("X1"));

    // A new list replaces the old one completely: the code found above is unknown afterwards.
    c.SetStationCodes({});
    EXPECT_EQ(c.StationNameOfCode(QStringLiteral("xyz")), QStringLiteral("0"));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ControllerServicesTest, TheSampleStationListNamesTheSampleStation) {
    // Reads the sample list from the source tree, so a change to that file can break this test.
    Controller().SetStationCodes(
        kvx::TextFile::ReadLines(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/DS100.csv")));
    EXPECT_EQ(Controller().StationNameOfCode(QStringLiteral("lum")), QStringLiteral("Lumetra Hbf"));
    EXPECT_EQ(Controller().StationNameOfCode(QStringLiteral("VMS")), QStringLiteral("Vallmora Süd"));
    EXPECT_EQ(Controller().StationCodeOfName(QStringLiteral("Ölmühle")), QStringLiteral("ÖLM"));
}

TEST(FileNameRulesTest, AllowedCharactersAndCleaning) {
    const struct {
        const char* name;
        bool valid;
        const char* cleaned;
    } cases[] = {
        {"Hamm (Westf) Hbf.xml", true, "Hamm (Westf) Hbf.xml"},
        {"Köln/Bonn", false, "Köln Bonn"},
        {"Lumetra\tHbf", false, "Lumetra Hbf"},
        {"??", false, "  "},
        {"C:\\Daten\\Groß-Gerau_2.xml", false, "C  Daten Groß-Gerau_2.xml"},
        {"", true, "autosave"},
        {"0123456789", true, "0123456789"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(TVLMain::IsValidFileName(name), c.valid) << c.name;
        EXPECT_EQ(TVLMain::MakeValidFileName(name), QString::fromUtf8(c.cleaned)) << c.name;
        // Whatever the cleaning returns must pass the check, also for names that were refused
        // before.
        EXPECT_TRUE(TVLMain::IsValidFileName(TVLMain::MakeValidFileName(name))) << c.name;
    }
}

TEST_F(ControllerServicesTest, CopiesOfImportedTrainsShareNothingTheyOwn) {
    ASSERT_TRUE(Controller().ParseRawData(kvxtest::RawDataGenerator::Lines(2)));
    TVLTrack* track = Controller().ImportTrack;
    ASSERT_EQ(track->Trains.size(), 2u);
    std::vector<std::unique_ptr<TVLTrain>> copies;
    std::vector<std::unique_ptr<TVLWaggon>> clones;
    // Copies whole trains and, separately, their single items. The clones of the first train come
    // first, so clones[1] belongs to the same item as copies[0]->Waggons[1].
    for (const auto& train : track->Trains) {
        copies.push_back(train->CopyTo());
        for (const auto& item : train->Waggons)
            clones.push_back(item->Clone());
    }
    // The count is taken now, because the track must not be touched once the list has been
    // replaced.
    const size_t items = track->Trains[0]->Waggons.size();
    // Freeing the source document must leave every copy whole.
    Station().NewTrackList();
    ASSERT_EQ(copies[0]->Waggons.size(), items);
    EXPECT_EQ(copies[0]->Waggons[1]->Type, QStringLiteral("1.Kl"));
    EXPECT_EQ(copies[0]->DestVia.size(), 0);
    EXPECT_EQ(clones[1]->No, QStringLiteral("10"));
}

// Walks one track through growing content and measures again after each change, since the widths
// are stored in the track and not updated when a train is added.
TEST_F(MeasureTest, WidestRemarkAndDestinationInThePostersFonts) {
    TVLTrack track;
    // A track without trains has the widths 0.
    track.MeasureTextWidths();
    EXPECT_EQ(track.TextWidthMaxAnno, 0);
    EXPECT_EQ(track.TextWidthMaxDest, 0);

    auto named = TrainWith({});
    named->Name = QStringLiteral("Rheingold");
    named->Anno = QStringLiteral("a\nbb\ncc\nddddd\n"); // four lines and a name: 12 points
    named->Dest = QStringLiteral("Ostvik");             // bold, 14 points
    named->DestVia = {QStringLiteral("Kardelen Bad")};  // regular, 14 points
    track.Trains.push_back(std::move(named));
    track.MeasureTextWidths();
    // The longest remark line, "ddddd", gives 5 * 12 = 60. The name is longer, with nine
    // characters, but does not count for the width; it only makes the font smaller. The line break
    // at the end adds no fifth line.
    EXPECT_EQ(track.TextWidthMaxAnno, 5 * 12);
    // Both texts come to 168: six bold characters at 14 points count double, and the twelve of the
    // via station count once.
    EXPECT_EQ(track.TextWidthMaxDest, std::max(6 * 14 * 2, 12 * 14));

    auto unnamed = TrainWith({});
    unnamed->Anno = QStringLiteral("a\nbb\ncc\nddddd"); // four lines, no name: 14 points
    track.Trains.push_back(std::move(unnamed));
    track.MeasureTextWidths();
    // The same five characters are now measured at 14 points and give 70, which replaces the 60 of
    // the named train as the maximum.
    EXPECT_EQ(track.TextWidthMaxAnno, 5 * 14);

    // The poster can hand in its own fonts.
    TextFitFonts fonts = TextFitFonts::LayoutDefaults();
    // Six bold characters at 20 points give 240, more than the 168 from before, so the new size
    // shows in the result.
    fonts.Destination.pointSize = 20;
    track.MeasureTextWidths(fonts);
    EXPECT_EQ(track.TextWidthMaxDest, 6 * 20 * 2);
}

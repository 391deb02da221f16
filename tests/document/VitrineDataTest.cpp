/*
 * Checks the showcase data class and the station's showcase list against table files written into
 * a sandbox folder. A test first installs the INI tables it needs, then creates a showcase, sets
 * its sizes, style or colours and compares the results, the message boxes and the error log. Train
 * counts come from a chain: the print size is scaled to the poster width of 1065, the scaled
 * height is looked up in the table, and a cap per page may lower the result. The last tests work
 * on the station, which owns the showcases, keeps their names unique and carries them along when a
 * track is renamed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vector>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLClassVitrineData.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "settings/VLErrorManagement.h"

namespace {

using kvxtest::SandboxTest;

// No table is installed by the fixture itself: a test that needs one must call a helper or write
// the file, and the test of the missing folder relies on this.
class VitrineDataTest : public SandboxTest, public kvxtest::TestStation {
protected:
    // The result ends with a slash, so callers append a bare file name. The folder is not created
    // here; each writer calls mkpath first.
    QString VitrinesFolder() const { return sandbox.TempFolder() + "VOD_TMP/Vitrines/"; }
    // The train-count table with the rows 1=300, 2=420, 3=540.
    void WriteSmallTable() {
        QDir().mkpath(VitrinesFolder());
        kvx::TextFile::WriteBytes(VitrinesFolder() + "TableOfVitrineDimensions.INI",
                                  "[WIDTH_1065]\r\n1=300\r\n2=420\r\n3=540\r\n");
    }
    // Takes the whole INI text and replaces any earlier print table, so a test can call it again
    // in mid-run. The old file is removed first, so the new bytes go into a new file instead of
    // over the old one.
    void InstallLibraryPrintTable(const QByteArray& bytes) {
        QDir().mkpath(VitrinesFolder());
        const QString path = VitrinesFolder() + "TableOfVitrinePrintDimensions.INI";
        QFile::remove(path);
        kvx::TextFile::WriteBytes(path, bytes);
    }
    // The showcase tables of our graphic library, as it is unpacked.
    void InstallLibraryTables() {
        // QFile::copy does not overwrite an existing file, so this helper must run before any
        // other writes a table of the same name. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        QDir().mkpath(VitrinesFolder());
        const QString source = KORVANEX_SOURCE_DIR "/resources/library/Vitrines/";
        for (const QString& name : QDir(source).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source + name, VitrinesFolder() + name));
    }
    // Without a log instance the list is empty, so a check that expects an entry fails instead of
    // crashing on a null pointer.
    QStringList LogLines() const {
        VLErrorManagement* log = VLErrorManagement::Instance();
        return log ? log->Lines() : QStringList();
    }
};

} // namespace

TEST_F(VitrineDataTest, NameIsTrimmedAndEmptyGivesAGuid) {
    EXPECT_EQ(VLClassVitrineData("  Vitrine Nord  ").VitrineName, "Vitrine Nord");
    const QString guid = VLClassVitrineData("   ").VitrineName;
    // 36 characters of the GUID text plus the two braces.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}'));
    const VLClassVitrineData fresh("V");
    EXPECT_EQ(fresh.Language, "DE");
    EXPECT_EQ(fresh.VitrineStyle, 0);
    // Style 0, the state of a new showcase, has no name of its own and reads as the single
    // showcase.
    EXPECT_EQ(fresh.getVitrineStyleName(), "Einfachvitrine");
}

TEST_F(VitrineDataTest, SettersAndTheirWarnings) {
    VLClassVitrineData v("Vitrine");
    // Only 1065 is expected as paper width: after 1200 the value is still 1065. The height has no
    // such fixed value, 1500 is kept.
    v.SetPaperWidth(1200);
    EXPECT_EQ(v.PaperWidth, 1065);
    v.SetPaperWidth(1065);
    EXPECT_EQ(v.PaperWidth, 1065);
    v.SetPaperHeight(1500);
    EXPECT_EQ(v.PaperHeight, 1500);

    struct WidthCase {
        int value, stored;
        bool ok;
    };
    // Both ends of the range 1 to 5 are accepted. A value outside it is not merely refused: 2 is
    // stored in its place, so 0 and 6 both end as 2, with one warning each.
    for (const WidthCase& c :
         {WidthCase{1, 1, true}, WidthCase{5, 5, true}, WidthCase{0, 2, false}, WidthCase{6, 2, false}}) {
        // Emptied for each case, so that the box log compared below holds this call's boxes only.
        Ui().Clear();
        EXPECT_EQ(v.SetPositionLineWidth(c.value), c.ok);
        EXPECT_EQ(v.PositionLineWidth, c.stored);
        EXPECT_EQ(Ui().BoxLog(),
                  c.ok ? QStringList()
                       : QStringList({"Warning/Ok: Die Strichstärke muss zwischen 1 und 5 liegen"}));
    }

    Ui().Clear();
    EXPECT_TRUE(v.SetPositionLineColor("clNavy"));
    EXPECT_EQ(v.getPositionLineColorString(), "clNavy");
    // A colour name that is not known returns false and also changes the colour, here from clNavy
    // to clRed, with a warning.
    EXPECT_FALSE(v.SetPositionLineColor("clBlack"));
    EXPECT_EQ(v.getPositionLineColorString(), "clRed");
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Warning/Ok: Die Farbe ist unbekannt [clBlack]"}));
    // A hex value without a matching name is given back as hex text.
    EXPECT_TRUE(v.SetPositionLineColor("$00FF8040"));
    EXPECT_EQ(v.getPositionLineColorString(), "$00FF8040");
    // Decimal text works too. 255 is $000000FF, and as the lowest byte of such a value is red, it
    // reads back as the name clRed.
    EXPECT_TRUE(v.SetPositionLineColor("255"));
    EXPECT_EQ(v.getPositionLineColorString(), "clRed");
    // No colour at all: the colour stays, the failure is logged, no box.
    Ui().Clear();
    EXPECT_FALSE(v.SetPositionLineColor("rötlich"));
    EXPECT_EQ(v.getPositionLineColorString(), "clRed");
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_TRUE(LogLines().join('\n').contains("VLClassVitrineData::SetPositionLineColor"));

    // Names must match in full and in case: "Doppel" and "doppelvitrine" both fall back to style
    // 1, as does the empty name.
    for (const auto& [name, style] : {std::pair{"Vierfachvitrine", 4},
                                      {"Doppelvitrine", 2},
                                      {"Doppel", 1},
                                      {"", 1},
                                      {"doppelvitrine", 1}}) {
        v.SetVitrineStyle(name);
        EXPECT_EQ(v.VitrineStyle, style) << name;
    }
    // The numeric setter takes a style beyond the known ones; the name lookup then answers with
    // the single showcase.
    v.setVitrineStyle(7);
    EXPECT_EQ(v.getVitrineStyleName(), "Einfachvitrine");

    Ui().Clear();
    // The length is measured after trimming: "  Ab  " has six characters but counts as two, and
    // the old name stays. " Abcde " has exactly five left and is accepted.
    EXPECT_FALSE(v.RenameVitrineTypeName("  Ab  "));
    EXPECT_EQ(v.VitrineName, "Vitrine");
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Warning/Ok: Der Vitrinenname muss min. 5 Zeichen lang sein"}));
    EXPECT_TRUE(v.RenameVitrineTypeName(" Abcde "));
    EXPECT_EQ(v.VitrineName, "Abcde");
}

// The height loses 50, is scaled by 1065 / width and cut to an integer: (960 - 50) * 1065 / 1050 =
// 923, and (1350 - 50) * 1065 / 1050 = 1318.57 gives 1318.
TEST_F(VitrineDataTest, CalculateHeightExamples) {
    VLClassVitrineData v("Vitrine");
    EXPECT_EQ(v.CalculateHeight(960, 1050), 923);
    EXPECT_EQ(v.CalculateHeight(1050, 1050), 1014);
    EXPECT_EQ(v.CalculateHeight(1350, 1050), 1318);
    EXPECT_EQ(v.CalculateHeight(1065, 1065), 1015);
    // A width of 0 gives height 0 instead of a division by zero.
    EXPECT_EQ(v.CalculateHeight(1000, 0), 0);
    // Sizes of a damaged table: no height rather than one beyond an int.
    EXPECT_EQ(v.CalculateHeight(2147483647, 1), 0);
    // The smallest int, written as a difference because 2147483648 does not fit an int as a
    // literal. Taking 50 off it in int would overflow.
    EXPECT_EQ(v.CalculateHeight(-2147483647 - 1, 1), 0);
    EXPECT_EQ(v.CalculateHeight(99999, 1), (99999 - 50) * 1065);
    EXPECT_EQ(v.getVitrineWidth(), 1065);
}

TEST_F(VitrineDataTest, TrainCountTableLookup) {
    WriteSmallTable();
    VLClassVitrineData v("Vitrine");
    struct Case {
        int height, count;
    };
    // The count is the last row whose height is not above the given one: 420 and 539 both give 2.
    // Below the first row the answer is still 1. From the last row on it is -1, so 540 already
    // fails although row 3 has exactly that height.
    for (const Case& c :
         {Case{500, 2}, Case{420, 2}, Case{100, 1}, Case{600, -1}, Case{0, 1}, Case{540, -1}, Case{539, 2}}) {
        EXPECT_EQ(v.getMaxTrainCountFromHeightAndWidth1065(c.height), c.count) << c.height;
    }
    // A print size never set looks up height 0.
    EXPECT_EQ(v.getPrintMaxTrainCount(), 1);
    EXPECT_EQ(v.getPrintMaxTrainCountString(), "1");
}

// A library installed while the program runs replaces the tables in the
// same folder: the counts and lists come from the new ones.
TEST_F(VitrineDataTest, TablesReplacedWhileRunningAreReadAnew) {
    WriteSmallTable();
    InstallLibraryPrintTable("[1065]\r\n1=700\r\n");
    VLClassVitrineData v("Vitrine");
    // Both tables must have been read once before they are replaced; otherwise the checks at the
    // end would pass even if old contents were kept.
    ASSERT_EQ(v.getMaxTrainCountFromHeightAndWidth1065(500), 2);
    ASSERT_EQ(v.GetDimensionsOfPrintWidth(), QStringList({"1065"}));

    // Written through a new file, as the library's installation does.
    const QString table = VitrinesFolder() + "TableOfVitrineDimensions.INI";
    kvx::TextFile::WriteBytes(table + ".neu", "[WIDTH_1065]\r\n1=300\r\n2=400\r\n3=500\r\n4=600\r\n");
    // QFile::rename does not replace an existing file, so the old table has to go first.
    ASSERT_TRUE(QFile::remove(table));
    ASSERT_TRUE(QFile::rename(table + ".neu", table));
    InstallLibraryPrintTable("[1065]\r\n1=700\r\n[1200]\r\n1=800\r\n");

    // The same object and the same height as before: 500 lay between 420 and 540 in row 2, and now
    // meets row 3 of the new table exactly.
    EXPECT_EQ(v.getMaxTrainCountFromHeightAndWidth1065(500), 3);
    EXPECT_EQ(VLClassVitrineData::getWidth1065Table().size(), 4);
    EXPECT_EQ(v.GetDimensionsOfPrintWidth(), QStringList({"1065", "1200"}));
}

TEST_F(VitrineDataTest, PerPageCapForAllButTheSingleShowcase) {
    QDir().mkpath(VitrinesFolder());
    QString table = "[WIDTH_1065]\r\n";
    for (int n = 1; n <= 8; ++n)
        table += QString("%1=%2\r\n").arg(n).arg(100 * n);
    kvx::TextFile::WriteBytes(VitrinesFolder() + "TableOfVitrineDimensions.INI", table.toLatin1());
    VLClassVitrineData v("Vitrine");
    v.SetPrintWidth(1065);
    v.SetPrintHeight(700); // 650 at the poster width: 6 trains
    ASSERT_EQ(v.getPrintMaxTrainCount(), 6);
    struct Case {
        int style, cap, expected;
    };
    // Style 1 ignores the cap. For the others the smaller of table count and cap counts: 6 with
    // cap 4 gives 4, with cap 8 it stays 6. A cap of 0 means no cap.
    for (const Case& c : {Case{1, 4, 6}, Case{2, 4, 4}, Case{2, 0, 6}, Case{2, 8, 6}, Case{3, 6, 6}}) {
        v.setVitrineStyle(c.style);
        v.MaxTrainCountPerPage = c.cap;
        EXPECT_EQ(v.getMaxTrainCount(), c.expected) << "style " << c.style << " cap " << c.cap;
    }
}

TEST_F(VitrineDataTest, BadTableValueGivesMinusOneAndALogEntry) {
    QDir().mkpath(VitrinesFolder());
    kvx::TextFile::WriteBytes(VitrinesFolder() + "TableOfVitrineDimensions.INI",
                              "[WIDTH_1065]\r\n1=300\r\n2=viel\r\n");
    VLClassVitrineData v("Vitrine");
    // Height 400 lies above row 1, so the lookup has to read row 2, whose text "viel" is no
    // number.
    EXPECT_EQ(v.getMaxTrainCountFromHeightAndWidth1065(400), -1);
    EXPECT_TRUE(LogLines().join('\n').contains("getMaxTrainCountFromHeightAndWidth1065"));
}

// Without the unpacked library the lists stay empty, the counts are -1, and
// each table reader logs the missing folder once.
TEST_F(VitrineDataTest, MissingLibraryFolder) {
    VLClassVitrineData v("Vitrine");
    EXPECT_TRUE(v.GetDimensionsOfPrintWidth().isEmpty());
    EXPECT_TRUE(v.GetDimensionsOfPrintHeight("1050").isEmpty());
    EXPECT_EQ(v.getMaxTrainCountFromHeightAndWidth1065(500), -1);
    EXPECT_EQ(v.getMaxTrainCountFromHeightAndWidth1065(100), -1);
    // Four calls but two entries: the print table and the train-count table were each asked twice,
    // and the second call adds nothing.
    EXPECT_EQ(LogLines().join('\n').count("Verzeichnis ist nicht vorhanden ["), 2);
    EXPECT_TRUE(Ui().Boxes().empty());
}

// Our library's tables: print widths and heights, and a train count for
// every offered showcase type.
TEST_F(VitrineDataTest, LibraryTablesServeEveryOfferedType) {
    InstallLibraryTables();
    VLClassVitrineData v("Vitrine");
    EXPECT_EQ(v.GetDimensionsOfPrintWidth(), QStringList({"1050", "840", "700"}));
    EXPECT_EQ(v.GetDimensionsOfPrintHeight("1050"), QStringList({"960", "1050", "1350", "1690", "2000"}));
    EXPECT_EQ(v.GetDimensionsOfPrintHeight("999"), QStringList());
    // Table rows are returned as "key=value" text, with the train count before the equals sign.
    EXPECT_EQ(v.getWidth1065Table().first(), "1=347");
    EXPECT_FALSE(v.getDimensionsOfWidth("WIDTH_840").isEmpty());

    kvx::IniFile types(VitrinesFolder() + "Vitrines.INI");
    const QStringList keys = types.ReadSection("ACTIVE_VITRINES");
    ASSERT_GE(keys.size(), 4);
    // The types are read by running number, so the section's keys must be 0, 1, 2 and so on
    // without a gap.
    for (int i = 0; i < keys.size(); ++i) {
        const QString type = types.ReadString("ACTIVE_VITRINES", QString::number(i));
        SCOPED_TRACE(type.toStdString());
        ASSERT_TRUE(types.SectionExists(type));
        VLClassVitrineData showcase(type);
        const QString style = types.ReadString(type, "style", "Einfachvitrine");
        showcase.SetVitrineStyle(style);
        // An unknown style would fall back to the single showcase, so reading the name back shows
        // whether the table's style name was recognised.
        EXPECT_EQ(showcase.getVitrineStyleName(), style) << "a known style name";
        EXPECT_TRUE(showcase.SetPositionLineWidth(types.ReadInteger(type, "line_with", 2)));
        EXPECT_TRUE(showcase.SetPositionLineColor(types.ReadString(type, "line_color", "clRed")));
        showcase.SetPrintHeight(types.ReadInteger(type, "heigh", 960));
        showcase.SetPrintWidth(types.ReadInteger(type, "width", 1050));
        EXPECT_TRUE(v.GetDimensionsOfPrintHeight(showcase.getPrintWidthString())
                        .contains(showcase.getPrintHeightString()))
            << "the type's size is offered in the print table";
        // Rules out -1, the answer for a size the train-count table does not cover.
        EXPECT_GT(showcase.getPrintMaxTrainCount(), 0);
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(VitrineDataTest, ShowcaseListKeepsNamesUnique) {
    TVLStation& station = Station();
    // AdoptVitrine hands the object to the station but does not list it; the raw pointer is then
    // used for the separate step of adding it to the list.
    VLClassVitrineData* a = station.AdoptVitrine(std::make_unique<VLClassVitrineData>("Vitrine A"));
    VLClassVitrineData* b = station.AdoptVitrine(std::make_unique<VLClassVitrineData>("Vitrine A"));
    VLClassVitrineData* c = station.AdoptVitrine(std::make_unique<VLClassVitrineData>("vitrine a"));
    station.AddToVitrineList(a);
    station.AddToVitrineList(b);
    station.AddToVitrineList(c);
    // The second "Vitrine A" is left out and the first one stays. Names differing only in case
    // count as different, so "vitrine a" gets in.
    EXPECT_EQ(station.VitrineList.size(), 2);
    EXPECT_EQ(station.getVitrineByName("Vitrine A"), a);
    EXPECT_EQ(station.getVitrineByName("vitrine a"), c);
    EXPECT_EQ(station.getVitrineByName("Vitrine"), nullptr);
    EXPECT_EQ(station.getVitrineNames(), QStringList({"Vitrine A", "vitrine a"}));
    station.RemoveFromVitrineList(a);
    EXPECT_EQ(station.getVitrineNames(), QStringList({"vitrine a"}));
    station.InitVitrineList();
    EXPECT_TRUE(station.VitrineList.isEmpty());
}

TEST_F(VitrineDataTest, TrackListOfTheCollectiveShowcase) {
    VLClassVitrineData v(VLClassVitrineData::CollectiveVitrineName);
    struct Case {
        QString aux;
        QStringList parts;
    };
    // Both "," and "%" separate entries, a space does not. A trailing comma leaves an empty last
    // part, which callers have to expect, while an empty text gives no parts at all.
    for (const Case& c : {Case{"1,2,", {"1", "2", ""}}, Case{"1,2,5,", {"1", "2", "5", ""}}, Case{"", {}},
                          Case{"1%2,3", {"1", "2", "3"}}, Case{"2 links,10i,", {"2 links", "10i", ""}}}) {
        v.AUX = c.aux;
        EXPECT_EQ(v.getTrackList(), c.parts) << c.aux.toStdString();
    }
}

// A renamed track takes its showcases along: they find their track by its
// number, the collective showcase by its list; a name made from the track's
// number follows it unless another showcase has that name already.
TEST_F(VitrineDataTest, ARenamedTrackTakesItsShowcasesAlong) {
    struct Showcase {
        const char* name;
        const char* track;
        const char* aux;
        const char* nameAfter;
        const char* trackAfter;
        const char* auxAfter;
    };
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::vector<Showcase> showcases;
    };
    // A name follows when the track's name is all of it or is followed by a comma: "Gleis 2, D"
    // does, "Gleis 20, A" and "Gleis 2 Nord" do not. List entries are compared whole, so in
    // "1,2,20," only the 2 changes, and a trailing comma is neither added nor lost.
    const Case cases[] = {
        {"names made from the track follow it",
         "Gleis 2",
         "Gleis 2a",
         {{"Gleis 2", "2", "", "Gleis 2a", "2a", ""},
          {"Gleis 2, D", "2", "", "Gleis 2a, D", "2a", ""},
          {"Gleis 2, vor A, Aufgang Süd", "2", "", "Gleis 2a, vor A, Aufgang Süd", "2a", ""}}},
        {"other tracks and names of their own stay",
         "Gleis 2",
         "Gleis 7",
         {{"Gleis 20, A", "20", "", "Gleis 20, A", "20", ""},
          {"Gleis 1, B", "1", "", "Gleis 1, B", "1", ""},
          {"Vitrine Süd", "2", "", "Vitrine Süd", "7", ""},
          {"Gleis 2 Nord", "2", "", "Gleis 2 Nord", "7", ""}}},
        {"the collective list follows, its other entries and order kept",
         "Gleis 2",
         "Gleis 12",
         {{"Sammel-KVX", "", "1,2,20,", "Sammel-KVX", "", "1,12,20,"},
          {"Sammel-VOD", "", "2", "Sammel-VOD", "", "12"},
          {"Sammel", "", "20,3,", "Sammel", "", "20,3,"}}},
        {"a name in use keeps the old name, the track follows",
         "Gleis 2",
         "Gleis 3",
         {{"Gleis 2, A", "2", "", "Gleis 2, A", "3", ""}, {"Gleis 3, A", "5", "", "Gleis 3, A", "5", ""}}},
        {"the track without number has no showcases",
         "ohne Gleisnummer",
         "Gleis 4",
         {{"Gleis 2, A", "2", "", "Gleis 2, A", "2", ""}, {"Sammel-KVX", "", "2,", "Sammel-KVX", "", "2,"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVLStation& station = Station();
        // The cases share one station, so tracks and showcases of the previous case are cleared
        // first; leftover names could otherwise block a showcase or a rename.
        station.NewTrackList();
        station.FreeVitrineList();
        station.InitVitrineList();
        auto made = std::make_unique<TVLTrack>();
        made->No = QString::fromUtf8(c.from);
        // Taken before the move: the list receives the pointer, the track itself stays where it
        // is, so the reference remains valid.
        TVLTrack& track = *made;
        station.Tracks->push_back(std::move(made));
        std::vector<VLClassVitrineData*> showcases;
        for (const Showcase& s : c.showcases) {
            auto v = std::make_unique<VLClassVitrineData>(QString::fromUtf8(s.name));
            v->Track = QString::fromUtf8(s.track);
            v->AUX = QString::fromUtf8(s.aux);
            showcases.push_back(station.AddToVitrineList(std::move(v)));
            ASSERT_NE(showcases.back(), nullptr) << s.name;
        }

        station.RenameTrack(track, QString::fromUtf8(c.to));

        EXPECT_EQ(track.No, QString::fromUtf8(c.to));
        // The track is renamed in place: the search by the new name must find the same object, not
        // a copy.
        EXPECT_EQ(station.FindTrack(QString::fromUtf8(c.to)), &track);
        for (size_t i = 0; i < showcases.size(); ++i) {
            const Showcase& s = c.showcases[i];
            SCOPED_TRACE(s.name);
            EXPECT_EQ(showcases[i]->VitrineName, QString::fromUtf8(s.nameAfter));
            EXPECT_EQ(showcases[i]->Track, QString::fromUtf8(s.trackAfter));
            EXPECT_EQ(showcases[i]->AUX, QString::fromUtf8(s.auxAfter));
        }
        // The rename neither drops nor adds a showcase, even where a name was already taken.
        EXPECT_EQ(station.VitrineList.size(), qsizetype(showcases.size()));
    }
}

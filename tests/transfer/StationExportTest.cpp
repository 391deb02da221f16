/*
 * Checks the station export: the whole file, its times, its section letters, its escaping, its
 * file name and the cases in which it refuses to write. The fixture's helpers fill the open
 * document with a header, then tracks, trains and items, and ExportStationXml turns that document
 * into a file in the sandbox. A refusal is checked twice, by the reason in the error string and by
 * the missing file. The section letter functions are called directly on tracks and trains built
 * for the purpose, so those tests need no document and no file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "TransferTestSupport.h"
#include "transfer/StationExport.h"

namespace {

using kvxtest::TransferTest;

class StationExportTest : public TransferTest {
protected:
    // The new track goes in before the last entry, because the train store has to stay at the end
    // of the list. The list must therefore not be empty. After the insert the new track is the
    // last but one, hence size - 2. The list owns it, so the returned pointer is good only until
    // the document is cleared.
    TVLTrack* AddTrack(const QString& no, const QString& reference) {
        TVLTrack::Values v;
        v.No = no;
        v.Reference = reference;
        auto& tracks = *Station().Tracks;
        tracks.insert(tracks.end() - 1, std::make_unique<TVLTrack>(v, TrainList()));
        return tracks[tracks.size() - 2].get();
    }
    TVLTrain* AddTrain(TVLTrack* track, const TVLTrain::Values& v) {
        track->Trains.push_back(std::make_unique<TVLTrain>(v, WaggonList()));
        return track->Trains.back().get();
    }
    // Items are appended as they come, so callers add them from left to right. A head or an arrow
    // is an item with isWaggon false and length 0.
    void AddItem(TVLTrain* train, bool isWaggon, const QString& type, int col, int length,
                 const QString& no = QString(), const QString& symbols = QString()) {
        TVLWaggon::Values v;
        v.IsWaggon = isWaggon;
        v.Type = type;
        v.GridCol = col;
        v.Length = length;
        v.No = no;
        v.Symbols = symbols;
        train->Waggons.push_back(std::make_unique<TVLWaggon>(v));
    }
    // Replaces the whole header and frees the one before; fields not given here keep their
    // defaults.
    void SetHeader(const QString& code, const QString& name, const QString& from, const QString& to) {
        TVLShowCase::Values h;
        h.StationShortName = code;
        h.StationName = name;
        h.OrderRangeFrom = from;
        h.OrderRangeTo = to;
        Station().OrderHeader = std::make_unique<TVLShowCase>(h);
    }
    // A small station with every kind of line of the file.
    void BuildStation() {
        SetHeader("KVX", "Kvxstadt & Hafen", "01.01.2026", "08.Jan 2027");
        TVLTrack* one = AddTrack("Gleis 1", TVLTrack::DefaultReference);
        TVLTrain::Values v;
        v.Time = "7.5";
        v.Type = "ICE";
        v.No = "595";
        v.Type2 = "IC";
        v.No2 = "2021";
        v.Name = "Wörthersee";
        v.Anno = "Fahrräder <reservieren>";
        v.Dest = "Wrocław Główny";
        v.DestVia = "Köln\nDüsseldorf";
        TVLTrain* ice = AddTrain(one, v);
        AddItem(ice, false, "s", 7, 0);
        AddItem(ice, true, "1", 8, 2, "11", "AB C");
        AddItem(ice, false, ">", 10, 0);
        AddItem(ice, true, "2.Kl", 11, 1, "12");
        AddItem(ice, true, "2. Kl", 12, 2, "13");
        TVLTrain::Values parts;
        parts.Time = "12.30";
        parts.Type = "RE";
        parts.No = "4711";
        parts.Dest = "Hamburg";
        parts.DestVia = "Gleisabschnitt A bis B\nHamburg\nGleisabschnitt C - D\nKiel";
        parts.SecondDestination = true;
        AddTrain(one, parts);
        // An empty time makes the export fail for a train on "Gleis 1", as TimesTable shows. The
        // golden export succeeds with these two trains, so it is the track they stand on that
        // keeps their missing time from stopping it.
        TVLTrain::Values archived;
        archived.Time = "";
        AddTrain(AddTrack("Gleis Archiv", TVLTrack::DefaultReference), archived);
        AddTrain(AddTrack("ohne Gleisnummer", TVLTrack::DefaultReference), archived);
        AddTrack("Gleis 12a", "A   B");
    }
    QString Exported() {
        QString error;
        EXPECT_TRUE(ExportStationXml(Station(), Path("out.xml"), &error)) << error.toStdString();
        return QString::fromUtf8(sandbox.ReadFile(Path("out.xml")));
    }
};

} // namespace

// The whole file of a small station against its golden copy: UTF-8 with
// byte-order mark, tabs, CR LF after every line.
TEST_F(StationExportTest, GoldenFile) {
    BuildStation();
    QString error;
    ASSERT_TRUE(ExportStationXml(Station(), Path("out.xml"), &error)) << error.toStdString();
    const QByteArray written = sandbox.ReadFile(Path("out.xml"));
    const QByteArray golden = sandbox.ReadFile(kvxtest::Sandbox::FixturePath("transfer/station-export.xml"));
    // Start and end are checked on the raw bytes, since decoding from UTF-8 drops a leading
    // byte-order mark and the comparison of the decoded texts would not notice its absence.
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(written.endsWith("</station>\r\n"));
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(golden));
}

// A time needs exactly one dot; the parts on both sides are filled up to two digits and the
// seconds are always 00. "7.5" is thus five past seven, not half past, and an empty hour as in
// ".30" counts as 00.
TEST_F(StationExportTest, TimesTable) {
    struct Case {
        QString time;
        QString expected; // empty: the export fails
    };
    const Case cases[] = {
        {"7.5", "07:05:00"},
        {".30", "00:30:00"},
        {"07.05", "07:05:00"},
        {"23.59", "23:59:00"},
        {"0705", ""},
        {"07.05.1", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        ClearDocument();
        SetHeader("KVX", "K", "01.01.2026", "31.12.2026");
        TVLTrain::Values v;
        v.Time = c.time;
        AddTrain(AddTrack("Gleis 1", TVLTrack::DefaultReference), v);
        // The file of the case before must go first: the one written for "23.59" would otherwise
        // still be there when "0705" is refused, and the check that nothing was written would
        // fail.
        QFile::remove(Path("out.xml"));
        QString error;
        const bool ok = ExportStationXml(Station(), Path("out.xml"), &error);
        EXPECT_EQ(ok, !c.expected.isEmpty()) << c.time.toStdString();
        if (ok) {
            EXPECT_TRUE(QString::fromUtf8(sandbox.ReadFile(Path("out.xml")))
                            .contains("\t\t\t\t\t<time>" + c.expected + "</time>\r\n"))
                << c.time.toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(Path("out.xml"))) << "nothing written";
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// Column 7 is the first character of the reference line, so the index is the column minus 7. An
// item covers that index and the next one, and a blank at its start counts for the nearest letter
// to the left. Column 11 gives index 4, a blank after A, and index 5, which is B: both letters.
// Column 9 gives indexes 2 and 3, both blank: A alone.
TEST_F(StationExportTest, SectionLettersOfItems) {
    struct Case {
        QString reference;
        int col;
        QStringList expected;
    };
    const QString def = TVLTrack::DefaultReference; // " A   B   C   D   E   F"
    const Case cases[] = {
        {def, 8, {"A"}},       // on A
        {def, 9, {"A"}},       // blank, B two to the right
        {def, 11, {"A", "B"}}, // blank, B at the next position
        {def, 12, {"B"}},      // on B
        {def, 7, {"A"}},       // blank before any letter, A next
        {def, 40, {}},         // beyond the line
        {"A   B", 7, {"A"}},   // line beginning with a letter
        {"AB", 7, {"A", "B"}}, // two positions whatever the length
        {"A B", 7, {"A"}},
    };
    for (const Case& c : cases) {
        TVLTrack track(TVLTrack::Values{QString(), QString(), "Gleis 1", QString(), c.reference},
                       TrainList());
        TVLWaggon::Values v;
        v.GridCol = c.col;
        TVLWaggon item(v);
        QStringList list;
        SectionLettersOfWaggon(item, track, list);
        EXPECT_EQ(list, c.expected) << c.reference.toStdString() << " col " << c.col;
    }
    // A line of blanks only has no first letter, and the result is an empty string.
    TVLTrack empty(TVLTrack::Values{QString(), QString(), "Gleis 1", QString(), "     "}, TrainList());
    EXPECT_EQ(FirstSectionLetter(empty), "");
}

TEST_F(StationExportTest, SectionLettersOfTrainsAndRanges) {
    const TVLTrack track(
        TVLTrack::Values{QString(), QString(), "Gleis 1", QString(), TVLTrack::DefaultReference},
        TrainList());
    struct RangeCase {
        QChar first, last;
        QStringList expected;
    };
    // The range runs along the track's own letters from the first one given. If the last letter
    // does not come after it, as in C to A, the range goes on to the end of the track; if the
    // first is not on the track, as X, it stays empty.
    const RangeCase ranges[] = {
        {'A', 'C', {"A", "B", "C"}},
        {'C', 'A', {"C", "D", "E", "F"}},
        {'X', 'B', {}},
        {'B', 'B', {"B"}},
    };
    for (const RangeCase& c : ranges) {
        QStringList list;
        SectionLettersBetween(c.first, c.last, track, list);
        EXPECT_EQ(list, c.expected) << QString(c.first).toStdString() << QString(c.last).toStdString();
    }
    // A train from column 9 (blank after A) to the end of a long car at 15
    // (position 10, C).
    TVLTrain train;
    // Column 9 is index 2, a blank that counts for A. The last car begins at index 8, and its
    // length of 2 carries the end to index 10, just past the C at index 9.
    AddItem(&train, true, "2", 9, 2);
    AddItem(&train, true, "2", 15, 2);
    QStringList list;
    SectionLettersOfTrain(train, track, list);
    EXPECT_EQ(list, QStringList({"A", "B", "C"}));
    // A head alone under a letter: no letter at all.
    TVLTrain head;
    AddItem(&head, false, "s", 8, 0);
    // The list still holds A, B and C from the train above, which could spoil the check for an
    // empty list.
    list.clear();
    SectionLettersOfTrain(head, track, list);
    EXPECT_TRUE(list.isEmpty());
}

// Each character is escaped once: the ampersands of the new references stay as they are, while
// text that already looks like a reference is escaped again, so that a reader gets back exactly
// what was stored.
TEST_F(StationExportTest, EscapingEverywhereTheShortCodeIncluded) {
    EXPECT_EQ(XmlEscape("a&b'c\"d>e<f"), "a&amp;b&apos;c&quot;d&gt;e&lt;f");
    EXPECT_EQ(XmlEscape("&lt;"), "&amp;lt;");
    EXPECT_EQ(Indent(0), "");
    EXPECT_EQ(Indent(3), "\t\t\t");
    SetHeader("K&V<1>", "A \"B\"", "01.01.2026", "31.12.2026");
    const QString text = Exported();
    EXPECT_TRUE(text.contains("\t<shortcode>K&amp;V&lt;1&gt;</shortcode>\r\n"));
    EXPECT_TRUE(text.contains("\t<name>A &quot;B&quot;</name>\r\n"));
}

TEST_F(StationExportTest, WithoutShortCodeNothingIsWritten) {
    BuildStation();
    // All else in the station is as in the golden file, so the missing short code alone causes the
    // refusal. The message shows the station name as stored, with a plain ampersand, because it is
    // not XML.
    Station().OrderHeader->StationShortName.clear();
    QString error;
    EXPECT_FALSE(ExportStationXml(Station(), Path("out.xml"), &error));
    EXPECT_FALSE(QFileInfo::exists(Path("out.xml")));
    EXPECT_EQ(error, "Der Bahnhof \"Kvxstadt & Hafen\" hat kein Kürzel (RiL 100).\n"
                     "Die Bahnhofsdaten wurden nicht geschrieben.");
}

TEST_F(StationExportTest, ValidityThatIsNoDateWritesNothing) {
    // Only the end of the validity is varied. The last value has the form of a date but names a
    // day that February does not have, so the form alone is not enough.
    for (const QString& date : {QString(), QString("(leer)"), QString("0"), QString("31.02.2026")}) {
        ClearDocument();
        SetHeader("KVX", "K", "01.01.2026", date);
        QString error;
        EXPECT_FALSE(ExportStationXml(Station(), Path("out.xml"), &error)) << date.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path("out.xml")));
        EXPECT_TRUE(error.contains("kein gültiges Datum")) << error.toStdString();
    }
}

// The file name in the hand-over folder: the short code made safe for a
// file name; no folder setting, no file.
TEST_F(StationExportTest, FileNameInTheHandOverFolder) {
    // A fixed clock makes the time stamp in the name predictable. The slash, the colon and the
    // asterisk each become an underscore; the one from the asterisk is followed by the separator,
    // which gives two in a row before the date.
    kvx::Environment::SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    SetHeader("K/V:X*", "K", "01.01.2026", "31.12.2026");
    EXPECT_EQ(StationExportFileName(Station()), Path("Freigabe/K_V_X__2026-03-04_05-06-07.xml"));
    EXPECT_TRUE(Ui().Boxes().empty());
    // A bare "/" counts as no folder set. The name is then empty and the user gets one message
    // box, whereas ExportStationXml hands its reasons back in the error string.
    VLConfigurationData::Instance()->RodedorIzavOutputPath = "/";
    EXPECT_EQ(StationExportFileName(Station()), "");
    ASSERT_EQ(Ui().Boxes().size(), 1u);
    EXPECT_TRUE(Ui().BoxTexts().front().startsWith("Der Ordner für die Übergabe der Bahnhofsdaten ist nicht "
                                                   "eingestellt"));
}

// The target folder has to exist beforehand. The header is valid here, so the folder is the only
// reason to refuse, and the message names it with its closing slash but without the file name.
TEST_F(StationExportTest, UnwritableTargetReportsFailure) {
    SetHeader("KVX", "K", "01.01.2026", "31.12.2026");
    QString error;
    EXPECT_FALSE(ExportStationXml(Station(), Path("no/such/folder/out.xml"), &error));
    EXPECT_EQ(error, "Der Ordner \"" + Path("no/such/folder/") +
                         "\" für die Übergabe der Bahnhofsdaten existiert nicht.\n"
                         "Die Bahnhofsdaten wurden nicht geschrieben.");
    EXPECT_FALSE(QDir(Path("no")).exists()) << "no folder is made";
}

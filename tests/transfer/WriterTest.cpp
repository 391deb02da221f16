#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "TransferTestSupport.h"
#include "common/LargeStation.h"
#include "common/XmlOutline.h"
#include "common/XmlTreeWriter.h"
#include "platform/XmlDocument.h"

namespace {

using kvxtest::TransferTest;
using Element = kvxtest::XmlOutline::Element;

class WriterTest : public TransferTest {
protected:
    // The saved file's STRUCTUREDATEN_0, as written.
    Element Saved(const QString& name = QStringLiteral("w.xml")) {
        EXPECT_TRUE(SaveFile(Path(name))) << Ui().BoxLog().join('\n').toStdString();
        QString error;
        const Element root = kvxtest::XmlOutline::ReadFile(Path(name), &error);
        EXPECT_EQ(root.name, "Header") << error.toStdString();
        return root.Child("STRUCTUREDATEN_0");
    }
    TVLTrack* AddTrack(const QString& no, const QString& row1) {
        TVLTrack::Values v;
        v.No = no;
        v.Row1 = row1;
        auto& tracks = *Station().Tracks;
        tracks.insert(tracks.begin(), std::make_unique<TVLTrack>(v, TrainList()));
        return tracks.front().get();
    }
};

} // namespace

TEST_F(WriterTest, OnlyTheTrainStoreWritesTheVersionAlone) {
    const Element data = Saved();
    EXPECT_EQ(data.ChildNames(), QStringList({"Version"}));
    EXPECT_EQ(data.Child("Version").text, kvx::Environment::ProgramVersion());
}

// The root holds one STRUCTUREDATEN_0 and nothing else; a field without
// text is an element without content, which reads back as empty. Nothing
// of a new file is on disk before the save.
TEST_F(WriterTest, OneStructureElementAndEmptyTextsAsEmptyElements) {
    AddTrack("Gleis 1", QString());
    bool ok = false;
    TVLXML_Data data(ok, Path("neu.xml"), sandbox.ProgramFolder(), Station(), TVLXML_Data::Write);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(QFileInfo::exists(Path("neu.xml"))) << "nothing on disk before the save";
    ASSERT_TRUE(data.Save());

    const Element root = kvxtest::XmlOutline::ReadFile(Path("neu.xml"));
    EXPECT_EQ(root.ChildNames(), QStringList({"STRUCTUREDATEN_0"}));
    const Element& track = root.Child("STRUCTUREDATEN_0").Child("TRACK");
    for (const char* name : {"Row1", "Row2", "Annotation"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(track.Child(name).IsNull());
        EXPECT_EQ(track.Child(name).text, "");
        EXPECT_TRUE(track.Child(name).children.empty());
    }
    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("neu.xml"))) << Ui().BoxLog().join('\n').toStdString();
    const TVLTrack& read = *Station().Tracks->front();
    EXPECT_EQ(read.No, "Gleis 1");
    EXPECT_EQ(QStringList({read.Row1, read.Row2, read.Annotation}), QStringList({"", "", ""}));
}

TEST_F(WriterTest, ElementOrderOfEveryLevel) {
    BuildRichDocument();
    const Element data = Saved();
    EXPECT_EQ(data.ChildNames(),
              QStringList({"Version", "TRACK", "TRACK", "TRACK", "Showcase", "ShowcaseNew"}));
    const Element& track = data.Child("TRACK");
    EXPECT_EQ(track.ChildNames(),
              QStringList({"Row1", "Row2", "No", "Annotation", "Reference", "TRAIN", "TRAIN"}));
    const Element& train = track.Child("TRAIN");
    QStringList trainNames = train.ChildNames();
    trainNames.removeAll("WAGGON");
    EXPECT_EQ(trainNames, QStringList({"Time",
                                       "Type",
                                       "No",
                                       "Name",
                                       "Anno",
                                       "AnnoRawData",
                                       "Dest",
                                       "DestVia",
                                       "GridRow",
                                       "TrainBeginIndex",
                                       "LH",
                                       "SecondDestination",
                                       "ThirdFourthDestination",
                                       "TrainTypeIndex",
                                       "Type2",
                                       "No2",
                                       "Type3",
                                       "No3",
                                       "Type4",
                                       "No4",
                                       "TrainAlignment"}));
    const Element& item = train.Child("WAGGON");
    EXPECT_EQ(item.ChildNames(), QStringList({"IsWaggon", "No", "Type", "Length", "Symbols", "SymbolsRegio",
                                              "DiffDest", "GridCol", "GridRow", "TrainLimit", "WaggonAlign",
                                              "DiffWidthIndex", "ImageFile"}));
    EXPECT_EQ(item.Child("TrainLimit").ChildNames(),
              QStringList({"From", "AndOr", "To", "Placeholder", "UseLimitation"}));
    const Element& showcase = data.Child("Showcase");
    EXPECT_EQ(showcase.ChildNames().mid(0, 5), QStringList({"OrderRangeFrom", "OrderRangeTo", "StationName",
                                                            "StationShortName", "OrderOccasion"}));
    EXPECT_EQ(showcase.Child("ShowcaseRows").ChildNames(),
              QStringList({"Gleis", "PaperFormat_Height", "PaperFormat_Width", "ShownPaperFormat_Height",
                           "ShownPaperFormat_Width", "ShowCaseType", "CountTrackIndicator", "Material",
                           "Order", "CompleteTrack", "Language", "Reprint"}));
    const Element& showcases = data.Child("ShowcaseNew");
    EXPECT_EQ(showcases.ChildNames(), QStringList({"OrderRangeFrom", "OrderRangeTo", "StationName",
                                                   "ShowcaseNewRows", "ShowcaseNewRows", "ShowcaseNewRows"}));
    EXPECT_EQ(
        showcases.Child("ShowcaseNewRows").ChildNames(),
        QStringList({"VitrineTypeName", "VitrineName", "VitrineStyle", "Illuminated", "PositionLineWidth",
                     "PositionLineColor", "SectionLetter", "SectionPercentage", "PrintHeight", "PrintWidth",
                     "PaperHeight", "PaperWidth", "Language", "AUX", "Track", "MaxTrainCountPerPage"}));
}

// Empty texts get their defaults in the file only; a train without time is
// "99.99" in the file and from now on in the document too.
TEST_F(WriterTest, DefaultsGoIntoTheFileOnly) {
    Station().OrderHeader = std::make_unique<TVLShowCase>();
    TVLShowCaseRows::Create(*Station().OrderHeader, TVLShowCaseRows::Values());
    Station().AddToVitrineList(std::make_unique<VLClassVitrineData>(QStringLiteral("Vitrine A")));
    TVLTrack* track = AddTrack("Gleis 3", QString());
    TVLTrain::Values v;
    v.Time = QStringLiteral("   ");
    v.DestVia = QStringLiteral("A\nB");
    track->Trains.push_back(std::make_unique<TVLTrain>(v, WaggonList()));
    auto item = std::make_unique<TVLWaggon>(TVLWaggon::Values());
    item->SetLimitFrom(QStringLiteral("<K"));
    track->Trains.front()->Waggons.push_back(std::move(item));

    const Element data = Saved();
    const Element& train = data.Child("TRACK").Child("TRAIN");
    EXPECT_EQ(train.Child("Time").text, "99.99");
    EXPECT_EQ(track->Trains.front()->Time, "99.99") << "the document carries the time it was saved with";
    EXPECT_EQ(train.Child("DestVia").text, "A\r\nB\r\n");
    const Element& limit = train.Child("WAGGON").Child("TrainLimit");
    EXPECT_EQ(limit.Child("From").text, "0");
    EXPECT_EQ(limit.Child("To").text, "0");
    EXPECT_EQ(limit.Child("UseLimitation").text, "false");
    const Element& showcase = data.Child("Showcase");
    EXPECT_EQ(showcase.Child("StationName").text, "Bahnhofsname");
    EXPECT_EQ(showcase.Child("OrderOccasion").text, "Fahrplanwechsel");
    EXPECT_EQ(showcase.Child("ShowcaseRows").Child("Material").text, "BLF");
    EXPECT_EQ(showcase.Child("ShowcaseRows").Child("Language").text, "DE");
    EXPECT_EQ(data.Child("ShowcaseNew").Child("StationName").text, "Bahnhofsname");
    EXPECT_TRUE(Station().OrderHeader->StationName.isEmpty());
    EXPECT_TRUE(Station().OrderHeader->Rows.front()->Material.isEmpty());
}

TEST_F(WriterTest, NoHeaderNoShowcaseAndNoShowcasesNoShowcaseNew) {
    AddTrack("Gleis 1", "a;b;");
    const Element data = Saved();
    EXPECT_EQ(data.ChildNames(), QStringList({"Version", "TRACK"}));
    EXPECT_EQ(data.Child("TRACK").Child("Row1").text, "a;b;") << "no header, no refresh";
}

// With an order header, fields 1, 2 and 11 of every header line take the
// station code, name and validity; the document keeps the refreshed line.
TEST_F(WriterTest, HeaderLineRefresh) {
    struct Case {
        QString row1;
        QString expected;
    };
    const QString twelve = ";f0;f1;f2;f3;f4;f5;f6;f7;f8;f9;f10;f11;";
    const Case cases[] = {
        {twelve, ";f0;KVX;Kvxstadt;f3;f4;f5;f6;f7;f8;f9;f10;01.01.2026 - 31.12.2026;"},
        // Fewer than twelve fields: no validity is added.
        {";f0;f1;f2;", ";f0;KVX;Kvxstadt;"},
        // Without the leading ";": the first field stays.
        {"f0;f1;f2;", ";f0;KVX;Kvxstadt;"},
        // Blanks-only fields become empty; their blanks do not move on.
        {";f0;   ;f2;f3;", ";f0;KVX;Kvxstadt;f3;"},
        {"", ";"},
        // Empty fields keep their places: nothing shifts into the station
        // fields (the old refresh dropped the empty first field and wrote
        // the code over the name).
        {";;f1;f2;f3;", ";;KVX;Kvxstadt;f3;"},
        {";;;;;;;;;;;;;", ";;KVX;Kvxstadt;;;;;;;;;01.01.2026 - 31.12.2026;"},
        // Text after the last ";" is kept.
        {";f0;f1;f2;tail", ";f0;KVX;Kvxstadt;tail;"},
    };
    TVLShowCase::Values h;
    h.StationShortName = "KVX";
    h.StationName = "Kvxstadt";
    h.OrderRangeFrom = "01.01.2026";
    h.OrderRangeTo = "31.12.2026";
    Station().OrderHeader = std::make_unique<TVLShowCase>(h);
    for (const Case& c : cases) {
        TVLTrack* track = AddTrack("Gleis 1", c.row1);
        const Element data = Saved();
        EXPECT_EQ(data.Child("TRACK").Child("Row1").text, c.expected) << c.row1.toStdString();
        EXPECT_EQ(track->Row1, c.expected);
        // A second save leaves the line as it is.
        EXPECT_EQ(Saved().Child("TRACK").Child("Row1").text, c.expected);
        Station().Tracks->erase(Station().Tracks->begin());
    }
}

// A station, code or validity holding the separator ";" fills one field of
// the header line (with "," for ";"): the fields after it stay in their
// places, at this save and at every later one.
TEST_F(WriterTest, HeaderTextsWithTheSeparatorStayOneField) {
    TVLShowCase::Values h;
    h.StationShortName = "K;X";
    h.StationName = "Kvxstadt H;bf";
    h.OrderRangeFrom = "01.01.2026;";
    h.OrderRangeTo = "31.12.2026";
    Station().OrderHeader = std::make_unique<TVLShowCase>(h);
    TVLTrack* track = AddTrack("Gleis 1", ";f0;f1;f2;f3;f4;f5;f6;f7;f8;f9;f10;f11;f12;");
    const QString expected = ";f0;K,X;Kvxstadt H,bf;f3;f4;f5;f6;f7;f8;f9;f10;01.01.2026, - 31.12.2026;f12;";
    for (int save = 1; save <= 3; ++save) {
        EXPECT_EQ(Saved().Child("TRACK").Child("Row1").text, expected) << save;
        EXPECT_EQ(track->Row1, expected) << save;
    }
    EXPECT_EQ(Station().OrderHeader->StationName, "Kvxstadt H;bf") << "the header keeps its name";
}

// A leading ";", the field X, an empty field and the field Y.
TEST_F(WriterTest, SplitAndJoinKeepTheEmptyFieldInItsPlace) {
    QStringList fields;
    TVLXML_Data::SplitRowFields(fields, ";X;;Y;");
    EXPECT_EQ(fields, QStringList({"X", "", "Y"}));
    EXPECT_EQ(TVLXML_Data::JoinRowFields(0, "ignored", fields), ";X;;Y;");
    EXPECT_EQ(TVLXML_Data::JoinRowFields(5, "beyond", fields), ";X;;Y;");
}

// The file on disk stays as it was until the whole document is written: a
// save that stops before (a failed write, a crash) leaves the old file
// whole, and the new file replaces it in one step.
TEST_F(WriterTest, TheOldFileStaysWholeUntilTheSave) {
    BuildRichDocument();
    const QString folder = Path("docs/");
    const QString target = folder + "doc.xml";
    ASSERT_TRUE(SaveFile(target));
    const QByteArray old = sandbox.ReadFile(target);
    Station().Tracks->front()->No = "Gleis 99";
    {
        bool ok = false;
        TVLXML_Data data(ok, target, folder, Station(), TVLXML_Data::Write);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(sandbox.ReadFile(target) == old) << "written before Save";
    }
    EXPECT_TRUE(sandbox.ReadFile(target) == old) << "written without Save";
    ASSERT_TRUE(SaveFile(target));
    EXPECT_TRUE(sandbox.ReadFile(target).contains("<No>Gleis 99</No>"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"doc.xml"})) << "no temporary file left";
}

TEST_F(WriterTest, SaveThatCannotWriteReportsFailure) {
    sandbox.WriteFile("blocker", "a file where a folder should be");
    bool ok = false;
    TVLXML_Data data(ok, Path("blocker/doc.xml"), Path("blocker/"), Station(), TVLXML_Data::Write);
    // The folder cannot be made: nothing to save into. The box says which
    // folder and why.
    EXPECT_FALSE(ok);
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral(
                               "Error/Ok: Anlegen der XML-Daten fehlgeschlagen !\n\nDer Ordner \"%1\" kann "
                               "nicht angelegt werden. \"%2\" ist eine Datei, kein Ordner.")
                               .arg(Path("blocker/"), Path("blocker"))}));
    EXPECT_EQ(sandbox.ReadFile(Path("blocker")), QByteArray("a file where a folder should be"));
}

TEST_F(WriterTest, SavingCreatesTheFolderPathAndReplacesAReadOnlyFile) {
    AddTrack("Gleis 1", "");
    EXPECT_TRUE(SaveFile(Path("a/b/c/new.xml")));
    EXPECT_TRUE(QFileInfo::exists(Path("a/b/c/new.xml")));

    const QString target = Path("ro.xml");
    sandbox.WriteFile("ro.xml", "old");
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    EXPECT_TRUE(SaveFile(target));
    EXPECT_TRUE(sandbox.ReadFile(target).startsWith("<?xml"));
}

namespace {

// Texts that test every escape and encoding rule of the file: markup, line
// breaks, control characters (dropped; a text of nothing else still gives
// an element with start and end tag), characters beyond ISO-8859-1 and
// beyond 16 bits, halves of surrogate pairs, non-characters, C1 controls,
// and texts longer than the writer's pieces with a pair across the border.
QStringList StrangeTexts() {
    QStringList texts = {
        QStringLiteral("<&>\"' ]]> &lt;"),
        QStringLiteral("\r\n|\n|\r|\t| end"),
        QString::fromUtf16(u"\x01\x02\x1F"),
        QString::fromUtf16(u"a\x01"
                           "b\x7F"
                           "c"),
        QStringLiteral("Łódź 5 € ÿ Ā"),
        QString::fromUtf16(u"\x80\x9F\xA0\xFF"),
        QStringLiteral("Emoji \U0001F600 and \U00010000"),
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)) + u'x',
        QString(QChar(0xD83D)) + u'y' + QChar(0xDE00),
        QString::fromUtf16(u"\xFFFE\xFFFF\xFFFD"),
        QStringLiteral("  blanks  "),
        QString(2047, u'a') + QStringLiteral("\U0001F600") + QString(70000, u'ä'),
    };
    return texts;
}

// A document whose every kind of text holds one of the strange texts.
void BuildStrangeDocument(TVLStation& station) {
    auto tracks = std::make_unique<TrackList>();
    for (const QString& text : StrangeTexts()) {
        TVLWaggon::Values item;
        item.IsWaggon = true;
        item.No = text;
        item.Type = text;
        item.Symbols = text;
        item.DiffDest = text;
        WaggonList items;
        items.push_back(std::make_unique<TVLWaggon>(item));
        items.back()->SetAndOr(text);
        items.back()->SetImageFile(text);
        TVLTrain::Values train;
        train.Time = text;
        train.Name = text;
        train.Anno = text;
        train.Dest = text;
        train.DestVia = text;
        train.Type2 = text;
        TrainList trains;
        trains.push_back(std::make_unique<TVLTrain>(train, std::move(items)));
        TVLTrack::Values track;
        track.No = text;
        track.Row1 = text;
        track.Row2 = text;
        track.Annotation = text;
        track.Reference = text;
        tracks->push_back(std::make_unique<TVLTrack>(track, std::move(trains)));
        VLClassVitrineData* vitrine = station.AdoptVitrine(std::make_unique<VLClassVitrineData>(text));
        vitrine->SectionLetter = text;
        vitrine->AUX = text;
        station.AddToVitrineList(vitrine);
    }
    station.SetTrackList(std::move(tracks));
}

// What libxml2's own serializer makes of the empty transfer document with
// the elements the writer gives inside STRUCTUREDATEN_0, laid out as
// transfer files are: a tab per level, CR LF line ends.
QByteArray SerializedTransferDocument(TVLXML_Data& data) {
    kvx::XmlDocument doc;
    QString error;
    EXPECT_TRUE(doc.LoadBytes(TVLXML_Handle::GetEmptyDocumentText().toLatin1(), &error,
                              kvx::XmlDocument::LayoutBlanks::Drop))
        << error.toStdString();
    // The line break inside the empty root is its only text; the elements
    // take its place.
    doc.Root().SetText(QString());
    kvxtest::XmlTreeWriter tree(doc.Root().AppendElement(QStringLiteral("STRUCTUREDATEN_0")));
    EXPECT_TRUE(data.WriteData(tree));
    kvx::XmlSaveOptions options;
    options.indentString = "\t";
    options.crlf = true;
    return doc.SaveToBytes(options);
}

} // namespace

// The file is written in one pass, element by element, straight to disk;
// its bytes are exactly those libxml2's own serializer gives for the empty
// transfer document with the same elements built as a tree: for the rich
// document, the imported sample station, the benchmark's large station and
// texts that test every escape.
TEST_F(WriterTest, TheStreamedFileIsByteForByteTheSerializedDocumentTree) {
    const struct {
        const char* name;
        std::function<void()> build;
    } cases[] = {
        {"rich document", [this] { BuildRichDocument(); }},
        {"sample station",
         [this] {
             ASSERT_TRUE(Controller().OpenRawData(
                 QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv")));
             Station().OrderHeader = std::make_unique<TVLShowCase>();
         }},
        {"large station", [this] { kvxtest::BuildLargeStation(Station()); }},
        {"strange texts", [this] { BuildStrangeDocument(Station()); }},
        {"train store only", [] {}},
    };
    const QString folder = sandbox.ProgramFolder();
    for (const auto& c : cases) {
        ClearDocument();
        c.build();
        ASSERT_TRUE(SaveFile(Path("streamed.xml"))) << c.name;
        const QByteArray streamed = sandbox.ReadFile(Path("streamed.xml"));

        bool ok = false;
        TVLXML_Data data(ok, Path("unsaved.xml"), folder, Station(), TVLXML_Data::Write);
        ASSERT_TRUE(ok) << c.name;
        const QByteArray serialized = SerializedTransferDocument(data);

        qsizetype at = 0;
        while (at < streamed.size() && at < serialized.size() && streamed[at] == serialized[at])
            ++at;
        EXPECT_TRUE(streamed == serialized)
            << c.name << ": " << streamed.size() << " bytes streamed, " << serialized.size()
            << " serialized, first difference at " << at << ": "
            << streamed.mid(std::max<qsizetype>(at - 40, 0), 80).toStdString() << "\n---\n"
            << serialized.mid(std::max<qsizetype>(at - 40, 0), 80).toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList({"unsaved*"}, QDir::Files), QStringList())
        << "an unsaved stream leaves nothing";
}

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "TransferTestSupport.h"
#include "platform/PageControl.h"

namespace {

using kvxtest::TransferTest;

const QString kLoadFailed = QStringLiteral("Error/Ok: Laden der XML-Daten fehlgeschlagen !");
const QString kTooNew = QStringLiteral(
    "Error/Ok: Die Datei benötigt eine aktuellere Version des KVX um bearbeitet werden zu können !");

// One train with a car, as the reader finds it in a file.
QString Train(const QString& fields, const QString& items = QString()) {
    return QStringLiteral("<TRAIN>") + fields + items + QStringLiteral("</TRAIN>");
}

QString Waggon(const QString& extra) {
    return QStringLiteral("<WAGGON><IsWaggon>true</IsWaggon><No>5</No><Type>2</Type><Length>2</Length>"
                          "<GridCol>7</GridCol><GridRow>2</GridRow><TrainLimit><From>Samstag</From>"
                          "<AndOr>und</AndOr><To>Sonntag</To><Placeholder/><UseLimitation>-1</UseLimitation>"
                          "</TrainLimit>") +
           extra + QStringLiteral("</WAGGON>");
}

class ReaderTest : public TransferTest {
protected:
    // A transfer file around the children of STRUCTUREDATEN_0.
    QString WriteTransferFile(const QString& structure, const QString& name = QStringLiteral("in.xml")) {
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                            "<Header><STRUCTUREDATEN_0>") +
                             structure + QStringLiteral("</STRUCTUREDATEN_0></Header>\n");
        return sandbox.WriteFile(name, text.toLatin1());
    }
    // A document that a failed open must leave as it was.
    void BuildOpenDocument() {
        BuildRichDocument();
        before_ = DumpDocument();
    }
    void ExpectDocumentUnchanged() { EXPECT_EQ(DumpDocument(), before_); }
    // The boxes in order; the failed load's box goes on with the cause,
    // which names the file.
    void ExpectBoxes(const QString& file, const QStringList& expected) {
        const QStringList boxes = Ui().BoxLog();
        ASSERT_EQ(boxes.size(), expected.size()) << boxes.join(u'\n').toStdString();
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (expected[i] != kLoadFailed) {
                EXPECT_EQ(boxes[i], expected[i]);
                continue;
            }
            EXPECT_TRUE(boxes[i].startsWith(kLoadFailed + QStringLiteral("\n\nDie Datei \"") + file + u'"'))
                << boxes[i].toStdString();
        }
    }

    TVLTrain* FirstTrain() const {
        for (const auto& track : *Station().Tracks) {
            if (!track->Trains.empty())
                return track->Trains.front().get();
        }
        return nullptr;
    }

    QStringList before_;
};

} // namespace

// Version cases: the boxes in order, the split of joined fields below
// 1.3.4.2, and whether the document is replaced.
TEST_F(ReaderTest, VersionTable) {
    const QString joined = Train("<Type>ICE 123/IC 456</Type><No></No><LH></LH><Time>12.30</Time>");
    struct Case {
        const char* name;
        QString version; // the Version element, or none
        bool opens;
        QStringList boxes;
        QString type = {}, no = {}, no2 = {};
    };
    const Case cases[] = {
        {"old file: joined fields split", "<Version>1.3.4.1</Version>", true, {}, "ICE IC", "123", "IC 456"},
        {"equal to 1.3.4.2: texts kept", "<Version>1.3.4.2</Version>", true, {}, "ICE 123/IC 456", "", ""},
        {"older 2.x program", "<Version>2.6.0.2</Version>", true, {}, "ICE 123/IC 456", "", ""},
        {"this program",
         "<Version>" + kvx::Environment::ProgramVersion() + "</Version>",
         true,
         {},
         "ICE 123/IC 456",
         "",
         ""},
        {"missing: read as current", "", true, {}, "ICE 123/IC 456", "", ""},
        {"newer: refused", "<Version>3.0.0.2</Version>", false, {kTooNew, kLoadFailed}},
        {"much newer: refused", "<Version>12.0.0.0</Version>", false, {kTooNew, kLoadFailed}},
        {"empty: fails", "<Version></Version>", false, {kLoadFailed}},
        {"three parts",
         "<Version>1.2.3</Version>",
         false,
         {"Error/Ok: Fehler beim Vergleichen von 2 Versionsnummern (VL-0060)!\nFalsches Format.",
          "Error/Ok: Fehler beim Vergleichen der Versionsnummern (VL-0060)!\nFalsches Format.", kTooNew,
          kLoadFailed}},
        {"empty part",
         "<Version>1..2.3</Version>",
         false,
         {"Error/Ok: Fehler beim Vergleichen von 2 Versionsnummern (VL-0059)!",
          "Error/Ok: Fehler beim Vergleichen der Versionsnummern (VL-0059)!", kTooNew, kLoadFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDocument();
        BuildOpenDocument();
        Ui().Clear();
        const QString file = WriteTransferFile(c.version + "<TRACK><No>Gleis 1</No>" + joined + "</TRACK>");
        EXPECT_EQ(OpenFile(file), c.opens);
        ExpectBoxes(file, c.boxes);
        if (!c.opens) {
            ExpectDocumentUnchanged();
            continue;
        }
        const TVLTrain* train = FirstTrain();
        ASSERT_NE(train, nullptr);
        EXPECT_EQ(train->Type, c.type);
        EXPECT_EQ(train->No, c.no);
        EXPECT_EQ(train->No2, c.no2);
    }
}

// The split of joined categories and numbers of old files, field by field.
TEST_F(ReaderTest, OldFileSplitTable) {
    struct Case {
        QString type, no, lh;
        QStringList expected; // Type No Type2 No2 Type3 No3 Type4 No4 LH
    };
    const Case cases[] = {
        {"ICE 123/IC 456", "", "", {"ICE IC", "123", "", "IC 456", "", "", "", "", ""}},
        {"ICE", "123", "", {"ICE", "123", "", "", "", "", "", "", ""}},
        {"ICE 123", "IC 456", "", {"ICE", "123", "IC", "456", "", "", "", "", ""}},
        // The rest of No takes the third number; the category of LH goes into the
        // fourth pair, the first one free.
        {"ICE 123", "IC 456/789", "EC 7", {"ICE", "123", "IC", "456", "", "789", "EC", "7", "EC 7"}},
        {"", "", "77", {"", "77", "", "", "", "", "", "", "77"}},
        {"RE 1", "", "4711", {"RE", "1", "", "4711", "", "", "", "", "4711"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString() + " | " + c.no.toStdString() + " | " + c.lh.toStdString());
        ClearDocument();
        const QString file = WriteTransferFile(
            "<Version>1.3.4.1</Version><TRACK><No>Gleis 1</No>" +
            Train("<Type>" + c.type + "</Type><No>" + c.no + "</No><LH>" + c.lh + "</LH>") + "</TRACK>");
        ASSERT_TRUE(OpenFile(file)) << Ui().BoxLog().join('\n').toStdString();
        const TVLTrain* t = FirstTrain();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(QStringList({t->Type, t->No, t->Type2, t->No2, t->Type3, t->No3, t->Type4, t->No4, t->LH}),
                  c.expected);
    }
}

// A damaged file gives one box, the failed load with its cause naming the
// file, and leaves the open document as it was: nothing read is handed over.
TEST_F(ReaderTest, DamagedFilesLeaveTheDocumentAsItWas) {
    struct Case {
        const char* name;
        QByteArray content;
        QString cause; // %1: the file
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Header><STRUCTUREDATEN_0>";
    const QByteArray tail = "</STRUCTUREDATEN_0></Header>";
    const QString notXml = QStringLiteral("Die Datei \"%1\" ist keine lesbare XML-Datei.\n");
    const Case cases[] = {
        {"not well-formed", head + "<TRACK><No>Gleis 1</No></TRAC>" + tail,
         notXml + "Zeile 1: Ein Element wird mit dem Namen eines anderen geschlossen."},
        {"empty file", "", notXml + "Sie ist leer."},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         notXml + "Sie enthält Binärdaten (etwa ein Bild oder ein Archiv), keinen XML-Text."},
        {"no STRUCTUREDATEN_0", "<?xml version=\"1.0\"?><Header><TRACK/></Header>",
         "Die Datei \"%1\" ist keine Transferdatei: ihr fehlt das Element STRUCTUREDATEN_0."},
        {"another XML file", "<?xml version=\"1.0\"?><Bahnhof><Name>Lumetra</Name></Bahnhof>",
         "Die Datei \"%1\" ist keine Transferdatei: ihr fehlt das Element STRUCTUREDATEN_0."},
        {"bad number in a car",
         head + "<TRACK><TRAIN>" + Waggon("<WaggonAlign>x</WaggonAlign>").toLatin1() + "</TRAIN></TRACK>" +
             tail,
         "Die Datei \"%1\" ist beschädigt: Der Wert \"x\" des Elements WaggonAlign ist ungültig."},
        {"bad flag in a car",
         head +
             "<TRACK><TRAIN><WAGGON><TrainLimit><UseLimitation>vielleicht</UseLimitation>"
             "</TrainLimit></WAGGON></TRAIN></TRACK>" +
             tail,
         "Die Datei \"%1\" ist beschädigt: Der Wert \"vielleicht\" des Elements UseLimitation ist ungültig."},
        {"empty GrafikBiblio", head + "<GrafikBiblio></GrafikBiblio>" + tail,
         "Die Datei \"%1\" ist beschädigt: das Element GrafikBiblio ist leer."},
        {"missing file", QByteArray(), "Die Datei \"%1\" wurde nicht gefunden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDocument();
        BuildOpenDocument();
        Ui().Clear();
        QFile::remove(Path("BACKUP_damaged.xml"));
        QString file = Path("missing.xml");
        if (std::string(c.name) != "missing file")
            file = sandbox.WriteFile("damaged.xml", c.content);
        EXPECT_FALSE(OpenFile(file));
        EXPECT_EQ(Ui().BoxLog(), QStringList({kLoadFailed + QStringLiteral("\n\n") + c.cause.arg(file)}));
        ExpectDocumentUnchanged();
        EXPECT_FALSE(QFileInfo::exists(Path("BACKUP_damaged.xml")));
        if (std::string(c.name) != "missing file") {
            EXPECT_EQ(sandbox.ReadFile(file), c.content) << "the file stays as it was";
        }
    }
}

// A file far beyond any station's transfer file is refused before it is
// read: its document tree alone would take gigabytes.
TEST_F(ReaderTest, AFileBeyondTheLimitIsRefusedBeforeItIsRead) {
    BuildRichDocument();
    ASSERT_TRUE(SaveFile(Path("riesig.xml")));
    before_ = DumpDocument(); // as the save left it
    QFile file(Path("riesig.xml"));
    ASSERT_TRUE(file.resize(TVLXML_Handle::kMaxTransferFileBytes + 1)); // sparse: nothing is written
    Ui().Clear();
    EXPECT_FALSE(OpenFile(Path("riesig.xml")));
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({kLoadFailed + QStringLiteral("\n\nDie Datei \"riesig.xml\" ist mit 257 MB zu groß für "
                                                  "eine Transferdatei (höchstens 256 MB).")}));
    ExpectDocumentUnchanged();
}

TEST_F(ReaderTest, ReadOnlyFileOpensAndBecomesWritable) {
    BuildRichDocument();
    ASSERT_TRUE(SaveFile(Path("ro.xml")));
    QFile::setPermissions(Path("ro.xml"), QFileDevice::ReadOwner);
    ClearDocument();
    EXPECT_TRUE(OpenFile(Path("ro.xml")));
    EXPECT_TRUE(QFile::permissions(Path("ro.xml")) & QFileDevice::WriteOwner);
}

TEST_F(ReaderTest, TimesAreReadPadded) {
    struct Case {
        QString file, model;
    };
    const Case cases[] = {
        {"7.5", "07.05"}, {"12.30", "12.30"}, {"99.99", ""}, {" 99.99 ", ""},
        {"730", "0.730"}, {"", ""},           {"  ", ""},
    };
    for (const Case& c : cases) {
        ClearDocument();
        ASSERT_TRUE(
            OpenFile(WriteTransferFile("<TRACK>" + Train("<Time>" + c.file + "</Time>") + "</TRACK>")));
        EXPECT_EQ(FirstTrain()->Time, c.model) << c.file.toStdString();
    }
    ClearDocument();
    ASSERT_TRUE(OpenFile(WriteTransferFile("<TRACK>" + Train("<No>1</No>") + "</TRACK>")));
    EXPECT_EQ(FirstTrain()->Time, "") << "no Time element";
}

// Cars of files without width variants: TGV cars get the narrow one.
TEST_F(ReaderTest, MissingWidthIndexIsRepairedByTheTrainCategory) {
    const VLConfigurationData* s = VLConfigurationData::Instance();
    const QString file = WriteTransferFile(
        "<TRACK>" + Train("<Type>TGV</Type>", Waggon("") + Waggon("<DiffWidthIndex>0</DiffWidthIndex>")) +
        Train("<Type>ICE</Type>", Waggon("")) + "</TRACK>");
    ASSERT_TRUE(OpenFile(file));
    const auto& trains = Station().Tracks->front()->Trains;
    const TVLWaggon& tgvCar = *trains[0]->Waggons[0];
    EXPECT_EQ(tgvCar.DiffWidthIndex, 1);
    EXPECT_EQ(tgvCar.SizeWagonLongWidth, s->SIZE_Wagon_Long_WIDTH_1);
    EXPECT_EQ(tgvCar.SizeWagonShortWidth, 0);
    EXPECT_EQ(trains[0]->Waggons[1]->DiffWidthIndex, 0);
    const TVLWaggon& iceCar = *trains[1]->Waggons[0];
    EXPECT_EQ(iceCar.DiffWidthIndex, 0);
    EXPECT_EQ(iceCar.SizeWagonLongWidth, s->SIZE_Wagon_Long_WIDTH);
    // Weekdays keep two letters; "-1" is true.
    EXPECT_EQ(tgvCar.TrainLimit().From, "Sa");
    EXPECT_EQ(tgvCar.TrainLimit().To, "So");
    EXPECT_TRUE(tgvCar.TrainLimit().UseLimitation);
}

TEST_F(ReaderTest, ElementFormsOfTheReader) {
    const QString file = WriteTransferFile(
        "<TRACK>" +
        Train("", "<WAGGON><IsWaggon>False</IsWaggon></WAGGON><WAGGON><IsWaggon>false</IsWaggon></"
                  "WAGGON><WAGGON/><WAGGON><IsWaggon/></WAGGON>") +
        "</TRACK><Showcase><OrderOccasion/><ShowcaseRows><Gleis/><Material/><Language/><Order>x</Order>"
        "<CompleteTrack> 1 </CompleteTrack></ShowcaseRows><ShowcaseRows/><ShowcaseRows><Order/>"
        "</ShowcaseRows></Showcase>");
    ASSERT_TRUE(OpenFile(file));
    const auto& items = FirstTrain()->Waggons;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0]->IsWaggon) << "only \"false\" reads as false";
    EXPECT_FALSE(items[1]->IsWaggon);
    EXPECT_FALSE(items[2]->IsWaggon);
    EXPECT_FALSE(items[3]->IsWaggon) << "an empty element is absent";
    EXPECT_EQ(FirstTrain()->TrainBeginIndex, 7);
    EXPECT_EQ(FirstTrain()->TrainAlignment, -1);
    const TVLShowCase* header = Station().OrderHeader.get();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->OrderOccasion, "Fahrplanwechsel");
    ASSERT_EQ(header->Rows.size(), 3u);
    const TVLShowCaseRows& row = *header->Rows[0];
    EXPECT_EQ(row.Gleis, "");
    EXPECT_EQ(row.Material, "BLF");
    EXPECT_EQ(row.Language, "DE");
    EXPECT_TRUE(row.Order);
    EXPECT_TRUE(row.CompleteTrack);
    EXPECT_EQ(header->Rows[1]->Material, "") << "missing element: empty";
    EXPECT_FALSE(header->Rows[1]->Order);
    EXPECT_FALSE(header->Rows[2]->Order) << "an empty element is absent";
}

// A showcase row or a showcase whose size or count cannot be read is left
// out and named; the rest of the file opens.
TEST_F(ReaderTest, ADamagedShowcaseRowIsLeftOutAndNamed) {
    const QString file = WriteTransferFile(
        "<TRACK><No>Gleis 1</No></TRACK><Showcase><StationName>Neu</StationName>"
        "<ShowcaseRows><Gleis>1</Gleis><PaperFormat_Height>84,1</PaperFormat_Height></ShowcaseRows>"
        "<ShowcaseRows><Gleis>2</Gleis><PaperFormat_Height>8,4,1</PaperFormat_Height></ShowcaseRows>"
        "<ShowcaseRows><Gleis>3</Gleis><ShowCaseType></ShowCaseType></ShowcaseRows>"
        "<ShowcaseRows><Gleis>4</Gleis><CountTrackIndicator>2</CountTrackIndicator></ShowcaseRows>"
        "</Showcase><ShowcaseNew>"
        "<ShowcaseNewRows><VitrineName>V1</VitrineName><PrintHeight>12x</PrintHeight></ShowcaseNewRows>"
        "<ShowcaseNewRows><VitrineName>V2</VitrineName><PrintHeight>960</PrintHeight></ShowcaseNewRows>"
        "</ShowcaseNew>");
    ASSERT_TRUE(OpenFile(file));
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({"Warning/Ok: Diese Vitrinenangaben enthalten ungültige Werte und wurden ausgelassen; "
                     "alle anderen Daten wurden geladen:\n"
                     "Zeile 2 (Gleis \"2\"): Der Wert \"8,4,1\" des Elements PaperFormat_Height ist "
                     "ungültig.\n"
                     "Zeile 3 (Gleis \"3\"): Der Wert \"\" des Elements ShowCaseType ist ungültig.\n"
                     "Vitrine \"V1\": Der Wert \"12x\" des Elements PrintHeight ist ungültig."}));
    ASSERT_EQ(Station().VitrineList.size(), 1);
    EXPECT_EQ(Station().VitrineList.front()->VitrineName, "V2");
    const TVLShowCase* header = Station().OrderHeader.get();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->StationName, "Neu");
    ASSERT_EQ(header->Rows.size(), 2u);
    EXPECT_EQ(header->Rows[0]->Gleis, "1");
    EXPECT_EQ(header->Rows[0]->PaperFormat_Height, 84.1);
    EXPECT_EQ(header->Rows[1]->Gleis, "4");
    EXPECT_EQ(header->Rows[1]->CountTrackIndicator, 2);
    EXPECT_EQ(Station().Tracks->front()->No, "Gleis 1");
}

// A file without showcases gets a "BACKUP_" copy beside it, replaced on
// every open; the showcase list is emptied.
TEST_F(ReaderTest, FileWithoutShowcasesGetsABackupCopy) {
    BuildRichDocument();
    const QString file =
        WriteTransferFile("<Version>2.6.0.2</Version><TRACK><No>Gleis 7</No></TRACK>", "old.xml");
    sandbox.WriteFile("BACKUP_old.xml", "an older copy");
    ASSERT_TRUE(OpenFile(file));
    EXPECT_TRUE(Station().VitrineList.isEmpty());
    EXPECT_EQ(sandbox.ReadFile(Path("BACKUP_old.xml")), sandbox.ReadFile(file));
}

// Two showcases of one name both come back: the reader does not check names.
TEST_F(ReaderTest, ShowcasesOfTheSameNameBothComeBack) {
    const QString file =
        WriteTransferFile("<ShowcaseNew><ShowcaseNewRows><VitrineName>V1</VitrineName></ShowcaseNewRows>"
                          "<ShowcaseNewRows><VitrineName>V1</VitrineName><PositionLineWidth>9</"
                          "PositionLineWidth></ShowcaseNewRows>"
                          "<ShowcaseNewRows><VitrineName></VitrineName></ShowcaseNewRows></ShowcaseNew>");
    ASSERT_TRUE(OpenFile(file));
    ASSERT_EQ(Station().VitrineList.size(), 2);
    EXPECT_EQ(Station().VitrineList[1]->PositionLineWidth, 2);
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Warning/Ok: Die Strichstärke muss zwischen 1 und 5 liegen"}));
}

TEST_F(ReaderTest, GraphicLibraryVersionBoxes) {
    libraryInUse = QStringLiteral("2026.1");
    ASSERT_TRUE(OpenFile(WriteTransferFile("<GrafikBiblio>2026.1</GrafikBiblio>")));
    EXPECT_TRUE(Ui().Boxes().empty());
    ASSERT_TRUE(OpenFile(WriteTransferFile("<GrafikBiblio>2019.4</GrafikBiblio>")));
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Information/Ok: Aktuellste KVX-Bibliothek: [ 2026.1 ]",
                                          "Information/Ok: Verwendete KVX-Bibliothek: [ 2019.4 ]"}));
}

// Every track becomes a page: a file with more tracks than a station can
// have is refused before anything of it is made, and says so.
TEST_F(ReaderTest, AFileWithMoreTracksThanAStationHasIsRefused) {
    const QString most = QStringLiteral("<TRACK/>").repeated(TVLXML_Handle::kMaxTracks);
    ASSERT_TRUE(OpenFile(WriteTransferFile(most)));
    EXPECT_EQ(Station().Tracks->size(), size_t(TVLXML_Handle::kMaxTracks) + 1);

    ClearDocument();
    BuildOpenDocument();
    Ui().Clear();
    const QString many = WriteTransferFile(most + "<TRACK><TRAIN/></TRACK>", "viele.xml");
    EXPECT_FALSE(OpenFile(many));
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({kLoadFailed + QStringLiteral("\n\nDie Datei \"%1\" enthält 1000 Gleise; so viele hat "
                                                  "kein Bahnhof. Eine Transferdatei kann höchstens 999 "
                                                  "Gleise enthalten.")
                                       .arg(many)}));
    ExpectDocumentUnchanged();
}

// A number that the pages or posters compute with is read only within what
// they can draw: the first formation column of a train (beyond it the
// column of an item overflowed), the print sizes of a showcase (the poster
// height is computed from them). A train beyond refuses the file; a
// showcase beyond is left out and named, like any damaged showcase.
TEST_F(ReaderTest, NumbersBeyondWhatThePagesDrawAreRefused) {
    struct Case {
        const char* begin;
        int read; // -2: refused
    };
    const Case trains[] = {
        {"2147483647", -2}, {"-2147483648", -2}, {"1000", -2}, {"-2", -2}, {"999", 999},
        {"0", 0},           {"-1", 7},           {"6", 6},
    };
    kvx::PageControl pages;
    for (const Case& c : trains) {
        SCOPED_TRACE(c.begin);
        ClearDocument();
        BuildOpenDocument();
        Ui().Clear();
        const QString file = WriteTransferFile(
            "<TRACK><No>Gleis 1</No>" +
            Train(QStringLiteral("<TrainBeginIndex>%1</TrainBeginIndex>").arg(QLatin1String(c.begin)),
                  Waggon("<DiffWidthIndex>0</DiffWidthIndex>") +
                      Waggon("<DiffWidthIndex>0</DiffWidthIndex>")) +
            "</TRACK>");
        if (c.read == -2) {
            EXPECT_FALSE(OpenFile(file));
            EXPECT_EQ(
                Ui().BoxLog(),
                QStringList({kLoadFailed + QStringLiteral("\n\nDie Datei \"%1\" ist beschädigt: Der Wert %2 "
                                                          "des Elements TrainBeginIndex liegt außerhalb "
                                                          "des Bereichs von 0 bis 999.")
                                               .arg(file, QLatin1String(c.begin))}));
            ExpectDocumentUnchanged();
            continue;
        }
        ASSERT_TRUE(OpenFile(file)) << Ui().BoxLog().join(u'\n').toStdString();
        EXPECT_EQ(FirstTrain()->TrainBeginIndex, c.read);
        // The pages draw it: the items stand from that column on, as far as
        // the grid reaches.
        ASSERT_TRUE(Renderer().BuildPages(&pages, 2));
        EXPECT_EQ(FirstTrain()->Waggons.back()->GridCol, c.read + 2);
        Controller().ClearPages(&pages);
    }

    ClearDocument();
    Ui().Clear();
    ASSERT_TRUE(OpenFile(WriteTransferFile(
        "<ShowcaseNew>"
        "<ShowcaseNewRows><VitrineName>V1</VitrineName><PrintHeight>2147483647</PrintHeight>"
        "<PrintWidth>1</PrintWidth></ShowcaseNewRows>"
        "<ShowcaseNewRows><VitrineName>V2</VitrineName><PrintWidth>-1</PrintWidth></ShowcaseNewRows>"
        "<ShowcaseNewRows><VitrineName>V3</VitrineName><PrintHeight>99999</PrintHeight>"
        "<PrintWidth>1</PrintWidth></ShowcaseNewRows>"
        "</ShowcaseNew>")));
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({"Warning/Ok: Diese Vitrinenangaben enthalten ungültige Werte und wurden ausgelassen; "
                     "alle anderen Daten wurden geladen:\n"
                     "Vitrine \"V1\": Der Wert 2147483647 des Elements PrintHeight liegt außerhalb des "
                     "Bereichs von 0 bis 99999.\n"
                     "Vitrine \"V2\": Der Wert -1 des Elements PrintWidth liegt außerhalb des Bereichs von "
                     "0 bis 99999."}));
    ASSERT_EQ(Station().VitrineList.size(), 1);
    EXPECT_EQ(Station().VitrineList.front()->getVitrineHeight(),
              (99999 - 50) * VLClassVitrineData::PosterWidth);
}

// The file is judged whole before anything it holds: a file that is no XML
// further on is told as such (and shows no box of what it holds), a file
// with too many tracks as such, whatever its trains hold; the version
// decides how every train is read, wherever it stands in the file.
TEST_F(ReaderTest, TheWholeFileIsJudgedBeforeWhatItHolds) {
    const QString damagedTrack = "<TRACK>" + Train("", Waggon("<WaggonAlign>x</WaggonAlign>")) + "</TRACK>";
    const QString warns = "<ShowcaseNew><ShowcaseNewRows><VitrineName>Vitrine 1</VitrineName>"
                          "<PositionLineWidth>9</PositionLineWidth></ShowcaseNewRows></ShowcaseNew>";
    const QString damagedCause = "ist beschädigt: Der Wert \"x\" des Elements WaggonAlign ist ungültig.";
    struct Case {
        const char* name;
        QString structure;
        QString after; // after </STRUCTUREDATEN_0>
        int maxTracks;
        QStringList boxes;
        QString cause; // the end of the failed load's message; empty: opens
    };
    const Case cases[] = {
        {"a damaged car, then no XML",
         damagedTrack + "<TRACK><No>",
         "",
         999,
         {kLoadFailed},
         "Zeile 2: Ein Element wird mit dem Namen eines anderen geschlossen."},
        {"a version the comparison refuses, then no XML",
         "<Version>1.2.3</Version>" + damagedTrack,
         "<x>",
         999,
         {kLoadFailed},
         "Zeile 2: Ein Element wird mit dem Namen eines anderen geschlossen."},
        {"a damaged car among too many tracks",
         damagedTrack + "<TRACK/><TRACK/>",
         "",
         2,
         {kLoadFailed},
         "enthält 3 Gleise; so viele hat kein Bahnhof. Eine Transferdatei kann höchstens 2 Gleise "
         "enthalten."},
        {"a damaged car, another library",
         "<GrafikBiblio>1999.1</GrafikBiblio>" + damagedTrack,
         "",
         999,
         {"Information/Ok: Aktuellste KVX-Bibliothek: [ 2026.1 ]",
          "Information/Ok: Verwendete KVX-Bibliothek: [ 1999.1 ]", kLoadFailed},
         damagedCause},
        {"a showcase that warns, then a damaged car",
         warns + damagedTrack,
         "",
         999,
         {"Warning/Ok: Die Strichstärke muss zwischen 1 und 5 liegen", kLoadFailed},
         damagedCause},
        {"a damaged car, then a showcase that warns",
         damagedTrack + warns,
         "",
         999,
         {kLoadFailed},
         damagedCause},
        {"a newer version after the tracks",
         damagedTrack + "<Version>9.0.0.0</Version>",
         "",
         999,
         {kTooNew, kLoadFailed},
         "hat die Version " + kvx::Environment::ProgramVersion() + "."},
    };
    libraryInUse = QStringLiteral("2026.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDocument();
        BuildOpenDocument();
        Ui().Clear();
        TVLXML_Handle::SetLimits(TVLXML_Handle::kMaxTransferFileBytes, c.maxTracks);
        const QString text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Header><STRUCTUREDATEN_0>" +
                             c.structure + "</STRUCTUREDATEN_0>" + c.after + "</Header>\n";
        const QString file = sandbox.WriteFile("judged.xml", text.toLatin1());
        EXPECT_FALSE(OpenFile(file));
        TVLXML_Handle::SetLimits();
        ExpectBoxes(file, c.boxes);
        EXPECT_TRUE(Ui().BoxLog().value(c.boxes.size() - 1).endsWith(c.cause))
            << Ui().BoxLog().join(u'\n').toStdString();
        ExpectDocumentUnchanged();
    }

    // An old file's trains are split also when its version follows them.
    for (const QString& version :
         {QStringLiteral("1.3.4.1"), QStringLiteral("01.3.4.1"), QStringLiteral("1,3,4,1")}) {
        SCOPED_TRACE(version.toStdString());
        ClearDocument();
        const QString train = Train("<Type>ICE 123/IC 456</Type>", Waggon(""));
        ASSERT_TRUE(OpenFile(WriteTransferFile("<TRACK>" + train + "</TRACK><Version>" + version +
                                               "</Version><TRACK>" + train + "</TRACK>")))
            << Ui().BoxLog().join(u'\n').toStdString();
        ASSERT_EQ(Station().Tracks->size(), 3u);
        for (size_t t = 0; t < 2; ++t) {
            const TVLTrain& read = *(*Station().Tracks)[t]->Trains.front();
            EXPECT_EQ(QStringList({read.Type, read.No, read.No2}), QStringList({"ICE IC", "123", "IC 456"}));
            EXPECT_EQ(read.Waggons.size(), 1u);
        }
    }
}

// The writer writes "0" for a weekday limit the item does not have; read
// back alone it is none, as before it was written: the item stays as small
// as one never limited, and the file it is written to again is the same.
TEST_F(ReaderTest, AWeekdayLimitOfZeroIsNoLimit) {
    const QString file = WriteTransferFile(
        "<TRACK>" +
        Train("", "<WAGGON><No>1</No><TrainLimit><From>0</From><AndOr></AndOr><To>0</To><Placeholder/>"
                  "<UseLimitation>false</UseLimitation></TrainLimit></WAGGON><WAGGON><No>2</No></WAGGON>"
                  "<WAGGON><No>3</No><TrainLimit><From>Montag</From><To>0</To></TrainLimit></WAGGON>") +
        "</TRACK>");
    ASSERT_TRUE(OpenFile(file));
    const auto& items = FirstTrain()->Waggons;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(&items[0]->TrainLimit(), &items[1]->TrainLimit())
        << "no limit of its own: the shared empty one";
    EXPECT_EQ(items[0]->TrainLimit().From, "");
    EXPECT_EQ(items[0]->getFromWeekdayName(), "0");
    EXPECT_EQ(items[2]->TrainLimit().From, "Mo");
    EXPECT_EQ(items[2]->TrainLimit().To, "0") << "beside a limit it stays as read";
    EXPECT_EQ(items[2]->getToWeekdayName(), "0");

    ASSERT_TRUE(SaveFile(Path("erste.xml")));
    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("erste.xml")));
    ASSERT_TRUE(SaveFile(Path("zweite.xml")));
    EXPECT_EQ(sandbox.ReadFile(Path("zweite.xml")), sandbox.ReadFile(Path("erste.xml")));
    EXPECT_TRUE(sandbox.ReadFile(Path("erste.xml")).contains("<From>0</From>"));
}

// Whole numbers and flags read alike in every form a file may hold them:
// blanks around them, signs, leading zeros, more digits than an int takes,
// letters beyond ASCII; what is no number damages the file.
TEST_F(ReaderTest, NumbersAndFlagsInEveryForm) {
    struct Case {
        const char* text; // in the file (Latin-1, references allowed)
        int gridCol;      // -99: the file is damaged
        bool limited;     // as UseLimitation
    };
    const Case cases[] = {
        {"12", 12, true},
        {"+12", 12, true},
        {"-3", -3, true},
        {"007", 7, true},
        {"0", 0, false},
        {"-0", 0, false},
        {" 12 ", 12, true},
        {"\xA0"
         "12",
         12, true},
        {"123456789", 123456789, true},
        {"1234567890", 1234567890, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", -99, false},
        {"0000000000012", 12, true},
        {"1e3", -99, false},
        {"12a", -99, false},
        {"+", -99, false},
        {"-", -99, false},
        {"&#8722;3", -99, false},
        {"&#1635;", -99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClearDocument();
        Ui().Clear();
        const QString text = QString::fromLatin1(c.text);
        const QString file = WriteTransferFile(
            "<TRACK>" +
            Train("", QStringLiteral("<WAGGON><GridCol>%1</GridCol><TrainLimit><UseLimitation>%1"
                                     "</UseLimitation></TrainLimit></WAGGON>")
                          .arg(text)) +
            "</TRACK>");
        if (c.gridCol == -99) {
            EXPECT_FALSE(OpenFile(file));
            ASSERT_EQ(Ui().BoxLog().size(), 1);
            EXPECT_TRUE(Ui().BoxLog().front().contains(QStringLiteral("des Elements GridCol ist ungültig.")))
                << Ui().BoxLog().front().toStdString();
            continue;
        }
        ASSERT_TRUE(OpenFile(file)) << Ui().BoxLog().join(u'\n').toStdString();
        ASSERT_EQ(FirstTrain()->Waggons.size(), 1u);
        EXPECT_EQ(FirstTrain()->Waggons[0]->GridCol, c.gridCol);
        EXPECT_EQ(FirstTrain()->Waggons[0]->TrainLimit().UseLimitation, c.limited);
    }

    struct Flag {
        const char* text;
        bool value; // SecondDestination as read
        bool damaged;
    };
    const Flag flags[] = {
        {"true", true, false},   {"TRUE", true, false},   {"tRuE", true, false}, {" true\t", true, false},
        {"false", false, false}, {"False", false, false}, {"-1", true, false},   {"2", true, false},
        {"0", false, false},     {"", false, false},      {"  ", false, false},  {"fal&#383;e", false, false},
        {"yes", false, true},    {"truee", false, true},  {"t", false, true},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.text);
        ClearDocument();
        Ui().Clear();
        const QString file =
            WriteTransferFile("<TRACK>" +
                              Train(QStringLiteral("<SecondDestination>%1</SecondDestination>")
                                        .arg(QString::fromLatin1(f.text))) +
                              "</TRACK>");
        if (f.damaged) {
            EXPECT_FALSE(OpenFile(file));
            ASSERT_EQ(Ui().BoxLog().size(), 1);
            EXPECT_TRUE(Ui().BoxLog().front().contains(
                QStringLiteral("des Elements SecondDestination ist ungültig.")))
                << Ui().BoxLog().front().toStdString();
            continue;
        }
        ASSERT_TRUE(OpenFile(file)) << Ui().BoxLog().join(u'\n').toStdString();
        EXPECT_EQ(FirstTrain()->SecondDestination, f.value);
    }
}

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "DocumentTestSupport.h"
#include "common/RawDataGenerator.h"
#include "platform/TextFile.h"
#include "settings/TrainType.h"

using kvxtest::RawDataGenerator;

namespace {

class RawImportTest : public kvxtest::DocumentTest {
protected:
    // Three whole trains of the generator behind the header lines.
    QStringList ThreeTrains() const { return RawDataGenerator::Lines(3); }

    TVLTrack* Import() const { return Controller().ImportTrack; }
    QStringList Keys() const {
        QStringList keys;
        if (Import()) {
            for (const auto& train : Import()->Trains)
                keys.append(train->RawKey);
        }
        return keys;
    }
    static QStringList KeysOf(std::initializer_list<int> numbers) {
        QStringList keys;
        for (int n : numbers)
            keys.append(QString::number(100000 + n));
        return keys;
    }
    QStringList Warnings() {
        QStringList texts;
        for (const auto& box : Ui().Boxes())
            texts.append(box.ToString());
        return texts;
    }
};

} // namespace

TEST_F(RawImportTest, AFileBecomesTheTrackWithoutNumberBesideTheTrainStore) {
    const QString file = WriteRawFile(ThreeTrains());
    ASSERT_TRUE(Controller().OpenRawData(file));
    ASSERT_EQ(Tracks().size(), 2u);
    EXPECT_EQ(Tracks()[0].get(), Station().TrainStore);
    TVLTrack* track = Tracks()[1].get();
    EXPECT_EQ(track, Import());
    EXPECT_EQ(track->No, QStringLiteral("ohne Gleisnummer"));
    EXPECT_EQ(track->Reference, QStringLiteral(" A   B   C   D   E   F"));
    // The header line as a save writes it (opened by ";"); the controller
    // keeps the file's line.
    EXPECT_EQ(track->Row1, u';' + RawDataGenerator::HeaderRow1());
    EXPECT_EQ(Controller().RawRow1, RawDataGenerator::HeaderRow1());
    EXPECT_EQ(Controller().RawRow2, RawDataGenerator::HeaderRow2());
    // The file's text and lines go once read: the document holds what they
    // gave.
    EXPECT_TRUE(Controller().RawLines.isEmpty());
    EXPECT_TRUE(Controller().RawText.isEmpty());
    EXPECT_EQ(Keys(), KeysOf({0, 1, 2}));
    int items = 0;
    RawDataGenerator::TrainBlock(1, &items);
    EXPECT_EQ(track->Trains[1]->Waggons.size(), size_t(items));
    EXPECT_EQ(track->Trains[1]->Dest, QStringLiteral("Brenna"));
    EXPECT_EQ(track->Trains[1]->DestVia, QStringList{QStringLiteral("Kardelen")});
    EXPECT_EQ(track->CurrentTrain, track->Trains.back().get());
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(RawImportTest, ASecondImportReplacesTheFirst) {
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(RawDataGenerator::Lines(4), "a.csv")));
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(ThreeTrains(), "b.csv")));
    ASSERT_EQ(Tracks().size(), 2u);
    EXPECT_EQ(Keys(), KeysOf({0, 1, 2}));
}

TEST_F(RawImportTest, BadDataNeverHangsNorDuplicatesTrains) {
    const QStringList whole = ThreeTrains();
    QStringList unfinished = whole;
    unfinished.removeLast(); // the line with "Zugende" of the last train
    QStringList blankTail = whole;
    blankTail << QString() << QStringLiteral("  ");
    QStringList brokenMiddle = RawDataGenerator::Lines(1);
    brokenMiddle << QStringLiteral("\"77\";'09.00'Zugende") << RawDataGenerator::TrainBlock(2);
    QStringList quoteInText = RawDataGenerator::Lines(1);
    quoteInText << QStringLiteral("\"100001\";'09.00';'IC$1';'|über Ostvik's Brücke';'Brenna|BRN'")
                << QStringLiteral(";'2.Kl1Zugende'");
    QStringList blankBetween = RawDataGenerator::Lines(1);
    blankBetween << QString() << RawDataGenerator::TrainBlock(1);
    QStringList footer = whole;
    footer << QStringLiteral("Ende der Rohdaten;3 Züge;") << QString();
    QStringList cutBeforeFooter = unfinished;
    cutBeforeFooter << QStringLiteral("Ende der Rohdaten;3 Züge;");
    QStringList cutInTheKey = whole;
    cutInTheKey << QStringLiteral("\"100003");
    // A block whose "Zugende" line is missing, followed by the next train's
    // key line: the next train stays a train of its own.
    const auto withoutEnd = [](int train) {
        QStringList block = RawDataGenerator::TrainBlock(train);
        block.removeLast();
        return block;
    };
    QStringList endMissing = RawDataGenerator::Lines(0);
    endMissing << withoutEnd(0) << RawDataGenerator::TrainBlock(1) << RawDataGenerator::TrainBlock(2);
    QStringList twoEndsMissing = RawDataGenerator::Lines(0);
    twoEndsMissing << withoutEnd(0) << withoutEnd(1) << RawDataGenerator::TrainBlock(2);

    const struct {
        const char* what;
        QStringList lines;
        QStringList keys;
        QStringList boxes;
    } cases[] = {
        {"a last block without Zugende",
         unfinished,
         KeysOf({0, 1}),
         {QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile 11 enden ohne \"Zugende\".\n"
                         "Diese Züge fehlen; eingelesen wurden 2 Züge.")}},
        {"blank trailing lines", blankTail, KeysOf({0, 1, 2}), {}},
        {"a footer line after the last train", footer, KeysOf({0, 1, 2}), {}},
        {"a train cut short before a footer line",
         cutBeforeFooter,
         KeysOf({0, 1}),
         {QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile 11 enden ohne \"Zugende\".\n"
                         "Diese Züge fehlen; eingelesen wurden 2 Züge.")}},
        {"a file cut inside the key of a train",
         cutInTheKey,
         KeysOf({0, 1, 2}),
         {QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile 15 enden ohne \"Zugende\".\n"
                         "Diese Züge fehlen; eingelesen wurden 3 Züge.")}},
        {"a blank line between blocks", blankBetween, KeysOf({0, 1}), {}},
        {"a block too short for a train",
         brokenMiddle,
         KeysOf({0, 2}),
         {QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile 7 konnten nicht gelesen werden.\n"
                         "Diese Züge fehlen; eingelesen wurden 2 Züge.")}},
        {"an apostrophe inside a remark", quoteInText, KeysOf({0, 1}), {}},
        {"a block without Zugende before the next train",
         endMissing,
         KeysOf({1, 2}),
         {QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile 3 enden ohne \"Zugende\".\n"
                         "Diese Züge fehlen; eingelesen wurden 2 Züge.")}},
        {"two blocks without Zugende before the last train",
         twoEndsMissing,
         KeysOf({2}),
         {QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile 3, 6 enden ohne \"Zugende\".\n"
                         "Diese Züge fehlen; eingelesen wurde 1 Zug.")}},
    };
    for (const auto& c : cases) {
        Ui().Clear();
        ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(c.lines))) << c.what;
        EXPECT_EQ(Keys(), c.keys) << c.what;
        EXPECT_EQ(Tracks().size(), 2u) << c.what;
        EXPECT_EQ(Warnings(), c.boxes) << c.what;
    }
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(quoteInText)));
    EXPECT_EQ(Import()->Trains[1]->Anno, QStringLiteral("über Ostvik's Brücke"));
    EXPECT_EQ(Import()->Trains[1]->Dest, QStringLiteral("Brenna"));
}

TEST_F(RawImportTest, FilesThatHoldNoRawDataLeaveTheDocumentAsItWas) {
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(ThreeTrains())));
    TVLTrack* before = Import();
    QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QByteArray header =
        kvx::TextCodec::EncodeWindows1252(kvx::TextCodec::JoinLines(RawDataGenerator::Lines(0)));
    QByteArray cutShort =
        kvx::TextCodec::EncodeWindows1252(kvx::TextCodec::JoinLines(RawDataGenerator::Lines(1)));
    cutShort.truncate(cutShort.lastIndexOf("Zugende"));
    const struct {
        const char* what;
        QByteArray bytes;
        const char* box;
    } cases[] = {
        {"an address list",
         QByteArray("Name;Strasse;Ort\r\nErika Muster;Hauptstr. 1;Lumetra\r\n"
                    "Max Beispiel;Gleisweg 7;Ostvik\r\n"),
         "Warning/Ok: Die Datei \"x.csv\" ist keine Rohdaten-Datei: sie enthält keine Zugdaten (keinen Zug, "
         "der mit \"Zugende\" endet).\nEs wurden keine Daten eingelesen."},
        {"only the two header lines", header + "\r\n\r\n",
         "Warning/Ok: Die Datei \"x.csv\" enthält keine Züge: nach den beiden Kopfzeilen folgen keine "
         "Zugdaten.\nEs wurden keine Daten eingelesen."},
        {"the only train cut short", cutShort,
         "Warning/Ok: Aus der Datei \"x.csv\" konnte kein Zug gelesen werden.\nDie Zugdaten ab Zeile 3 enden "
         "ohne \"Zugende\".\nEs wurden keine Daten eingelesen."},
        {"an empty file", QByteArray(),
         "Warning/Ok: Die Datei \"x.csv\" ist leer: sie enthält keine Rohdaten.\n"
         "Es wurden keine Daten eingelesen."},
        {"blank lines only", QByteArray("\r\n  \r\n\t\r\n\r\n"),
         "Warning/Ok: Die Datei \"x.csv\" ist leer: sie enthält keine Rohdaten.\n"
         "Es wurden keine Daten eingelesen."},
        {"one header line", QByteArray("KVX-Rohdaten;LUM;LUM;\r\n"),
         "Warning/Ok: Die Datei \"x.csv\" ist keine Rohdaten-Datei: ihr fehlen die beiden Kopfzeilen.\n"
         "Es wurden keine Daten eingelesen."},
        {"a greeting", QByteArray("Hallo Welt"),
         "Warning/Ok: Die Datei \"x.csv\" ist keine Rohdaten-Datei: ihr fehlen die beiden Kopfzeilen.\n"
         "Es wurden keine Daten eingelesen."},
        {"a letter of a few lines", QByteArray("Hallo Welt\r\n\r\nwie geht es dir?\r\n"),
         "Warning/Ok: Die Datei \"x.csv\" ist keine Rohdaten-Datei: sie beginnt nicht mit den beiden "
         "Kopfzeilen, deren Angaben durch \";\" getrennt sind, und enthält keinen Zug.\n"
         "Es wurden keine Daten eingelesen."},
        {"a greeting and a blank line", QByteArray("Hallo Welt\r\n\r\n\r\n"),
         "Warning/Ok: Die Datei \"x.csv\" ist keine Rohdaten-Datei: sie beginnt nicht mit den beiden "
         "Kopfzeilen, deren Angaben durch \";\" getrennt sind, und enthält keinen Zug.\n"
         "Es wurden keine Daten eingelesen."},
        {"a binary file", binary,
         "Warning/Ok: Die Datei \"x.csv\" ist keine Rohdaten-Datei: sie enthält Binärdaten.\n"
         "Es wurden keine Daten eingelesen."},
    };
    for (const auto& c : cases) {
        Ui().Clear();
        EXPECT_FALSE(Controller().OpenRawData(sandbox.WriteFile(QStringLiteral("x.csv"), c.bytes))) << c.what;
        EXPECT_EQ(Warnings(), QStringList{QString::fromUtf8(c.box)}) << c.what;
        EXPECT_EQ(Import(), before) << c.what;
        ASSERT_EQ(Tracks().size(), 2u) << c.what;
        EXPECT_EQ(Tracks()[1]->Trains.size(), 3u) << c.what;
    }
    // A file that is not there fails quietly: the import flow then simply
    // shows no new document.
    Ui().Clear();
    EXPECT_FALSE(Controller().OpenRawData(sandbox.ProgramFolder() + QStringLiteral("fehlt.csv")));
    EXPECT_TRUE(Ui().Boxes().empty());
}

// The import reads a file several characters at a time: line breaks and
// control characters count wherever they stand, and the header lines kept
// are the file's lines.
TEST_F(RawImportTest, LineBreaksAndControlCharactersCountWhereverTheyStand) {
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        for (int length = 0; length < 20; ++length) {
            // Header lines of every length, one break after another.
            const QString row1 = QString(length, u'x') + RawDataGenerator::HeaderRow1();
            const QString row2 = RawDataGenerator::HeaderRow2() + QString(length + 1, u'y');
            QString text = row1 + QString::fromLatin1(lineBreak) + row2;
            for (int line = 0; line < 3; ++line)
                text += QString::fromLatin1(lineBreak) + QString(length + line, u'x');
            // No train in them: the import refuses the file, but only
            // after it has read its lines.
            Ui().Clear();
            EXPECT_FALSE(Controller().OpenRawData(
                sandbox.WriteFile(QStringLiteral("lines.csv"), kvx::TextCodec::EncodeWindows1252(text))));
            EXPECT_EQ(Controller().RawRow1, row1) << lineBreak << length;
            EXPECT_EQ(Controller().RawRow2, row2) << lineBreak << length;
            EXPECT_FALSE(Ui().Boxes().empty()) << lineBreak << length;
        }
    }
    // One control character in a hundred bytes is a stray one; more make
    // the file binary, wherever they stand.
    const QByteArray text = kvx::TextCodec::EncodeWindows1252(kvx::TextCodec::JoinLines(ThreeTrains()));
    for (const char control : {'\x01', '\x1B', '\x7F'}) {
        for (qsizetype at : {qsizetype(17), text.size() / 2, text.size() - 3}) {
            Ui().Clear();
            QByteArray one = text;
            one[at] = control;
            EXPECT_TRUE(Controller().OpenRawData(sandbox.WriteFile(QStringLiteral("one.csv"), one))) << at;
            QByteArray many = one;
            for (qsizetype k = 0; k < text.size() / 50; ++k)
                many[(at + 37 * k) % text.size()] = control;
            EXPECT_FALSE(Controller().OpenRawData(sandbox.WriteFile(QStringLiteral("many.csv"), many))) << at;
            ASSERT_FALSE(Ui().Boxes().empty()) << at;
            EXPECT_TRUE(Ui().Boxes().back().text.contains(QStringLiteral("Binärdaten"))) << at;
        }
    }
}

// The lines of a file are read where they stand in its text; what the
// document keeps of them (the header lines) is its own: a document put aside
// while the next file is read keeps its texts, whether that file is read or
// refused.
TEST_F(RawImportTest, ADocumentPutAsideKeepsItsTextsWhenTheNextFileIsRead) {
    const QStringList second = {QStringLiteral("KVX-Rohdaten;BRN;BRN;Brenna;Fahrplan 2028;"),
                                QStringLiteral(";;;;;;A;;;;B;")};
    for (const QStringList& next : {second, second.mid(0, 1)}) {
        ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(ThreeTrains())));
        std::unique_ptr<TrackList> aside = Station().TakeTrackList();
        Controller().OpenRawData(WriteRawFile(next, QStringLiteral("next.csv")));
        Controller().RawLines.clear();
        Controller().RawText.clear();
        Station().PutTrackListBack(std::move(aside));
        ASSERT_EQ(Tracks().size(), 2u);
        EXPECT_EQ(Tracks()[1]->Row1, u';' + RawDataGenerator::HeaderRow1());
        EXPECT_EQ(Tracks()[1]->Row2, RawDataGenerator::HeaderRow2());
        EXPECT_EQ(Tracks()[1]->Trains.front()->Dest, QStringLiteral("Ostvik"));
    }
}

// A file far beyond any station's raw data (a wrong file, most likely) is
// refused before it is read: reading it would take gigabytes.
TEST_F(RawImportTest, AFileBeyondTheLimitIsRefusedBeforeItIsRead) {
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(ThreeTrains())));
    TVLTrack* before = Import();
    const QString path = WriteRawFile(ThreeTrains(), QStringLiteral("riesig.csv"));
    QFile file(path);
    ASSERT_TRUE(file.resize(TVLMain::kMaxRawDataBytes + 1)); // sparse: nothing is written
    Ui().Clear();
    EXPECT_FALSE(Controller().OpenRawData(path));
    EXPECT_EQ(Warnings(),
              QStringList({QStringLiteral("Warning/Ok: Die Datei \"riesig.csv\" ist mit 7 MB zu groß für "
                                          "die Rohdaten eines Bahnhofs (höchstens 6 MB).\nEs wurden "
                                          "keine Daten eingelesen.")}));
    EXPECT_EQ(Import(), before);
    EXPECT_EQ(Tracks()[1]->Trains.size(), 3u);
}

// By byte-order mark; without one, UTF-8 when the bytes are UTF-8 beyond
// ASCII (as other systems export), else Windows-1252 as always.
TEST_F(RawImportTest, EncodingsByByteOrderMarkOrContent) {
    QStringList lines = RawDataGenerator::Lines(0);
    lines << QStringLiteral(
                 "\"1\";'07.05';'ICE$595';'Zürich-Express|Fahrradmitnahme möglich';'Vallmora Süd|VMS'")
          << QStringLiteral(";'2.Kl1Zugende'");
    const QString text = kvx::TextCodec::JoinLines(lines);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"Windows-1252", kvx::TextCodec::EncodeWindows1252(text)},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-8 without BOM", text.toUtf8()},
        {"UTF-16 LE with BOM", kvx::TextCodec::Encode(text, kvx::TextEncoding::Utf16LE)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Controller().OpenRawData(sandbox.WriteFile(QStringLiteral("enc.csv"), c.bytes)))
            << c.what;
        ASSERT_EQ(Import()->Trains.size(), 1u) << c.what;
        const TVLTrain& train = *Import()->Trains.front();
        EXPECT_EQ(train.Name, QStringLiteral("Zürich-Express")) << c.what;
        EXPECT_EQ(train.Anno, QStringLiteral("Fahrradmitnahme möglich")) << c.what;
        EXPECT_EQ(train.Dest, QStringLiteral("Vallmora Süd")) << c.what;
        EXPECT_EQ(Controller().RawRow1, RawDataGenerator::HeaderRow1()) << c.what;
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(RawImportTest, TwoThousandGeneratedTrainsEachWhole) {
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(RawDataGenerator::Lines(2000))));
    ASSERT_EQ(Import()->Trains.size(), 2000u);
    for (int i : {0, 1, 3, 1999}) {
        int items = 0;
        RawDataGenerator::TrainBlock(i, &items);
        EXPECT_EQ(Import()->Trains[i]->Waggons.size(), size_t(items)) << i;
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(RawImportTest, TheSampleStationImportsWhole) {
    const QString file =
        QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv");
    ASSERT_EQ(kvx::TextCodec::EncodingOf(kvx::TextFile::ReadBytes(file)), kvx::TextEncoding::Windows1252);
    ASSERT_TRUE(Controller().OpenRawData(file));
    EXPECT_TRUE(Ui().Boxes().empty());
    const TrainList& trains = Import()->Trains;
    ASSERT_EQ(trains.size(), 30u);
    QSet<QString> heads;
    QSet<QChar> classes;
    bool carDestination = false;
    bool twoLineRemark = false;
    for (const auto& train : trains) {
        EXPECT_FALSE(train->Dest.isEmpty()) << train->No.toStdString();
        EXPECT_NE(train->Time.size(), 0);
        twoLineRemark = twoLineRemark || train->Anno.count(QLatin1Char('\n')) >= 1;
        for (const auto& item : train->Waggons) {
            if (item->IsWaggon) {
                // Every car has a class text "X.Kl" and a number.
                EXPECT_EQ(item->Type.size(), 4) << item->Type.toStdString();
                EXPECT_FALSE(item->No.isEmpty());
                classes.insert(item->Type[0]);
                carDestination = carDestination || !item->DiffDest().isEmpty();
            } else {
                heads.insert(item->Type);
            }
            EXPECT_EQ(item->DiffWidthIndex, train->Type == QLatin1String("TGV") ? 1 : 0);
        }
    }
    EXPECT_EQ(heads, (QSet<QString>{"s", "q", "r", "t", "v", "Ü", "Ä", ">", "&lt;"}));
    EXPECT_EQ(classes.size(), 17);
    EXPECT_TRUE(carDestination);
    EXPECT_TRUE(twoLineRemark);
    EXPECT_EQ(trains[0]->Name, QStringLiteral("Lumetra-Sprinter"));
    EXPECT_EQ(trains[0]->Anno, QStringLiteral("Mo - Fr\nnicht 24.12."));
    EXPECT_EQ(trains[0]->DestVia, (QStringList{QStringLiteral("Kardelen"), QStringLiteral("Brenna")}));
    // The locomotive written bare in front of the last car follows it.
    const auto& kestrel = trains[3]->Waggons;
    EXPECT_EQ(kestrel.back()->Type, QStringLiteral("s"));
    EXPECT_EQ(kestrel[kestrel.size() - 2]->No, QStringLiteral("16"));
}

// Trains made up alike share how their items are read, but each keeps what
// comes from the train: the sizes of its category, the TGV width, and the
// single column of a car behind an ICE 3 head code, which the field in front
// of the first item can be as well.
TEST_F(RawImportTest, TrainsOfOneFormationEachKeepWhatComesFromTheTrain) {
    struct Case {
        const char* category;
        const char* destination;
        const char* formation;
        int firstCarLength;
    };
    const Case cases[] = {
        {"ICE", "Ostvik|OST", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
        {"TGV", "Ostvik|OST", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
        {"RE", "tannenhof|TNH", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 1},
        {"ICE", "Ostvik|OST", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
        {"IC", "tannenhof|TNH", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 1},
        {"IC", "Ostvik|OST", ";'t';'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 1},
        {"IC", "Ostvik|OST", ";'s';'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
        // Categories that no setting names, one of them empty, and one that
        // begins like another.
        {"ICX", "Ostvik|OST", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
        {"", "Ostvik|OST", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
        {"I", "Ostvik|OST", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
        {"ICE", "Ostvik|OST", ";'Ak$2.Kl10';'2.Kl11';'2.Kl12Zugende'", 2},
    };
    QStringList lines{RawDataGenerator::HeaderRow1(), RawDataGenerator::HeaderRow2()};
    for (const Case& c : cases) {
        lines.append(QStringLiteral("\"%1\";'06.%2';'%3$%4';'|';'%5'")
                         .arg(lines.size())
                         .arg(lines.size() % 60, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(c.category))
                         .arg(100 + lines.size())
                         .arg(QLatin1String(c.destination)));
        lines.append(QLatin1String(c.formation));
    }
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(lines)));
    ASSERT_EQ(Import()->Trains.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TVLTrain& train = *Import()->Trains[i];
        const TVLTrain::CategorySizes sizes = TVLTrain::SizesOfCategory(QString::fromLatin1(c.category));
        EXPECT_EQ(train.Type, QLatin1String(c.category)) << i;
        EXPECT_FALSE(train.Type.isNull()) << i;
        EXPECT_EQ(train.TrainTypeIndex, sizes.TrainTypeIndex) << i;
        EXPECT_EQ(train.SizeWagonLongWidth, sizes.SizeWagonLongWidth) << i;
        EXPECT_EQ(train.TrainSplitterShort, sizes.TrainSplitterShort) << i;
        const bool head =
            QByteArray(c.formation).startsWith(";'t'") || QByteArray(c.formation).startsWith(";'s'");
        ASSERT_EQ(train.Waggons.size(), head ? 4u : 3u) << i;
        const TVLWaggon& firstCar = *train.Waggons[head ? 1 : 0];
        EXPECT_EQ(firstCar.Type, QStringLiteral("2.Kl")) << i;
        EXPECT_EQ(firstCar.Symbols, QStringLiteral("Ak")) << i;
        EXPECT_EQ(firstCar.Length, c.firstCarLength) << i;
        for (const auto& item : train.Waggons) {
            EXPECT_EQ(item->SizeWagonLongWidth, sizes.SizeWagonLongWidth) << i;
            EXPECT_EQ(item->SizeWagonShortWidth, sizes.SizeWagonShortWidth) << i;
            EXPECT_EQ(item->DiffWidthIndex, train.Type == QLatin1String("TGV") ? 1 : 0) << i;
        }
        if (i > 0) {
            // Items of their own: no item is shared with the train before.
            EXPECT_NE(train.Waggons.back().get(), Import()->Trains[i - 1]->Waggons.back().get());
        }
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

// A formation read once is taken whole for the next train made up alike:
// trains whose items hold the same characters split otherwise, or behind
// another head, are no such trains, however often they alternate.
TEST_F(RawImportTest, FormationsOfTheSameCharactersSplitOtherwiseStayApart) {
    struct Case {
        const char* formation;
        // Type and number of each item, "|" between them.
        QStringList items;
        int firstCarLength;
    };
    const Case cases[] = {
        {";'2.Kl1';'2.Kl2Zugende'", {"2.Kl|1", "2.Kl|2"}, 2},
        {";'2.Kl12';'.Kl2Zugende'", {"2.Kl|12", ".Kl|2"}, 2},
        {";'2.Kl';'12.Kl2Zugende'", {"2.Kl|", "12.Kl|2"}, 2},
        {";'t';'2.Kl1';'2.Kl2Zugende'", {"t|", "2.Kl|1", "2.Kl|2"}, 1},
        {";'v';'2.Kl1';'2.Kl2Zugende'", {"v|", "2.Kl|1", "2.Kl|2"}, 1},
        {";'s';'2.Kl1';'2.Kl2Zugende'", {"s|", "2.Kl|1", "2.Kl|2"}, 2},
        {";'2.Kl1';'2.Kl2';'Zugende'", {"2.Kl|1", "2.Kl|2", "|"}, 2},
    };
    QStringList lines{RawDataGenerator::HeaderRow1(), RawDataGenerator::HeaderRow2()};
    // Every formation twice, the second time after all the others.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            lines.append(QStringLiteral("\"%1\";'06.00';'IC$%1';'|';'Ostvik|OST'").arg(lines.size()));
            lines.append(QLatin1String(c.formation));
        }
    }
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(lines)));
    ASSERT_EQ(Import()->Trains.size(), 2 * std::size(cases));
    for (std::size_t t = 0; t < Import()->Trains.size(); ++t) {
        const Case& c = cases[t % std::size(cases)];
        const TVLTrain& train = *Import()->Trains[t];
        QStringList items;
        for (const auto& item : train.Waggons)
            items.append(item->Type.text() + u'|' + item->No.text());
        EXPECT_EQ(items, c.items) << c.formation << " train " << t;
        for (const auto& item : train.Waggons) {
            if (item->IsWaggon) {
                EXPECT_EQ(item->Length, c.firstCarLength) << c.formation;
                break;
            }
        }
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

// Trains that write the same formation lines are found by those lines, but
// what their items are, the tokens decide: behind a key line that ends
// otherwise (a field left open into the formation or closed by its first
// line, a head code of its own, a destination that reads as an ICE 3 head)
// the same lines are another formation. Read among all the others, in any
// order, each train has the items it has read alone.
TEST_F(RawImportTest, FormationsOfTheSameLinesBehindOtherKeyLinesAreTheirOwn) {
    const char* const keyLineEnds[] = {
        "'Ostvik|OST'",
        "'t'",
        "'tannenhof|TNH'",
        "'t';",
        "t",
        "'Ostvik",
        "'Ostvik|OST';'s'",
        // Fields after the destination that the formation's first line
        // closes: their text ("Z" is read character by character) is the
        // first item's, not the lines'.
        "'Ostvik|OST';'Zell|ZEL'",
        "'Ostvik|OST';'Zoll|ZOL'",
    };
    const char* const formations[][2] = {
        {";'v';'2.Kl1';'2.Kl2Zugende'", nullptr},
        {"v;'2.Kl1';'2.Kl2Zugende'", nullptr},
        {";v;'2.Kl1';'2.Kl2Zugende'", nullptr},
        {";'s';'Ak$2.Kl10'", ";'2.Kl11';'2.Kl12Zugende'"},
        {";'s';'Ak$2.Kl10';", "'2.Kl11';'2.Kl12Zugende'"},
    };
    struct Block {
        QStringList lines;
        std::string what;
    };
    std::vector<Block> blocks;
    for (const auto& formation : formations) {
        for (const char* end : keyLineEnds) {
            Block block;
            block.lines.append(QStringLiteral("\"%1\";'06.00';'IC$%1';'|';").arg(blocks.size() + 1) +
                               QLatin1String(end));
            for (const char* line : formation) {
                if (line != nullptr)
                    block.lines.append(QLatin1String(line));
            }
            block.what = block.lines.join(u'/').toStdString();
            blocks.push_back(block);
        }
    }
    const auto itemsOf = [](const TVLTrain& train) {
        QStringList items;
        for (const auto& item : train.Waggons) {
            items.append(QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(item->Type.text(), item->No.text(), item->Symbols.text())
                             .arg(item->IsWaggon)
                             .arg(item->Length));
        }
        return items;
    };
    const QStringList header{RawDataGenerator::HeaderRow1(), RawDataGenerator::HeaderRow2()};
    std::vector<QStringList> alone;
    for (const Block& block : blocks) {
        ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(header + block.lines))) << block.what;
        ASSERT_EQ(Import()->Trains.size(), 1u) << block.what;
        alone.push_back(itemsOf(*Import()->Trains.front()));
    }
    // Every block three times: in order, backwards, and every third.
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < blocks.size(); ++k)
        order.push_back(k);
    for (std::size_t k = blocks.size(); k-- > 0;)
        order.push_back(k);
    for (std::size_t start = 0; start < 3; ++start) {
        for (std::size_t k = start; k < blocks.size(); k += 3)
            order.push_back(k);
    }
    QStringList lines = header;
    for (std::size_t k : order)
        lines += blocks[k].lines;
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(lines)));
    ASSERT_EQ(Import()->Trains.size(), order.size());
    for (std::size_t t = 0; t < order.size(); ++t)
        EXPECT_EQ(itemsOf(*Import()->Trains[t]), alone[order[t]]) << blocks[order[t]].what << " train " << t;
    // The shapes differ indeed: behind a destination that reads as an ICE 3
    // head, the same lines give a car of one column.
    const std::size_t ends = std::size(keyLineEnds);
    EXPECT_NE(alone[1 * ends + 0], alone[1 * ends + 1]);
    EXPECT_NE(alone[2 * ends + 0], alone[2 * ends + 1]);
    EXPECT_TRUE(Ui().Boxes().empty());
}

// A station's formations often begin alike and part only in a later line:
// each train is read to its own last line, whatever train of the same
// beginning came before it, and the next train starts right behind it. A
// train cut short by the end of the file stays cut short, though a train
// read before goes on where the file ends.
TEST_F(RawImportTest, FormationsThatBeginAlikeAreReadToTheirOwnLastLine) {
    const QString first = QStringLiteral(";'s';'Ak$1.Kl10';'1.Kl11'");
    const QString second = QStringLiteral(";'2.Kl12';'2.Kl13'");
    const QStringList formations[] = {
        {first, second, QStringLiteral(";'2.Kl14Zugende'")},
        {first, second, QStringLiteral(";'WR$2.Kl15';'2.Kl16Zugende'")},
        {first, second, QStringLiteral(";'2.Kl17'"), QStringLiteral(";'2.Kl14Zugende'")},
        {first, QStringLiteral(";'2.Kl12';'2.Kl13Zugende'")},
        {QStringLiteral(";'q';'2.Kl18'"), second, QStringLiteral(";'2.Kl14Zugende'")},
    };
    const auto block = [](int number, const QStringList& formation) {
        return QStringList{QStringLiteral("\"%1\";'06.00';'IC$%1';'|';'Ostvik|OST'").arg(number)} + formation;
    };
    const auto itemsOf = [](const TVLTrain& train) {
        QStringList items;
        for (const auto& item : train.Waggons)
            items.append(item->Type.text() + u'|' + item->No.text() + u'|' + item->Symbols.text());
        return items;
    };
    const QStringList header{RawDataGenerator::HeaderRow1(), RawDataGenerator::HeaderRow2()};
    std::vector<QStringList> alone;
    for (const QStringList& formation : formations) {
        ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(header + block(1, formation))));
        ASSERT_EQ(Import()->Trains.size(), 1u) << formation.join(u'/').toStdString();
        alone.push_back(itemsOf(*Import()->Trains.front()));
    }
    const std::size_t order[] = {0, 1, 2, 3, 4, 0, 2, 1, 3, 2, 0, 4, 1, 1, 3, 0};
    QStringList lines = header;
    for (std::size_t t = 0; t < std::size(order); ++t)
        lines += block(int(t), formations[order[t]]);
    // The last train's first two lines, as trains before began, and then
    // the end of the file.
    const qsizetype cutAt = lines.size() + 1;
    lines += block(int(std::size(order)), {first, second});
    ASSERT_TRUE(Controller().OpenRawData(WriteRawFile(lines)));
    ASSERT_EQ(Import()->Trains.size(), std::size(order));
    for (std::size_t t = 0; t < std::size(order); ++t) {
        EXPECT_EQ(Import()->Trains[t]->RawKey, QString::number(t)) << "train " << t;
        EXPECT_EQ(itemsOf(*Import()->Trains[t]), alone[order[t]]) << "train " << t;
    }
    EXPECT_EQ(Warnings(),
              QStringList{QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile %1 enden ohne "
                                         "\"Zugende\".\nDiese Züge fehlen; eingelesen wurden %2 Züge.")
                              .arg(cutAt)
                              .arg(std::size(order))});
    // Read from lines that end where their list ends (no room behind the
    // last), the cut train is looked for in no line beyond.
    lines.squeeze();
    Ui().Clear();
    ASSERT_TRUE(Controller().ParseRawData(lines));
    EXPECT_EQ(Import()->Trains.size(), std::size(order));
    // The formations differ indeed, each from every other.
    for (std::size_t a = 0; a < alone.size(); ++a) {
        for (std::size_t b = a + 1; b < alone.size(); ++b)
            EXPECT_NE(alone[a], alone[b]) << a << " " << b;
    }
}

// The import looks each category's sizes up once, for the file it reads: a
// category whose widths are changed meanwhile gives the next import's trains
// and items the new ones.
TEST_F(RawImportTest, ACategoryChangedBetweenImportsGivesTheNewSizes) {
    QStringList lines{RawDataGenerator::HeaderRow1(), RawDataGenerator::HeaderRow2()};
    for (const char* category : {"TGV", "ICE", "TGV"}) {
        lines.append(QStringLiteral("\"%1\";'06.00';'%2$%1';'|';'Ostvik|OST'")
                         .arg(lines.size())
                         .arg(QLatin1String(category)));
        lines.append(QStringLiteral(";'2.Kl1';'2.Kl2Zugende'"));
    }
    const QString file = WriteRawFile(lines);
    const auto widths = [this] {
        QList<double> all;
        for (const auto& train : Import()->Trains) {
            all.append(train->SizeWagonLongWidth);
            for (const auto& item : train->Waggons)
                all.append(item->SizeWagonLongWidth);
        }
        return all;
    };
    ASSERT_TRUE(Controller().OpenRawData(file));
    EXPECT_EQ(widths(), (QList<double>{18.7, 18.7, 18.7, 26.4, 26.4, 26.4, 18.7, 18.7, 18.7}));

    TTrainType* tgv = VLConfigurationData::Instance()->findTrainType(QStringLiteral("TGV"));
    ASSERT_NE(tgv, nullptr);
    tgv->SizeWagonLongWidth = 20.5;
    ASSERT_TRUE(Controller().OpenRawData(file));
    EXPECT_EQ(widths(), (QList<double>{20.5, 20.5, 20.5, 26.4, 26.4, 26.4, 20.5, 20.5, 20.5}));
}

// What an import remembers from train to train is its own: once its document
// is freed, no item text of it stays in the shared pool of item texts, nor a
// block of its items, and an import of the same file again starts
// from nothing kept.
TEST_F(RawImportTest, AnImportLeavesTheItemTextPoolAsItFoundIt) {
    struct Case {
        const char* what;
        QString file;
    };
    const Case cases[] = {
        {"generated trains", WriteRawFile(RawDataGenerator::Lines(300), "generated.csv")},
        {"sample station",
         QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv")},
        {"texts of no other test",
         WriteRawFile({RawDataGenerator::HeaderRow1(), RawDataGenerator::HeaderRow2(),
                       QStringLiteral("\"7\";'06.00';'ICE$1';'|';'Ostvik|OST'"),
                       QStringLiteral(";'Qz;7.Wq41';'Qz;7.Wq42';'Xy|Yz;Qz;7.Wq43Zugende'")},
                      "unique.csv")},
    };
    for (const Case& c : cases) {
        Station().NewTrackList();
        const std::size_t before = ItemText::PoolSize();
        // The blocks the items are carved from go back too, but the one
        // being filled (which may be another than before).
        const std::size_t itemBlocks = TVLWaggon::BlocksHeld() + 1;
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Controller().OpenRawData(c.file)) << c.what;
            EXPECT_GT(ItemText::PoolSize(), before) << c.what << ": the items hold their texts";
            Station().NewTrackList();
            Controller().ImportTrack = nullptr;
            EXPECT_EQ(ItemText::PoolSize(), before) << c.what << ", round " << round;
            EXPECT_LE(TVLWaggon::BlocksHeld(), itemBlocks) << c.what << ", round " << round;
        }
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

// The texts an import hands from train to train (the category, name,
// remarks and destination, and the block that holds each train's key, time
// and number) count every train that holds them, however often they were
// handed on and whether the import still remembered them: once the import
// and the other trains have gone, the one train left owns its texts alone
// and reads them as they were read.
TEST_F(RawImportTest, ATrainLeftAloneOwnsItsTextsAlone) {
    // Three hundred names and destinations for nine hundred trains: more
    // than the import remembers at once, so that it forgets texts it has
    // handed on and meets them again.
    QStringList many{RawDataGenerator::HeaderRow1(), RawDataGenerator::HeaderRow2()};
    for (int i = 0; i < 900; ++i) {
        many.append(QStringLiteral("\"%1\";'06.%2';'%3$%4';'Name %5|Bemerkung %5';'Ziel %5|Z%5'")
                        .arg(100000 + i)
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 2 == 0 ? QStringLiteral("ICE") : QStringLiteral("RE"))
                        .arg(i)
                        .arg(i % 300));
        many.append(QStringLiteral(";'2.Kl1Zugende'"));
    }
    struct Case {
        const char* what;
        QString file;
        int train;
        QString name;
        QString dest;
    };
    const QString generated = WriteRawFile(RawDataGenerator::Lines(2000), QStringLiteral("generated.csv"));
    const QString distinct = WriteRawFile(many, QStringLiteral("many.csv"));
    const Case cases[] = {
        {"generated, first", generated, 0, QStringLiteral("Lumetra-Express"), QStringLiteral("Ostvik")},
        {"generated, last", generated, 1999, QString(), QStringLiteral("Brenna")},
        {"many, first", distinct, 0, QStringLiteral("Name 0"), QStringLiteral("Ziel 0")},
        {"many, middle", distinct, 455, QStringLiteral("Name 155"), QStringLiteral("Ziel 155")},
        {"many, last", distinct, 899, QStringLiteral("Name 299"), QStringLiteral("Ziel 299")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Controller().OpenRawData(c.file)) << c.what;
        std::unique_ptr<TVLTrain> kept = std::move(Import()->Trains[size_t(c.train)]);
        Station().NewTrackList();
        Controller().ImportTrack = nullptr;
        // The remarks are held twice by the train, and its time and number
        // share the key's block: those go too.
        kept->AnnoRawData = QString();
        kept->Time = QString();
        kept->No = QString();
        EXPECT_EQ(kept->RawKey, QString::number(100000 + c.train)) << c.what;
        EXPECT_EQ(kept->Name, c.name) << c.what;
        EXPECT_EQ(kept->Dest, c.dest) << c.what;
        const std::pair<const char*, const QString*> texts[] = {
            {"key", &kept->RawKey},   {"category", &kept->Type},    {"name", &kept->Name},
            {"remarks", &kept->Anno}, {"destination", &kept->Dest},
        };
        for (const auto& [field, text] : texts) {
            if (!text->isEmpty()) {
                EXPECT_TRUE(text->isDetached()) << c.what << ": " << field;
            }
        }
    }
}

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "TransferTestSupport.h"
#include "platform/XmlDocument.h"
#include "transfer/dm_XML.h"

namespace {

using kvxtest::TransferTest;

class RoundTripTest : public TransferTest {};

QString Join(const QStringList& lines) {
    return lines.join(u'\n');
}

} // namespace

// Saved, opened and saved again: the same model field by field and the same
// file byte by byte. Saving changes the document in one way only: the train
// without time carries "99.99", which opening turns back into no time.
TEST_F(RoundTripTest, EveryFieldSurvivesSaveAndOpen) {
    BuildRichDocument();
    const QStringList before = DumpDocument();
    ASSERT_TRUE(SaveFile(Path("first.xml"))) << Join(Ui().BoxLog()).toStdString();
    QStringList saved = before;
    for (QString& line : saved)
        line.replace(QStringLiteral(" TRAIN Time=|TGV 9577|"), QStringLiteral(" TRAIN Time=99.99|TGV 9577|"));
    ASSERT_NE(saved, before) << "the sample has a train without time";
    EXPECT_EQ(Join(DumpDocument()), Join(saved));

    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("first.xml"))) << Join(Ui().BoxLog()).toStdString();
    EXPECT_EQ(Join(DumpDocument()), Join(before));
    EXPECT_TRUE(Ui().Boxes().empty()) << Join(Ui().BoxLog()).toStdString();
    // The train store is back at the end of the list.
    EXPECT_EQ(Station().Tracks->back().get(), Station().TrainStore);

    ASSERT_TRUE(SaveFile(Path("second.xml")));
    EXPECT_EQ(sandbox.ReadFile(Path("second.xml")), sandbox.ReadFile(Path("first.xml")));
    // A file with showcases gets no backup copy.
    EXPECT_FALSE(QFileInfo::exists(Path("BACKUP_first.xml")));
}

// Characters outside Latin-1 go into the ISO-8859-1 file as character
// references; markup characters and the stored arrow are escaped once more.
TEST_F(RoundTripTest, FileIsLatin1WithReferencesAndEscapes) {
    BuildRichDocument();
    ASSERT_TRUE(SaveFile(Path("t.xml")));
    const QByteArray bytes = sandbox.ReadFile(Path("t.xml"));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(bytes.contains("<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->"));
    EXPECT_TRUE(bytes.contains("xsi:noNamespaceSchemaLocation=\"wagenstand.xsd\""));
    EXPECT_TRUE(bytes.contains("Wroc&#322;aw")) << "ł as a character reference";
    EXPECT_TRUE(bytes.contains("W\xF6rthersee")) << "ö as one Latin-1 byte";
    EXPECT_TRUE(bytes.contains("<Type>&amp;lt;</Type>"));
    EXPECT_TRUE(bytes.contains("<Time>99.99</Time>"));
    EXPECT_TRUE(bytes.contains(
        "<DestVia>K\xF6ln Hbf&#13;\r\nD\xFCsseldorf &amp; Duisburg&#13;\r\n&lt;Essen&gt;&#13;\r\n"
        "</DestVia>"));
    EXPECT_TRUE(bytes.contains("<From>Montag</From>"));
    EXPECT_TRUE(bytes.contains("<PositionLineColor>clNavy</PositionLineColor>"));
    EXPECT_TRUE(bytes.contains("<PositionLineColor>$00FF8040</PositionLineColor>"));
    EXPECT_TRUE(bytes.contains("<PaperFormat_Height>118,9</PaperFormat_Height>"));
}

// The files we write validate against our own schema, also the smallest ones.
TEST_F(RoundTripTest, WrittenFilesValidateAgainstTheSchema) {
    const QString schema = QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/wagenstand.xsd");
    struct Case {
        const char* name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"rich", [this] { BuildRichDocument(); }},
        {"train store only", [] {}},
        {"header without rows or showcases",
         [this] { Station().OrderHeader = std::make_unique<TVLShowCase>(); }},
    };
    for (const Case& c : cases) {
        ClearDocument();
        c.build();
        ASSERT_TRUE(SaveFile(Path("v.xml"))) << c.name;
        kvx::XmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(Path("v.xml")));
        QStringList messages;
        EXPECT_TRUE(doc.Validate(schema, &messages)) << c.name << ": " << Join(messages).toStdString();
    }
}

// The schema itself loads as a document (the check before opening).
TEST_F(RoundTripTest, SampleSchemaPassesTheSchemaCheck) {
    Tdm_XML module;
    EXPECT_TRUE(module.CheckSchema(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/wagenstand.xsd")));
    EXPECT_TRUE(Ui().Boxes().empty());
}

// What a transfer file keeps of an imported document: the train store is
// not written (it comes back at the end of the list), an item gets back only
// the width of its length class, and a limitation without weekdays reads as
// "0". Everything else must be as the import made it.
QStringList StoredPart(QStringList dump) {
    static const QRegularExpression derived(QStringLiteral("\\|Widths=[^|]*|^ *Limit=.*$"));
    dump.removeIf(
        [](const QString& line) { return line.startsWith(QStringLiteral("TRACK No=Zugspeicher")); });
    for (QString& line : dump)
        line.remove(derived);
    return dump;
}

// The sample station as the import reads it: saved and opened, the same
// document; saved again, the same file byte by byte.
TEST_F(RoundTripTest, TheImportedSampleStationSurvivesSaveAndOpen) {
    const QString raw = QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv");
    ASSERT_TRUE(Controller().OpenRawData(raw)) << Join(Ui().BoxLog()).toStdString();
    ASSERT_NE(Controller().ImportTrack, nullptr);
    ASSERT_GE(Controller().ImportTrack->Trains.size(), 20u);

    ASSERT_TRUE(SaveFile(Path("sample.xml"))) << Join(Ui().BoxLog()).toStdString();
    const QStringList imported = DumpDocument();
    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("sample.xml"))) << Join(Ui().BoxLog()).toStdString();
    const QStringList opened = DumpDocument();
    EXPECT_EQ(Join(StoredPart(opened)), Join(StoredPart(imported)));

    ASSERT_TRUE(SaveFile(Path("again.xml")));
    EXPECT_EQ(sandbox.ReadFile(Path("again.xml")), sandbox.ReadFile(Path("sample.xml")));
    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("again.xml")));
    EXPECT_EQ(Join(DumpDocument()), Join(opened));
}

// Weighing a station counts its file as the save writes it, but leaves the
// station as it was: the header lines are not refreshed, a train without
// time keeps its empty time (a save gives it "99.99").
TEST_F(RoundTripTest, WeighingAStationChangesNothingAndCountsWhatTheSaveWrites) {
    BuildRichDocument();
    const QStringList built = DumpDocument();
    ASSERT_TRUE(SaveFile(Path("gewogen.xml")));
    const qint64 fileBytes = QFileInfo(Path("gewogen.xml")).size();
    ASSERT_NE(DumpDocument(), built) << "the fixture holds what a save settles";

    ClearDocument();
    BuildRichDocument();
    const QStringList files = QDir(Path("")).entryList(QDir::Files | QDir::Hidden);
    for (const qint64 limit : {fileBytes, fileBytes - 1}) {
        TVLXML_Handle::SetLimits(limit);
        EXPECT_EQ(TVLXML_Data::SaveRefusal(Station()).isEmpty(), limit == fileBytes) << limit;
        EXPECT_EQ(DumpDocument(), built) << limit;
    }
    TVLXML_Handle::SetLimits();
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden), files) << "nothing written";
}

// What the writer writes, the reader reads, up to each of its limits: a
// station just at one saves and opens again to the same file; one step
// beyond, the save is refused with the reason before anything is written,
// and the old file stays as it was. The file size and the track count are
// tried at small limits (the real ones would take 256 MB and a thousand
// tracks); the text of one element at the XML reader's own.
TEST_F(RoundTripTest, AStationAtTheLimitsOpensAgainOneStepBeyondIsNotWritten) {
    BuildRichDocument();
    // The first save settles what a save settles (the time "99.99").
    ASSERT_TRUE(SaveFile(Path("measure.xml")));
    const qint64 fileBytes = QFileInfo(Path("measure.xml")).size();
    const int tracks = int(Station().Tracks->size()) - 1; // the train store is not written
    const auto firstTrain = [this] { return Station().Tracks->front()->Trains.front().get(); };
    const TVLTrain& train = *firstTrain();
    const QString trainPlace =
        QStringLiteral("Gleis \"%1\", ").arg(Station().Tracks->front()->No) +
        QStringLiteral("Zug %1 %2 %3").arg(train.Time, train.Type, train.No).simplified();
    const QString name = train.Name;
    constexpr qsizetype kMaxText = kvx::XmlDocument::kMaxTextBytes;

    struct Case {
        const char* name;
        qint64 fileLimit;
        int trackLimit;
        qsizetype nameBytes; // the first train's name, 0: as it is
        QString refusal;     // the start of the reason; empty: written
    };
    const Case cases[] = {
        {"file at its limit", fileBytes, tracks, 0, {}},
        {"file one byte beyond", fileBytes - 1, tracks, 0,
         QStringLiteral(
             "Die Transferdatei würde größer als %1 Byte, die größte, die sich wieder öffnen lässt.")
             .arg(QLocale(QLocale::German).toString(fileBytes - 1))},
        {"one track beyond", fileBytes, tracks - 1, 0,
         QStringLiteral("Die Station hat %1 Gleise; eine Transferdatei kann höchstens %2 Gleise aufnehmen.")
             .arg(tracks)
             .arg(tracks - 1)},
        {"a text at its limit", TVLXML_Handle::kMaxTransferFileBytes, tracks, kMaxText, {}},
        {"a text one byte beyond", TVLXML_Handle::kMaxTransferFileBytes, tracks, kMaxText + 1,
         trainPlace + QStringLiteral(": Der Text des Elements Name ist mit ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVLXML_Handle::SetLimits(c.fileLimit, c.trackLimit);
        firstTrain()->Name = c.nameBytes == 0 ? name : QString(c.nameBytes, u'n');
        // Weighed first, as the import weighs a station: the same verdict
        // as the save's, and nothing written.
        const QString weighed = TVLXML_Data::SaveRefusal(Station());
        EXPECT_EQ(weighed.isEmpty(), c.refusal.isEmpty()) << weighed.toStdString();
        EXPECT_TRUE(weighed.startsWith(c.refusal)) << weighed.toStdString();
        const QByteArray old = "der alte Stand";
        const QString target = sandbox.WriteFile(QStringLiteral("Station/station.xml"), old);
        Ui().Clear();
        QString error;
        const bool saved = SaveFile(target, &error);
        EXPECT_EQ(saved, c.refusal.isEmpty()) << error.toStdString();
        EXPECT_EQ(QDir(Path("Station")).entryList(QDir::Files), QStringList({"station.xml"}))
            << "no temporary file left";
        if (!saved) {
            EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
            EXPECT_TRUE(sandbox.ReadFile(target) == old);
            EXPECT_TRUE(Ui().Boxes().empty()) << "the caller says it, naming the file";
            continue;
        }
        const QByteArray written = sandbox.ReadFile(target);
        ClearDocument();
        ASSERT_TRUE(OpenFile(target)) << Join(Ui().BoxLog()).toStdString();
        ASSERT_TRUE(SaveFile(Path("again.xml")));
        EXPECT_TRUE(sandbox.ReadFile(Path("again.xml")) == written) << "read back to the same station";
    }
}

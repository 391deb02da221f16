#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "TransferTestSupport.h"
#include "platform/XmlDocument.h"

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
    ASSERT_TRUE(SaveDocument(Path("first.xml"))) << Join(Ui().BoxLog()).toStdString();
    QStringList saved = before;
    for (QString& line : saved)
        line.replace(QStringLiteral(" TRAIN Time=|TGV 9577|"), QStringLiteral(" TRAIN Time=99.99|TGV 9577|"));
    ASSERT_NE(saved, before) << "the sample has a train without time";
    EXPECT_EQ(Join(DumpDocument()), Join(saved));

    ClearDocument();
    ASSERT_TRUE(OpenDocument(Path("first.xml"))) << Join(Ui().BoxLog()).toStdString();
    EXPECT_EQ(Join(DumpDocument()), Join(before));
    EXPECT_TRUE(Ui().Boxes().empty()) << Join(Ui().BoxLog()).toStdString();
    // The train store is back at the end of the list.
    EXPECT_EQ(TVLDataToGrid::Instance()->Tracks->back().get(), TVLDataToGrid::Instance()->TrainStore);

    ASSERT_TRUE(SaveDocument(Path("second.xml")));
    EXPECT_EQ(sandbox.ReadFile(Path("second.xml")), sandbox.ReadFile(Path("first.xml")));
    // A file with showcases gets no backup copy.
    EXPECT_FALSE(QFileInfo::exists(Path("BACKUP_first.xml")));
}

// Characters outside Latin-1 go into the ISO-8859-1 file as character
// references; markup characters and the stored arrow are escaped once more.
TEST_F(RoundTripTest, FileIsLatin1WithReferencesAndEscapes) {
    BuildRichDocument();
    ASSERT_TRUE(SaveDocument(Path("t.xml")));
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
        {"rich", [] { BuildRichDocument(); }},
        {"train store only", [] {}},
        {"header without rows or showcases",
         [] { TVLDataToGrid::Instance()->OrderHeader = std::make_unique<TVLShowCase>(); }},
    };
    for (const Case& c : cases) {
        ClearDocument();
        c.build();
        ASSERT_TRUE(SaveDocument(Path("v.xml"))) << c.name;
        kvx::XmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(Path("v.xml")));
        QStringList messages;
        EXPECT_TRUE(doc.Validate(schema, &messages)) << c.name << ": " << Join(messages).toStdString();
    }
}

// The schema itself loads as a document (the check before opening).
TEST_F(RoundTripTest, SampleSchemaPassesTheSchemaCheck) {
    EXPECT_TRUE(
        dm_XML()->CheckSchema(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/wagenstand.xsd")));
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
    ASSERT_TRUE(TVLMain::Instance()->OpenRawData(raw)) << Join(Ui().BoxLog()).toStdString();
    ASSERT_NE(TVLMain::Instance()->ImportTrack, nullptr);
    ASSERT_GE(TVLMain::Instance()->ImportTrack->Trains.size(), 20u);

    ASSERT_TRUE(SaveDocument(Path("sample.xml"))) << Join(Ui().BoxLog()).toStdString();
    const QStringList imported = DumpDocument();
    ClearDocument();
    ASSERT_TRUE(OpenDocument(Path("sample.xml"))) << Join(Ui().BoxLog()).toStdString();
    const QStringList opened = DumpDocument();
    EXPECT_EQ(Join(StoredPart(opened)), Join(StoredPart(imported)));

    ASSERT_TRUE(SaveDocument(Path("again.xml")));
    EXPECT_EQ(sandbox.ReadFile(Path("again.xml")), sandbox.ReadFile(Path("sample.xml")));
    ClearDocument();
    ASSERT_TRUE(OpenDocument(Path("again.xml")));
    EXPECT_EQ(Join(DumpDocument()), Join(opened));
}

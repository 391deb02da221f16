#include <gtest/gtest.h>

#include <QFile>

#include "TransferTestSupport.h"

namespace {

using kvxtest::SandboxTest;

class VersionTest : public SandboxTest, public kvxtest::TestStation {
protected:
    TVLMain& Main() { return Controller(); }
};

class XmlHandleTest : public SandboxTest {
protected:
    QString Path(const QString& name) const { return sandbox.ProgramFolder() + name; }
    Tdm_XML& Module() { return module_; }

private:
    Tdm_XML module_;
};

} // namespace

TEST_F(VersionTest, CompareVersionsTable) {
    struct Case {
        QString first, second;
        qint64 result;
        QStringList boxes;
    };
    const Case cases[] = {
        {"1.3.4.2", "2.6.0.2", 1002996000, {}},
        {"2.6.0.2", "1.3.4.2", -1002996000, {}},
        {"1.3.4.2", " 1.3.4.2\t", 0, {}},
        {"1.3.4.2", "1-3-4-2", 0, {}},
        {"1.3.4.2", "1.3.4.1", -1, {}},
        // Versions of 3 and above do not fit into 32 bits; they still compare.
        {"1.3.4.2", "3.0.0.1", 1996995999, {}},
        {"2.6.0.2", "12.0.0.0", 9993999998, {}},
        {"1.2.3",
         "1.3.4.2",
         -1,
         {"Error/Ok: Fehler beim Vergleichen der Versionsnummern (VL-0060)!\nFalsches Format."}},
        {"1.3.4.2",
         "1.2.3",
         -1,
         {"Error/Ok: Fehler beim Vergleichen von 2 Versionsnummern (VL-0060)!\nFalsches Format."}},
        {"1.3.4.2", "1..2.3", -1, {"Error/Ok: Fehler beim Vergleichen von 2 Versionsnummern (VL-0059)!"}},
        {".1.2.3", "1.3.4.2", -1, {"Error/Ok: Fehler beim Vergleichen von 2 Versionsnummern (VL-0059)!"}},
        {"1.3.4.2", "1.3.4.2.5", -1, {"Error/Ok: Fehler beim Vergleichen von 2 Versionsnummern (VL-0059)!"}},
        {"1.3.4.2",
         "",
         -1,
         {"Error/Ok: Fehler beim Vergleichen von 2 Versionsnummern (VL-0060)!\nFalsches Format."}},
    };
    for (const Case& c : cases) {
        Ui().Clear();
        EXPECT_EQ(Main().CompareVersions(c.first, c.second), c.result)
            << c.first.toStdString() << " / " << c.second.toStdString();
        EXPECT_EQ(Ui().BoxLog(), c.boxes) << c.first.toStdString() << " / " << c.second.toStdString();
    }
}

TEST_F(VersionTest, CompareWithProgramVersion) {
    ASSERT_EQ(kvx::Environment::ProgramVersion(), "3.0.0.1");
    EXPECT_EQ(Main().CompareWithProgramVersion(" 3.0.0.1 "), 0);
    EXPECT_EQ(Main().CompareWithProgramVersion("2.6.0.2"), 3000000001 - 2006000002);
    EXPECT_EQ(Main().CompareWithProgramVersion("3.0.0.2"), -1);
    EXPECT_LT(Main().CompareWithProgramVersion("4.0.0.0"), 0);
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_EQ(Main().CompareWithProgramVersion("3.0"), -1);
    EXPECT_EQ(Main().CompareWithProgramVersion("3..0.1"), -1);
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({"Error/Ok: Fehler beim Vergleichen der Versionsnummern (VL-0060)!\nFalsches Format.",
                     "Error/Ok: Fehler beim Vergleichen der Versionsnummern (VL-0059)!"}));
}

TEST_F(XmlHandleTest, EmptyDocumentTextHasFourLines) {
    const QStringList lines = TVLXML_Handle::GetEmptyDocumentText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    EXPECT_EQ(lines[1], "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->");
    EXPECT_EQ(lines[2], "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xsi:noNamespaceSchemaLocation=\"wagenstand.xsd\">");
    EXPECT_EQ(lines[3], "</Header>");
    EXPECT_EQ(lines[4], "");
    kvx::XmlDocument doc;
    EXPECT_TRUE(doc.LoadBytes(TVLXML_Handle::GetEmptyDocumentText().toLatin1()));
}

TEST_F(XmlHandleTest, CheckSchemaCases) {
    Tdm_XML* module = &Module();
    EXPECT_FALSE(module->CheckSchema(Path("wagenstand.xsd")));
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({"Error/Ok: Es wurde keine passendes XML-Schema gefunden. wagenstand.xsd  "
                           "befindet nicht im richtigen Verzeichnis !"}));
    Ui().Clear();
    sandbox.WriteFile("broken.xsd", "<xs:schema><unclosed></xs:schema>");
    EXPECT_FALSE(module->CheckSchema(Path("broken.xsd")));
    sandbox.WriteFile("plain.xsd", "<schema><element name=\"a\"/></schema>");
    EXPECT_TRUE(module->CheckSchema(Path("plain.xsd"))) << "no comment needed";
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(XmlHandleTest, StructureNodeIsMadeOnce) {
    TVLXML_Handle handle(Module());
    ASSERT_TRUE(handle.CreateDocument(Module().xmldoc_ExportData, Path("x.xml"), sandbox.ProgramFolder()));
    const kvx::XmlNode first = handle.GetStructureNode(0);
    EXPECT_EQ(handle.GetStructureNode(0), first);
    EXPECT_EQ(first.Name(), "STRUCTUREDATEN_0");
    int count = 0;
    for (kvx::XmlNode child : Module().xmldoc_ExportData.Root().ChildElements())
        count += child.NameIs(u"STRUCTUREDATEN_0") ? 1 : 0;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(handle.GetStructureNode(3).Name(), "STRUCTUREDATEN_3");
    // An empty text gives an element without content.
    EXPECT_EQ(handle.AddTextNode(first, "Leer", QString()).Text(), "");
    EXPECT_FALSE(QFile::exists(Path("x.xml"))) << "nothing on disk before the save";
}

TEST_F(XmlHandleTest, OpeningAMissingFileSucceedsWithAnEmptyDocument) {
    TVLXML_Handle handle(Module());
    kvx::XmlDocument& doc = Module().xmldoc_ExportData;
    EXPECT_TRUE(handle.OpenDocument(doc, Path("none.xml")));
    EXPECT_TRUE(doc.Root().IsNull());
}

/*
 * Checks how the controller compares version numbers, and how TVLXML_Handle and Tdm_XML act around
 * a transfer file when a folder, file or schema is missing or nothing was written. Failures can
 * show in the return value, in a reason text and in the boxes that Ui() records. Boxes pile up
 * within a test until it clears them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TransferTestSupport.h"
#include "platform/XmlDocument.h"
#include "transfer/dm_XML.h"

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
        // Each case expects only its own boxes, so those of the case before must go.
        Ui().Clear();
        EXPECT_EQ(Main().CompareVersions(c.first, c.second), c.result)
            << c.first.toStdString() << " / " << c.second.toStdString();
        EXPECT_EQ(Ui().BoxLog(), c.boxes) << c.first.toStdString() << " / " << c.second.toStdString();
    }
}

TEST_F(VersionTest, CompareWithProgramVersion) {
    // The numbers below hold for this version alone, so the test stops here when it is raised.
    ASSERT_EQ(kvx::Environment::ProgramVersion(), "3.0.0.1");
    EXPECT_EQ(Main().CompareWithProgramVersion(" 3.0.0.1 "), 0);
    // Program version minus the given one, so an older text gives a positive number, here
    // 993999999.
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
    // The text ends with a line break, so the split gives four lines and an empty fifth piece.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    EXPECT_EQ(lines[1], "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->");
    EXPECT_EQ(lines[2], "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xsi:noNamespaceSchemaLocation=\"wagenstand.xsd\">");
    EXPECT_EQ(lines[3], "</Header>");
    EXPECT_EQ(lines[4], "");
    kvx::XmlDocument doc;
    // Latin-1 bytes match the encoding named in the first line.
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
    // Fails without a box, unlike the missing schema: the empty log at the end covers this call
    // too.
    EXPECT_FALSE(module->CheckSchema(Path("broken.xsd")));
    sandbox.WriteFile("plain.xsd", "<schema><element name=\"a\"/></schema>");
    EXPECT_TRUE(module->CheckSchema(Path("plain.xsd"))) << "no comment needed";
    EXPECT_TRUE(Ui().Boxes().empty());
}

// The steps around a read and a save touch no file of their own: a missing
// file passes the check before a read (the read then says it is missing),
// the step before a save makes the folder and leaves the file alone, and a
// save with nothing written for the file writes nothing and says so.
TEST_F(XmlHandleTest, TheStepsAroundAReadAndASaveWriteNoFile) {
    TVLXML_Handle handle;
    EXPECT_TRUE(handle.CheckFileToOpen(Path("none.xml")));
    EXPECT_EQ(handle.FailureReason, "");
    EXPECT_FALSE(QFile::exists(Path("none.xml")));

    // Two levels that do not exist yet, so the whole path has to be made.
    const QString folder = Path("neu/ordner/");
    ASSERT_TRUE(handle.CreateDocument(folder + "x.xml", folder)) << handle.FailureReason.toStdString();
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_FALSE(QFile::exists(folder + "x.xml")) << "nothing on disk before the save";

    struct Case {
        const char* name;
        QByteArray before; // empty: no file
    };
    const Case cases[] = {{"no file", QByteArray()}, {"a file of the user", "<Header>alt</Header>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of an earlier case must not count as written by this one.
        QFile::remove(folder + "x.xml");
        if (!c.before.isEmpty())
            sandbox.WriteFile("neu/ordner/x.xml", c.before);
        QString error;
        // Nothing was written into the handle, so the save must fail before it touches the target.
        EXPECT_FALSE(handle.SaveDocument(folder, folder + "x.xml", &error));
        EXPECT_EQ(error, QStringLiteral("Die Datei \"%1\" wurde nicht gespeichert: Es wurden keine Daten für "
                                        "sie geschrieben.")
                             .arg(folder + "x.xml"));
        if (c.before.isEmpty())
            EXPECT_FALSE(QFile::exists(folder + "x.xml"));
        else
            EXPECT_EQ(sandbox.ReadFile(folder + "x.xml"), c.before);
        // Also catches a temporary file left under another name.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files),
                  c.before.isEmpty() ? QStringList() : QStringList("x.xml"));
    }
}

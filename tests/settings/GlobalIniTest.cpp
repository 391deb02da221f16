/*
 * The tests read the support contact from an ini file below the temporary folder into members of
 * the settings singleton. SetUp() first loads valid settings, since OpenGlobalIni() is called on
 * the loaded object; a test then writes the file or leaves it out, calls the method and looks at
 * its result, the members and the boxes shown.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "SettingsTestSupport.h"

namespace {

class GlobalIniTest : public kvxtest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so the bodies use
        // Settings() without a null check.
        ASSERT_NE(Load(kvxtest::kColourType), nullptr);
    }
    QString GlobalPath() const {
        return sandbox.TempFolder() + QStringLiteral("VOD_TMP/Global/VODGlobal.ini");
    }
    // The folder is created first, as writing the bytes needs it. The text is encoded as
    // Windows-1252, which matters for the umlaut in the subject.
    void WriteGlobal(const QString& text) const {
        QDir().mkpath(sandbox.TempFolder() + QStringLiteral("VOD_TMP/Global"));
        kvx::TextFile::WriteBytes(GlobalPath(), kvx::TextCodec::EncodeWindows1252(text));
    }
    VLConfigurationData* Settings() const { return VLConfigurationData::Instance(); }
};

} // namespace

TEST_F(GlobalIniTest, AMissingFileShowsTheBox) {
    EXPECT_FALSE(Settings()->OpenGlobalIni());
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Konfigurationsdatei [VODGlobal.ini ] wurde nicht "
                                          "gefunden!\nApplikation wird beendet!"}));
}

TEST_F(GlobalIniTest, TheSupportContactIsReadOncePerRun) {
    WriteGlobal("[SUPPORT]\r\n"
                "mail=support@example.org\r\n"
                "subject=Korvanex-Unterstützung\r\n"
                "supporter=Team Aushang\r\n"
                "department=Fahrgastinformation\r\n"
                "telext=+49 30 1234567\r\n"
                "telintern=9-1234\r\n"
                "telmobile=+49 170 1234567\r\n"
                "fax=+49 30 1234568\r\n");
    VLConfigurationData* s = Settings();
    EXPECT_TRUE(s->OpenGlobalIni());
    EXPECT_EQ(
        QStringList({s->mail, s->subject, s->supporter, s->department, s->telext, s->telintern, s->telmobile,
                     s->fax}),
        QStringList({"support@example.org", "Korvanex-Unterstützung", "Team Aushang", "Fahrgastinformation",
                     "+49 30 1234567", "9-1234", "+49 170 1234567", "+49 30 1234568"}));
    // A second call does not read again, even when the file is gone.
    QFile::remove(GlobalPath());
    // Clearing the member makes a second read visible: mail would be filled again if the file were
    // read, and the call would fail if it were looked for.
    s->mail.clear();
    EXPECT_TRUE(s->OpenGlobalIni());
    EXPECT_TRUE(s->mail.isEmpty());
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(GlobalIniTest, AFileWithoutSupportLoadsEmpty) {
    // The key exists here, but in another section, and must not be taken for the support address.
    WriteGlobal("[ANDERES]\r\nmail=x\r\n");
    VLConfigurationData* s = Settings();
    EXPECT_TRUE(s->OpenGlobalIni());
    EXPECT_TRUE(s->mail.isEmpty());
    EXPECT_TRUE(s->fax.isEmpty());
}

TEST_F(GlobalIniTest, TheTemporaryFolderMayEndInADelimiterOrNot) {
    WriteGlobal("[SUPPORT]\r\nmail=a@b\r\n");
    // Without the delimiter, the folder is found the same way.
    kvx::Environment::SetTempFolder(sandbox.TempFolder().chopped(1));
    EXPECT_TRUE(Settings()->OpenGlobalIni());
    EXPECT_EQ(Settings()->mail, QStringLiteral("a@b"));
}

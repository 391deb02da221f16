/*
 * The tests run the controller against a settings file in a sandboxed program folder and check
 * what it returns, shows in message boxes, logs and writes back. A test that needs settings calls
 * WriteIni before its first Controller(), because the settings are expected to be loaded by the
 * time that call returns. Expected failures show up in Ui() or the error log, so an empty box list
 * is part of the result in most tests. The last tests need the file only as a quiet background for
 * version and text width checks.
 */
#include <gtest/gtest.h>

#include <QFont>

#include "GridTestSupport.h"
#include "platform/IniFile.h"
#include "platform/TextFont.h"
#include "settings/VLErrorManagement.h"

namespace {

class ControllerTest : public kvxtest::SandboxTest, public kvxtest::TestStation {
protected:
    QString IniPath() const { return sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"); }
    void WriteIni(const QByteArray& text) const { sandbox.WriteFile(QStringLiteral("Lumetra.ini"), text); }
    QString IniText() const { return QString::fromLatin1(sandbox.ReadFile(IniPath())); }
};

} // namespace

TEST_F(ControllerTest, CreationReadsNoMessageFromItsOwnSettingsAccess) {
    WriteIni("[DEROREVA]\r\nno_message=1\r\n");
    TVLMain* c = &Controller();
    ASSERT_TRUE(c->IniFile);
    EXPECT_TRUE(c->no_message);
    ASSERT_TRUE(c->ClipboardTrain);
    EXPECT_TRUE(c->ClipboardTrain->Waggons.empty());
    EXPECT_FALSE(c->CellTextTrain);
    EXPECT_EQ(c->CellTextKind, 0);
    EXPECT_EQ(c->FixedRows, 0);
    EXPECT_EQ(c->FixedCols, 0);
    EXPECT_TRUE(c->VersionText.isEmpty());
    EXPECT_TRUE(Ui().Boxes().empty());
}

// No WriteIni call here, so IniFile stays null. The operations must then fail through their return
// values instead of using the null pointer.
TEST_F(ControllerTest, WithoutASettingsFileTheControllerStaysUsable) {
    TVLMain* c = &Controller();
    EXPECT_FALSE(c->IniFile);
    EXPECT_FALSE(c->no_message);
    EXPECT_TRUE(Ui().Boxes().empty()); // the settings object reports the missing file
    // Every settings operation fails in its own words, with the cause; the
    // look-up that fails quietly keeps its cause in the error log.
    QStringList list;
    EXPECT_FALSE(c->ReadTrainTypeList(list));
    EXPECT_FALSE(c->WriteTrainTypePriority("X", "5"));
    EXPECT_TRUE(c->ReadTrainTypeLongName("X").isEmpty());
    // Both boxes are expected to end in this same cause, after a first line that names the failed
    // operation.
    const QString cause = QStringLiteral("\n\nDie Einstellungsdatei \"Lumetra.ini\" ist nicht geöffnet.");
    EXPECT_EQ(Ui().BoxTexts(), QStringList({"Fehler beim Einlesen der Zuggattungen !" + cause,
                                            "Fehler beim Schreiben der Priorität !" + cause}));
    ASSERT_NE(VLErrorManagement::Instance(), nullptr);
    const QStringList log = VLErrorManagement::Instance()->Lines();
    EXPECT_TRUE(log.contains(QStringLiteral("Method:@TVLMain::ReadTrainTypeLongName")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("_Message:@Die Einstellungsdatei \"Lumetra.ini\" ist nicht geöffnet.")));
}

// A category is spread over three sections: priority, long name and colour, the last with its key
// prefixed by CMYK_TRAINTYPE_. Writing and deleting have to cover all three.
TEST_F(ControllerTest, TrainCategoriesAreWrittenListedAndDeletedInTheSettingsFile) {
    WriteIni(
        "[SYMBOLS_TRAINTYPES]\r\nICE=1\r\nIC=2\r\n[TRAINTYPES]\r\nICE=Intercity-Express\r\nNUR=Nur lang\r\n"
        "[CMYK_RGB_COLORS]\r\nColorType=CMYK\r\nCMYK_TRAINTYPE_ICE=0-100-100-0\r\n");
    TVLMain* c = &Controller();
    ASSERT_TRUE(c->WriteTrainTypePriority("X", "5"));
    ASSERT_TRUE(c->WriteTrainTypeLongName("X", "Beispiel"));
    ASSERT_TRUE(c->WriteTrainTypeCmyk("X", "0-60-100-0"));
    // A second reader on the same path sees only what has reached the disk, so this proves that
    // the writes are not just held in the controller.
    kvx::IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("SYMBOLS_TRAINTYPES", "X"), QStringLiteral("5"));
    EXPECT_EQ(ini.ReadString("TRAINTYPES", "X"), QStringLiteral("Beispiel"));
    EXPECT_EQ(ini.ReadString("CMYK_RGB_COLORS", "CMYK_TRAINTYPE_X"), QStringLiteral("0-60-100-0"));
    EXPECT_EQ(c->ReadTrainTypePriority("X"), QStringLiteral("5"));
    // The file holds "ICE" and the query is "ice": keys are found regardless of case.
    EXPECT_EQ(c->ReadTrainTypeLongName("ice"), QStringLiteral("Intercity-Express"));
    EXPECT_TRUE(c->ReadTrainTypePriority("NUR").isEmpty());

    // Only the keys of SYMBOLS_TRAINTYPES make the list.
    QStringList list;
    ASSERT_TRUE(c->ReadTrainTypeList(list));
    EXPECT_EQ(list, QStringList({"ICE", "IC", "X"}));

    // The raw text is compared, not the parsed values, so the deletion must leave the order, the
    // line ends and the foreign keys untouched. Only the three lines of X may go.
    const QString before = IniText();
    ASSERT_TRUE(c->DeleteTrainType("X"));
    QString expected = before;
    expected.remove(QStringLiteral("X=5\r\n"))
        .remove(QStringLiteral("X=Beispiel\r\n"))
        .remove(QStringLiteral("CMYK_TRAINTYPE_X=0-60-100-0\r\n"));
    EXPECT_EQ(IniText(), expected);
    // Deleting an unknown category counts as success and shows no box.
    EXPECT_TRUE(c->DeleteTrainType("nicht da"));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ControllerTest, TheProgramVersionIsRead) {
    WriteIni("[DEROREVA]\r\n");
    TVLMain* c = &Controller();
    int major = 0, minor = 0, release = 0, build = 0;
    ASSERT_TRUE(c->ReadProgramVersion(major, minor, release, build));
    EXPECT_EQ(c->VersionText, kvx::Environment::ProgramVersion());
    // The four numbers, joined by dots, must give the same text that the call stored in
    // VersionText.
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build), c->VersionText);
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(ControllerTest, TextWidthMeasuresAsTheGridDraws) {
    WriteIni("[DEROREVA]\r\n");
    TVLMain* c = &Controller();
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    const int narrow = c->TextWidth(arial, QStringLiteral("iii"));
    const int wide = c->TextWidth(arial, QStringLiteral("WWW"));
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(c->TextWidth(arial, QString()), 0);
    kvx::TextFont font;
    font.family = QStringLiteral("Arial");
    font.pointSize = 10;
    // The overload for the program's own font type must agree with the QFont one at 10 points.
    // Doubling the size then proves that pointSize is really used.
    EXPECT_EQ(c->TextWidth(font, QStringLiteral("WWW")), wide);
    font.pointSize = 20;
    EXPECT_GT(c->TextWidth(font, QStringLiteral("WWW")), wide);
}

/*
 * Checks how the settings object reads "Lumetra.ini", reports trouble and writes changes back. The
 * tests write a settings file into the sandbox, have VLConfigurationData::Instance() build the
 * object from it, and then compare fields, message boxes, file bytes and error log lines. The
 * object is shared and read once, so a test that needs a second reading calls
 * sandbox.RenewSettings() first; that call also releases the old object, which is the moment
 * changed folders go to the file. PathsValid and LastError() belong to the class, not the object,
 * and can be asked even when Instance() gave null. The tests at the end run under several locales
 * and under injected file faults.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <clocale>
#include <functional>
#include <string>

#include "SettingsTestSupport.h"
#include "common/FaultSweep.h"
#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

using kvxtest::RequiredFolders;

namespace {

// Gives these tests a suite name of their own; the sandbox, Load() and the log helpers come from
// the base fixture.
class SettingsObjectTest : public kvxtest::SettingsTest {};

} // namespace

// A failed construction leaves no object behind. That is why the second Instance() call, without
// RenewSettings() in between, can succeed as soon as the file exists.
TEST_F(SettingsObjectTest, AMissingFileShowsTheBoxAndGivesNull) {
    EXPECT_EQ(VLConfigurationData::Instance(), nullptr);
    // A box log entry holds the kind of box, its buttons and then the text. The blank before the
    // closing bracket belongs to the expected text.
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Konfigurationsdatei [Lumetra.ini ] wurde nicht "
                                          "gefunden!\nApplikation wird beendet!"}));
    EXPECT_FALSE(VLConfigurationData::PathsValid);
    // The next call tries again.
    WriteIni(RequiredFolders(sandbox.ProgramFolder()));
    EXPECT_NE(VLConfigurationData::Instance(), nullptr);
}

// The file is overwritten with 99 while the object lives. The same pointer and the old 26.4 show
// that Instance() did not look at the file again.
TEST_F(SettingsObjectTest, TheFileIsReadOnceForTheRun) {
    VLConfigurationData* first =
        Load(RequiredFolders(sandbox.ProgramFolder()) + "[REPORTSETTINGS]\nSIZE_Wagon_Long_WIDTH=26,4\n");
    ASSERT_NE(first, nullptr);
    WriteIni("[REPORTSETTINGS]\nSIZE_Wagon_Long_WIDTH=99\n");
    VLConfigurationData* second = VLConfigurationData::Instance();
    EXPECT_EQ(first, second);
    EXPECT_DOUBLE_EQ(second->SIZE_Wagon_Long_WIDTH, 26.4);
    // A new settings object reads the file as it is now.
    sandbox.RenewSettings();
    EXPECT_DOUBLE_EQ(VLConfigurationData::Instance()->SIZE_Wagon_Long_WIDTH, 99);
}

// The check asks whether the five values hold text, not whether the folders exist. A failed check
// still gives an object, so callers have to look at PathsValid as well as at the pointer.
TEST_F(SettingsObjectTest, PathCheckNeedsTheFiveRequiredValues) {
    struct Case {
        const char* name;
        QString preference;
        bool valid;
    };
    const QString p = sandbox.ProgramFolder();
    // arg() replaces all the %1 marks at once. The program folder already ends in a delimiter, so
    // "%1Import" becomes a folder below it and DSpath is the program folder itself.
    const QString others =
        QStringLiteral("Importpath=%1Import\nExportpath=%1Export\nRawdatapath=%1Roh\nDSpath=%1\n").arg(p);
    const Case cases[] = {
        {"all five set", others + "Picturepath=" + p + "Bilder\n", true},
        {"folders need not exist",
         "Importpath=/nirgends/a\nExportpath=/nirgends/b\nRawdatapath=/nirgends/c\n"
         "DSpath=/nirgends/d\nPicturepath=/nirgends/e\n",
         true},
        {"Picturepath missing", others, false},
        {"Picturepath blank", others + "Picturepath=   \n", false},
        {"only other keys", "Updatepath=x\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the renewal, Load() would return the object of the previous case and PathsValid
        // would keep that case's result.
        sandbox.RenewSettings();
        ASSERT_NE(Load("[PREFERENCE]\n" + c.preference), nullptr);
        EXPECT_EQ(VLConfigurationData::PathsValid, c.valid);
    }
}

// Folder values get "/" for "\" and one delimiter at the end, which is not doubled when it is
// already there: "/daten/roh" gains one, "/daten/ds/" stays. Updatepath and PostScriptPath name
// files, so they gain no delimiter, and the latter keeps its backslashes.
TEST_F(SettingsObjectTest, FoldersEndInADelimiterAndTextsStayAsRead) {
    VLConfigurationData* s = Load("[PREFERENCE]\n"
                                  "Rawdatapath=/daten/roh\n"
                                  "DSpath=/daten/ds/\n"
                                  "Picturepath=C:\\Bilder\\Banner\n"
                                  "RodedorIzavOutputPath=\n"
                                  "Updatepath=/update/Korvanex.inf\n"
                                  "[EPS]\n"
                                  "PostScriptPath=C:\\Druck\\poster.ps\n"
                                  "LibraryPath=/bibliothek\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Rawdatapath, QStringLiteral("/daten/roh/"));
    EXPECT_EQ(s->DSpath, QStringLiteral("/daten/ds/"));
    EXPECT_EQ(s->Picturepath, QStringLiteral("C:/Bilder/Banner/"));
    // An empty folder is a lone delimiter, as the file's readers expect.
    EXPECT_EQ(s->RodedorIzavOutputPath, QStringLiteral("/"));
    // PDFOutPath is not in the file at all and ends up like the empty RodedorIzavOutputPath: a
    // missing folder key and an empty one give the same value.
    EXPECT_EQ(s->PDFOutPath, QStringLiteral("/"));
    EXPECT_EQ(s->LibraryPath, QStringLiteral("/bibliothek/"));
    EXPECT_EQ(s->Updatepath, QStringLiteral("/update/Korvanex.inf"));
    EXPECT_EQ(s->PostScriptPath, QStringLiteral("C:\\Druck\\poster.ps"));
}

// The file exists but is empty, so the object is built from defaults alone, and PathsValid is
// false because the required folders are missing. USERNAME is set because the default printer name
// contains it.
TEST_F(SettingsObjectTest, AnEmptyFileGivesTheDefaults) {
    const QByteArray user = qgetenv("USERNAME");
    qputenv("USERNAME", "tester");
    VLConfigurationData* s = Load(QString());
    // The variable is restored before the first assertion, since a failing ASSERT leaves the test
    // at once and would pass "tester" on to later tests. A null array means the variable was not
    // set before, so it is removed instead of being set to an empty text.
    if (user.isNull())
        qunsetenv("USERNAME");
    else
        qputenv("USERNAME", user);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(VLConfigurationData::PathsValid);
    EXPECT_EQ(s->PostScriptPrinterName, QStringLiteral("VODPrinterPS_tester"));
    EXPECT_EQ(s->MaxTrainsPerPrint, 40);
    EXPECT_EQ(s->DYN_LABEL_COUNT, 20);
    EXPECT_EQ(s->PDFOUT, QStringLiteral("0"));
    EXPECT_EQ(s->EPS_TOP, 0.0);
    EXPECT_EQ(s->EPS_SCALE2, 0.0);
    int reals = 0;
#define KVX_LAYOUT_REAL(name, def)                                                                           \
    ++reals;                                                                                                 \
    EXPECT_EQ(s->name, QStringLiteral(def) == u"0" ? 0.0 : QStringLiteral(def).toDouble()) << #name;
// Scaled and integer keys are expected to be 0 here, whatever default stands in the table; only
// real and text keys are compared with theirs.
#define KVX_LAYOUT_SCALED(name, def) EXPECT_EQ(s->name, 0.0) << #name;
#define KVX_LAYOUT_TEXT(name, def) EXPECT_EQ(s->name, QStringLiteral(def)) << #name;
#define KVX_LAYOUT_INT(name, def) EXPECT_EQ(s->name, 0) << #name;
#include "settings/LayoutKeys.def"
#undef KVX_LAYOUT_REAL
#undef KVX_LAYOUT_SCALED
#undef KVX_LAYOUT_TEXT
#undef KVX_LAYOUT_INT
    // Only KVX_LAYOUT_REAL raises the counter, so this expects 283 such lines. Adding or removing
    // a real key in the table means adapting this number.
    EXPECT_EQ(reals, 292 - 4 - 4 - 1);
    EXPECT_EQ(s->COLUMN_QUANTITY_TRAINTYPE, 7.0);
    EXPECT_EQ(s->COLUMN_QUANTITY_WAGGONTYPE, 8.0);
    EXPECT_EQ(s->COLUMN_QUANTITY_SYMBOLTYPE, 8.0);
    EXPECT_EQ(s->SIZE_Wagon_Long_WIDTH_Text, QStringLiteral("26,4 m"));
    EXPECT_EQ(s->SIZE_Wagon_Short_WIDTH_1_Text, QStringLiteral("9,4 m"));
    EXPECT_TRUE(s->TrainTypes.empty());
    EXPECT_EQ(s->PictoPrios.size(), 27u);
}

// The user name is appended to a configured printer name too, not only to the default one, so
// "KVX-Drucker" becomes "KVX-Drucker_" and the name.
TEST_F(SettingsObjectTest, ThePrinterNameCarriesTheUserName) {
    VLConfigurationData* s = Load("[EPS]\nPostScriptPrinterName=KVX-Drucker\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->PostScriptPrinterName, QStringLiteral("KVX-Drucker_") + kvx::Environment::UserName());
}

// Smaller values are raised to 20 and larger ones kept. Hexadecimal is understood: 0x30 is 3 * 16
// = 48. Unreadable or empty text falls back to 20 here instead of ending the construction, unlike
// the integers in the next test.
TEST_F(SettingsObjectTest, DynLabelCountIsAtLeastTwenty) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"5", 20}, {"20", 20}, {"35", 35}, {"0x30", 48}, {"viele", 20}, {"", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        sandbox.RenewSettings();
        VLConfigurationData* s = Load(QStringLiteral("[REPORTSETTINGS]\nDYN_LABEL_COUNT=%1\n").arg(c.value));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->DYN_LABEL_COUNT, c.expected);
    }
}

// An unparsable number used to end the start-up behind the general "Pfadangaben"
// message without saying which value was wrong; the object now tells.
TEST_F(SettingsObjectTest, AnUnparsableNumberFailsAndNamesKeyAndValue) {
    // A key that is present but empty is an error, whereas a missing key takes its default. Reals
    // accept a comma but no trailing characters, and integers refuse "1,5"; the message says
    // "Zahl" or "ganze Zahl" accordingly. The last case shows a key built from the category: ICE
    // in [TRAINTYPES] leads to ICE_SIZE_LONG_WIDTH. ColorType is set in the later cases because
    // unreadable colours would show boxes, and the loop expects none.
    const struct {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"layout real", "[REPORTSETTINGS]\nSIZE_Wagon_Long_WIDTH=26.4x\n",
         "Der Wert \"26.4x\" des Schlüssels [REPORTSETTINGS] SIZE_Wagon_Long_WIDTH ist keine gültige Zahl."},
        {"empty real", "[REPORTSETTINGS]\nICON_WIDTH=\n",
         "Der Wert \"\" des Schlüssels [REPORTSETTINGS] ICON_WIDTH ist keine gültige Zahl."},
        {"layout integer", "[REPORTSETTINGS]\nSIZE_Wagon_Long_WIDTH_XML=1,5\n",
         "Der Wert \"1,5\" des Schlüssels [REPORTSETTINGS] SIZE_Wagon_Long_WIDTH_XML ist keine gültige ganze "
         "Zahl."},
        {"trains per print", "[MAXTRAINS]\nMaxTrainsPerPrint=vierzig\n",
         "Der Wert \"vierzig\" des Schlüssels [MAXTRAINS] MaxTrainsPerPrint ist keine gültige ganze Zahl."},
        {"EPS measure", "[EPS]\nEPS_SCALE1=100%\n",
         "Der Wert \"100%\" des Schlüssels [EPS] EPS_SCALE1 ist keine gültige Zahl."},
        {"pictogram value", "[CMYK_RGB_COLORS]\nColorType=CMYK\n[SYMBOLS]\np=erster\n",
         "Der Wert \"erster\" des Schlüssels [SYMBOLS] p ist keine gültige ganze Zahl."},
        {"category width",
         "[CMYK_RGB_COLORS]\nColorType=CMYK\n[TRAINTYPES]\nICE=InterCityExpress\n"
         "[AlternateTrainDisplay]\nICE_SIZE_LONG_WIDTH=breit\n",
         "Der Wert \"breit\" des Schlüssels [AlternateTrainDisplay] ICE_SIZE_LONG_WIDTH ist keine gültige "
         "Zahl."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Clear();
        // Set by hand, so that a failed construction which cleared the flag would be noticed
        // below.
        VLConfigurationData::PathsValid = true;
        // No RenewSettings() is needed in this loop: the failed construction leaves no object, so
        // the next Load() reads the new file.
        EXPECT_EQ(Load(RequiredFolders(sandbox.ProgramFolder()) + QString::fromUtf8(c.text)), nullptr);
        EXPECT_EQ(VLConfigurationData::LastError(), QString::fromUtf8(c.message));
        // The construction ends without a box of its own and leaves the flag alone.
        EXPECT_TRUE(Ui().Boxes().empty());
        EXPECT_TRUE(VLConfigurationData::PathsValid);
    }
    // Mended, the next call builds the object and forgets the message.
    ASSERT_NE(Load(RequiredFolders(sandbox.ProgramFolder())), nullptr);
    EXPECT_TRUE(VLConfigurationData::LastError().isEmpty());
}

// Loading creates missing folders over several levels, and "x\y" is turned into "x/y" before that.
// The colour type keeps colour boxes out of the box log, which has to stay empty.
TEST_F(SettingsObjectTest, ImportAndExportFoldersAreCreated) {
    const QString p = sandbox.ProgramFolder();
    VLConfigurationData* s =
        Load(kvxtest::kColourType +
             QStringLiteral("[PREFERENCE]\nImportpath=%1a/b/c\nExportpath=%1x\\y\n").arg(p));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(QFileInfo(p + "a/b/c").isDir());
    EXPECT_TRUE(QFileInfo(p + "x/y").isDir());
    EXPECT_TRUE(Ui().Boxes().empty());
}

// "Lumetra.ini" saved by an editor as UTF-8 without a byte-order mark: its
// folders are the ones it names, umlauts and all, and a folder written back
// goes into the file as UTF-8 too.
TEST_F(SettingsObjectTest, ASettingsFileInUtf8NamesItsFoldersWithTheirUmlauts) {
    const QString p = sandbox.ProgramFolder();
    // Only the import folder is exchanged, because the search text includes the line end after
    // "Import". The text is written as raw bytes further down, since WriteIni() would encode it as
    // Windows-1252.
    const QString text =
        kvxtest::kColourType +
        RequiredFolders(p).replace(p + QStringLiteral("Import\n"), p + QStringLiteral("Überläufer-ü/\n"));
    kvx::TextFile::WriteBytes(IniPath(), text.toUtf8());
    VLConfigurationData* s = VLConfigurationData::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Importpath, p + QStringLiteral("Überläufer-ü/"));
    EXPECT_TRUE(QFileInfo(s->Importpath).isDir());
    const QStringList folders = QDir(p).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // "Ü" is the bytes C3 9C in UTF-8. Read as Windows-1252, C3 becomes "Ã", so that letter in a
    // folder name gives a misreading away.
    EXPECT_FALSE(folders.join(u'|').contains(u'Ã'))
        << "no folder of a misread name: " << folders.join(u'|').toStdString();
    EXPECT_TRUE(Ui().Boxes().empty());

    // The setter only changes the object and marks it Dirty; the renewal on the next line releases
    // it and so writes the file.
    s->SetExportPath(Folder(QStringLiteral("Grüße")));
    sandbox.RenewSettings();
    const QByteArray bytes = IniBytes();
    // The write-back adds no byte-order mark, and the bytes expected below end in a bare line
    // feed, as the file was written, not in CR LF.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains((QStringLiteral("Exportpath=%1Grüße/\n").arg(p)).toUtf8()))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains((QStringLiteral("Importpath=%1Überläufer-ü/\n").arg(p)).toUtf8()));
}

// A plain file called "datei" stands where a parent folder would be needed, so creating the
// folders must fail. The object is built all the same, with one warning per folder, import first.
TEST_F(SettingsObjectTest, AFolderThatCannotBeCreatedGivesItsWarning) {
    const QString p = sandbox.ProgramFolder();
    sandbox.WriteFile("datei", "kein Ordner");
    VLConfigurationData* s =
        Load(kvxtest::kColourType +
             QStringLiteral("[PREFERENCE]\nImportpath=%1datei/import\nExportpath=%1datei/export\n").arg(p));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Warning/Ok: Import - Pfad konnte nicht angelegt werden!",
                                          "Warning/Ok: Export - Pfad konnte nicht angelegt werden!"}));
    // The folder stays in the object although it could not be created.
    EXPECT_EQ(s->Importpath, p + "datei/import/");
}

// The table pairs each setter with the member it changes, so one loop holds all five to the same
// rule: a folder that does not exist, or a null text, changes neither the value nor Dirty.
TEST_F(SettingsObjectTest, FolderSettersStoreExistingFoldersOnly) {
    using Setter = void (VLConfigurationData::*)(const QString&);
    const struct {
        const char* name;
        Setter set;
        QString VLConfigurationData::*member;
    } setters[] = {
        {"import", &VLConfigurationData::SetImportPath, &VLConfigurationData::Importpath},
        {"export", &VLConfigurationData::SetExportPath, &VLConfigurationData::Exportpath},
        {"raw data", &VLConfigurationData::SetRawDataPath, &VLConfigurationData::Rawdatapath},
        {"pictures", &VLConfigurationData::SetPicturePath, &VLConfigurationData::Picturepath},
        {"PDF", &VLConfigurationData::SetPDFOutPath, &VLConfigurationData::PDFOutPath},
    };
    const QString existing = Folder("Neu");
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.name);
        // A fresh object per round, so that neither the value nor the flag left by the previous
        // setter can hide a mistake.
        sandbox.RenewSettings();
        VLConfigurationData* s = Load("[PREFERENCE]\n");
        ASSERT_NE(s, nullptr);
        const QString before = s->*setter.member;
        (s->*setter.set)(sandbox.ProgramFolder() + "fehlt");
        (s->*setter.set)(QString());
        EXPECT_EQ(s->*setter.member, before);
        EXPECT_FALSE(s->Dirty);
        // Blanks around it, no delimiter at the end.
        (s->*setter.set)("  " + existing.chopped(1) + "  ");
        EXPECT_EQ(s->*setter.member, existing);
        EXPECT_TRUE(s->Dirty);
        s->Dirty = false; // nothing to write back for this round
    }
}

// CheckFolder() returns the folder trimmed and with its closing delimiter, or an empty text when
// it does not exist. It needs no object, so no settings file is written here.
TEST_F(SettingsObjectTest, CheckFolder) {
    const QString existing = Folder("Da");
    EXPECT_EQ(VLConfigurationData::CheckFolder(existing), existing);
    EXPECT_EQ(VLConfigurationData::CheckFolder(" " + existing.chopped(1)), existing);
    // The form that Paths::ToStored() produces is understood too and leads back to the same
    // folder.
    EXPECT_EQ(VLConfigurationData::CheckFolder(kvx::Paths::ToStored(existing.chopped(1))), existing);
    EXPECT_EQ(VLConfigurationData::CheckFolder(existing + "fehlt"), QString());
    // The empty text is the root folder, which exists.
    EXPECT_EQ(VLConfigurationData::CheckFolder(QString()), QStringLiteral("/"));
}

// One changed folder is enough to write the folders back. Rawdatapath shows it: the file had
// "Rohdaten" without a delimiter, and the object's form with "/" replaces it. The PDFPath key of
// [EPS] must not be touched by the new PDFOutPath.
TEST_F(SettingsObjectTest, ChangedFoldersAreWrittenBackAtRelease) {
    const QString p = sandbox.ProgramFolder();
    VLConfigurationData* s = Load(RequiredFolders(p) + "[EPS]\nPDFPath=/pdf/out.pdf\n");
    ASSERT_NE(s, nullptr);
    const QString imports = Folder("Uebertragen");
    const QString pdfs = Folder("PDF");
    s->SetImportPath(imports);
    s->SetPDFOutPath(pdfs);
    sandbox.RenewSettings();

    // A separate IniFile reads what is on disk, independent of the settings object.
    kvx::IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("PREFERENCE", "Importpath"), imports);
    EXPECT_EQ(ini.ReadString("PREFERENCE", "PDFOutPath"), pdfs);
    // The others go back as the object held them.
    EXPECT_EQ(ini.ReadString("PREFERENCE", "Rawdatapath"), p + "Rohdaten/");
    EXPECT_EQ(ini.ReadString("EPS", "PDFPath"), QStringLiteral("/pdf/out.pdf"));
    EXPECT_TRUE(LogFiles().isEmpty());
}

// RequiredFolders() writes some folders without a closing delimiter, which the object adds when
// reading. A write-back would therefore change the bytes, so equal bytes prove that none took
// place.
TEST_F(SettingsObjectTest, NoFolderChangeWritesNothing) {
    ASSERT_NE(Load(RequiredFolders(sandbox.ProgramFolder())), nullptr);
    const QByteArray before = IniBytes();
    sandbox.RenewSettings();
    EXPECT_EQ(IniBytes(), before);
}

// The failure is logged, not thrown to the caller, and Dirty stays set so that the release tries
// again.
TEST_F(SettingsObjectTest, AFailedWriteBackIsLoggedAndStaysPending) {
    VLConfigurationData* s = Load(RequiredFolders(sandbox.ProgramFolder()));
    ASSERT_NE(s, nullptr);
    s->SetImportPath(Folder("Neu"));
    // Someone put a folder where the settings file was: it can be written no more.
    QFile::remove(IniPath());
    QDir().mkpath(IniPath());
    s->writeDataToIni();
    EXPECT_TRUE(s->Dirty);
    const QStringList log = LogLines();
    // The entries looked at are 5 to 7, so the log needs at least eight lines. A failing ASSERT
    // stops here instead of indexing past the end.
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log[5], QStringLiteral("Class:@VLConfigurationData"));
    EXPECT_EQ(log[6], QStringLiteral("Method:@VLConfigurationData::writeDataToIni"));
    EXPECT_EQ(log[7], QStringLiteral("Exception Class:@IniFileError"));
    // When the object goes it tries once more and ignores the failure.
    sandbox.RenewSettings();
    // One entry comes from the direct call and one from the release. LogLines() gives nothing when
    // there are several logs, so both must be in the same file.
    EXPECT_EQ(LogLines().filter("Method:@").size(), 2);
}

// WriteInteger() reaches the file at once, without waiting for the release as folder changes do.
TEST_F(SettingsObjectTest, WriteIntegerIntoAnExistingSection) {
    VLConfigurationData* s = Load("[REPORTSETTINGS]\nDYN_LABEL_COUNT=20\nICON_WIDTH=4,4\n");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->WriteInteger("REPORTSETTINGS", "DYN_LABEL_COUNT", 40));
    EXPECT_EQ(kvx::IniFile(IniPath()).ReadString("REPORTSETTINGS", "DYN_LABEL_COUNT"), QStringLiteral("40"));
    EXPECT_TRUE(LogFiles().isEmpty());
}

// A missing section is not created: the call returns false, the file keeps its bytes and the
// reason goes into the log.
TEST_F(SettingsObjectTest, WriteIntegerIntoAMissingSectionIsLogged) {
    VLConfigurationData* s = Load("[PREFERENCE]\nImportpath=\n");
    ASSERT_NE(s, nullptr);
    const QByteArray before = IniBytes();
    EXPECT_FALSE(s->WriteInteger("REPORTSETTINGS", "DYN_LABEL_COUNT", 40));
    EXPECT_EQ(IniBytes(), before);
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 10);
    // Five lines precede the entry, so mid(5, 4) takes class, method, exception class and message.
    // The tenth line ends in a source line number, so only its beginning is compared.
    EXPECT_EQ(
        log.mid(5, 4),
        QStringList({"Class:@VLConfigurationData", "Method:@VLConfigurationData::WriteInteger",
                     "Exception Class:@Exception", "_Message:@Section existiert nicht [REPORTSETTINGS]"}));
    EXPECT_TRUE(
        log[9].startsWith(QStringLiteral("_Additional Message:@unit: Code\\ClassConfiguration line: ")));
}

// The value is multiplied by the mean of both resolutions and divided by 96. With 96 and 144 dpi
// the mean is 120, so 96 gives 120; with 120 dpi on both axes, 40 gives 40 * 120 / 96 = 50.
TEST_F(SettingsObjectTest, ScaleToScreenUsesTheMeanResolution) {
    const struct {
        double x, dpiX, dpiY, expected;
    } cases[] = {
        {96, 96, 96, 96}, {96, 120, 120, 120}, {96, 96, 144, 120}, {40, 120, 120, 50}, {0, 120, 120, 0}};
    for (const auto& c : cases) {
        kvx::Environment::SetScreenDpi(c.dpiX, c.dpiY);
        EXPECT_DOUBLE_EQ(VLConfigurationData::ScaleToScreen(c.x), c.expected);
    }
}

// The resolution must be set before Load(), because scaling happens while reading: 40 becomes 50
// at 120 dpi. WAGGON_LEGENDE_WIDTH has the same text and stays 40, as it is not a scaled key.
TEST_F(SettingsObjectTest, LanguageWidthIsScaledWhenRead) {
    kvx::Environment::SetScreenDpi(120, 120);
    VLConfigurationData* s = Load("[REPORTSETTINGS]\nLANGUAGE_WIDTH=40\nWAGGON_LEGENDE_WIDTH=40\n");
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->LANGUAGE_WIDTH, 50);
    EXPECT_DOUBLE_EQ(s->WAGGON_LEGENDE_WIDTH, 40);
}

// --- under several system locales ---------------------------------------------

namespace {

// Runs a test under the C locale, a German one and an English one: the
// program's number and date formats must not follow the system.
class SettingsUnderLocale : public kvxtest::SettingsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Qt's default locale and that of the C library are separate settings, so both are saved and
    // both are switched.
    void SetUp() override {
        SettingsTest::SetUp();
        oldQLocale_ = QLocale();
        // Called with a null pointer, setlocale() only reports the current locale. Its result may
        // be overwritten by the next call, so it is copied into a string.
        oldC_ = std::setlocale(LC_ALL, nullptr);
        const std::string name = GetParam();
        if (name == "de") {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            // The locale's name differs between systems. setlocale() returns null for an unknown
            // name and changes nothing, so the shorter name is tried next.
            if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
                std::setlocale(LC_ALL, "de_DE");
        } else if (name == "en") {
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            std::setlocale(LC_ALL, "en_US.UTF-8");
        } else {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_ALL, "C");
        }
    }
    // Both locales apply to the whole process and would otherwise reach the tests that follow. The
    // base is torn down last, the reverse of SetUp().
    void TearDown() override {
        QLocale::setDefault(oldQLocale_);
        std::setlocale(LC_ALL, oldC_.c_str());
        SettingsTest::TearDown();
    }

private:
    QLocale oldQLocale_;
    std::string oldC_;
};

} // namespace

// Both separators read, whatever the system's own: a file written on a
// German machine reads the same everywhere. (A point is therefore no error.)
TEST_P(SettingsUnderLocale, NumbersReadWithCommaOrPoint) {
    VLConfigurationData* s = Load("[REPORTSETTINGS]\n"
                                  "SIZE_Wagon_Long_WIDTH=26,4\n"
                                  "SIZE_Wagon_Short_WIDTH=13.2\n"
                                  "ICON_WIDTH= -0,5 \n"
                                  "[TRAINTYPES]\nRB=Regionalbahn\n"
                                  "[AlternateTrainDisplay]\nRB_SIZE_SHORT_WIDTH=9,4\n");
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->SIZE_Wagon_Long_WIDTH, 26.4);
    EXPECT_DOUBLE_EQ(s->SIZE_Wagon_Short_WIDTH, 13.2);
    // Blanks around the value are ignored and the sign is kept: " -0,5 " reads as -0.5.
    EXPECT_DOUBLE_EQ(s->ICON_WIDTH, -0.5);
    ASSERT_NE(s->findTrainType("RB"), nullptr);
    EXPECT_DOUBLE_EQ(s->findTrainType("RB")->SizeWagonShortWidth, 9.4);
    // The category's default comes from the general width, through its text.
    EXPECT_DOUBLE_EQ(s->findTrainType("RB")->SizeWagonLongWidth, 26.4);
}

TEST_P(SettingsUnderLocale, TheErrorLogWritesFixedDates) {
    // The fixed clock has a single-digit day and month that differ, so leading zeros and order
    // both show: year first in the file name, day first inside the log.
    kvx::Environment::SetClock([] { return QDateTime(QDate(2017, 8, 1), QTime(14, 3, 27)); });
    const kvx::Exception e(QStringLiteral("Testfehler"));
    VLErrorManagement::Log(nullptr, QString(), QStringLiteral("Test::Locale"), &e);
    EXPECT_EQ(LogFiles(), QStringList({"ERROR_2017-08-01_14-03-27.log"}));
    const QStringList log = LogLines();
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log[0], QStringLiteral("Start: 01.08.2017 14:03:27"));
    EXPECT_EQ(log[4], QStringLiteral("14:03:27: "));
}

// Runs the TEST_P tests above once per name; "C" takes the last branch of SetUp().
INSTANTIATE_TEST_SUITE_P(Locales, SettingsUnderLocale, ::testing::Values("C", "de", "en"));

// A settings write that fails at any step of the file layer leaves the file
// as it was (or whole with the new value, when only its folder could not be
// flushed), goes into the log, and the user hears once that the settings
// were not saved, with the file and the reason.
TEST_F(SettingsObjectTest, SettingsThatCannotBeSavedAreToldOnceAndTheFileStaysWhole) {
    const QString text = RequiredFolders(sandbox.ProgramFolder()) + QStringLiteral("[ADV_SORTING]\n");
    QByteArray old;
    QByteArray saved;
    VLConfigurationData* s = nullptr;
    // Brings back the same starting point before a fault is tried. The settings object goes first,
    // since it may still hold a folder from the previous round and write it on release; after that
    // the log is renewed and its files are removed, and only then is the settings file written
    // anew. The old bytes are taken after loading, so anything loading itself writes counts as the
    // old state.
    const auto arrange = [&](const kvxtest::Fault&) {
        sandbox.RenewSettings();
        sandbox.RenewErrorLog();
        for (const QString& log : LogFiles())
            QFile::remove(sandbox.ProgramFolder() + log);
        s = Load(text);
        old = IniBytes();
        Ui().Clear();
    };
    bool written = false;
    const auto sort = [&] {
        written = s->SetUserSorting(QStringLiteral("Meine Folge"), QStringLiteral("abc"));
    };
    arrange({});
    // A first run without faults counts the file steps of one call and yields the bytes of a
    // complete write, against which the faulty runs are compared.
    const long steps = kvxtest::CountSteps(sort);
    ASSERT_TRUE(written);
    saved = IniBytes();
    ASSERT_NE(saved, old);

    kvxtest::Sweep(
        kvxtest::Faults(steps), arrange, sort, [&](const kvxtest::Fault& fault, const QString& struck) {
            EXPECT_FALSE(written);
            // The value is written, then the file flushed once more: a
            // failure of the second write finds the first one whole.
            EXPECT_TRUE(IniBytes() == old || IniBytes() == saved) << IniBytes().toStdString();
            // The first half of the steps belongs to the first write: with ten steps, 1 to 5. A
            // fault there must leave the old bytes, except at a "Sync " step, where the new file
            // may already be in place.
            if (!struck.startsWith(QStringLiteral("Sync ")) && fault.step <= steps / 2) {
                EXPECT_EQ(IniBytes(), old);
            }
            EXPECT_EQ(LogLines().filter(QStringLiteral("Method:@")),
                      QStringList{QStringLiteral("Method:@VLConfigurationData::SetUserSorting")});
            const QString told =
                QStringLiteral("Error/Ok: Die Einstellungen wurden nicht gespeichert.\n\nDie Datei \"%1\" ")
                    .arg(IniPath());
            ASSERT_EQ(Ui().BoxLog().size(), 1);
            EXPECT_TRUE(Ui().BoxLog()[0].startsWith(told)) << Ui().BoxLog()[0].toStdString();
            EXPECT_TRUE(Ui().BoxLog()[0].endsWith(fault.error.reason)) << Ui().BoxLog()[0].toStdString();
            // Once: a second failure of the run goes into the log only (the
            // log, on the same full disk, says once that it cannot be written).
            s->SetImportPath(Folder(QStringLiteral("Neu")));
            {
                // The inner block limits the faults to this one write-back, so the file layer
                // works again for the checks and for the next round.
                const kvx::FileFaultScope full(1, fault.error.code, true);
                s->writeDataToIni();
            }
            EXPECT_EQ(Ui().BoxLog().filter(QStringLiteral("Die Einstellungen")).size(), 1);
            // Taken from the log object in memory, because the second entry could not reach the
            // file while the faults were active.
            EXPECT_EQ(VLErrorManagement::Instance()->Lines().filter(QStringLiteral("Method:@")).size(), 2);
            EXPECT_TRUE(s->Dirty);
        });
}

/*
 * Writes settings files as raw bytes into a sandbox folder, works on them through IniFile and
 * compares both its answers and the bytes on disk afterwards. Objects on the same file see each
 * other's writes at once, and a change made from outside is picked up at the next read or write. A
 * write reaches the disk before the call returns, which is why the bytes are compared right after
 * it, with no flush between. Edits keep the other lines, the line breaks and, where the text
 * allows it, the encoding. A write that is refused or fails throws IniFileError and leaves the
 * file as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <utime.h>

#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"

using kvx::IniFile;
using kvx::TextEncoding;

namespace {

// The paths are joined without a separator, so ProgramFolder() has to end in a slash. Write() and
// Bytes() go past IniFile, which lets a test play another program that changes the file, or see
// what really reached the disk.
class IniFileTest : public kvxtest::SandboxTest {
protected:
    QString Path() const { return sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"); }
    QString Write(const QByteArray& bytes) const {
        return sandbox.WriteFile(QStringLiteral("Lumetra.ini"), bytes);
    }
    QByteArray Bytes() const { return sandbox.ReadFile(Path()); }
    // Files other than the settings file in the program folder (temporary files left behind).
    QStringList Others() const {
        // Hidden files are listed too, since a temporary file may have a name that begins with a
        // dot.
        QStringList names = QDir(sandbox.ProgramFolder()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("Lumetra.ini"));
        return names;
    }
};

// One line for each trap: blanks around "=" and after the value, a second "=" in a value, a line
// without "=", a section holding just a comment, a name written twice in different case, and
// values that are no integers. The umlaut is stored as UTF-8 without a byte-order mark.
const QByteArray kSample = "; Kommentar am Anfang\r\n"
                           "[PREFERENCE]\r\n"
                           "Importpath = C:\\Import\\ \r\n"
                           "Formula=a=b\r\n"
                           "kein Schlüssel\r\n"
                           "\r\n"
                           "[Empty]\r\n"
                           "; nur ein Kommentar\r\n"
                           "[REPORTSETTINGS]\r\n"
                           "DYN_LABEL_COUNT=0x28\r\n"
                           "SIZE_Wagon_Long_WIDTH=26,4\r\n"
                           "width=1\r\n"
                           "Width=2\r\n"
                           "Bad=12abc\r\n";

} // namespace

TEST_F(IniFileTest, ProfileRulesForReading) {
    Write(kSample);
    IniFile ini(Path());
    // Names without regard to case; the value is the text after the first "=", trimmed.
    EXPECT_EQ(ini.ReadString("preference", "IMPORTPATH"), QStringLiteral("C:\\Import\\"));
    // The names asked for are trimmed as well, not just those in the file.
    EXPECT_EQ(ini.ReadString(" Preference ", " importpath "), QStringLiteral("C:\\Import\\"));
    EXPECT_EQ(ini.ReadString("PREFERENCE", "Formula"), QStringLiteral("a=b"));
    // The default comes back for a missing key, for a missing section and for a line without "=",
    // which counts as no key.
    EXPECT_EQ(ini.ReadString("PREFERENCE", "Missing", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(ini.ReadString("Nowhere", "Importpath", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(ini.ReadString("PREFERENCE", "kein Schlüssel", "dflt"), QStringLiteral("dflt"));
    // A key written twice yields its first value.
    EXPECT_EQ(ini.ReadString("REPORTSETTINGS", "WIDTH"), QStringLiteral("1"));
    // A comment line is no key, the leading comment belongs to no section.
    EXPECT_FALSE(ini.ValueExists("Empty", "; nur ein Kommentar"));
}

TEST_F(IniFileTest, KeysInFileOrderAndSectionsOnlyWithKeys) {
    Write(kSample);
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadSection("reportsettings"),
              QStringList({"DYN_LABEL_COUNT", "SIZE_Wagon_Long_WIDTH", "width", "Width", "Bad"}));
    // The values are looked up by name and not taken from the line, so the second "Width" shows 1,
    // the first value of that name, although its own line says 2.
    EXPECT_EQ(ini.ReadSectionValues("REPORTSETTINGS"),
              QStringList(
                  {"DYN_LABEL_COUNT=0x28", "SIZE_Wagon_Long_WIDTH=26,4", "width=1", "Width=1", "Bad=12abc"}));
    EXPECT_EQ(ini.ReadSection("PREFERENCE"), QStringList({"Importpath", "Formula"}));
    EXPECT_TRUE(ini.SectionExists("preference"));
    // A section without keys counts as absent, although its header is in the file; ReadSections()
    // below leaves it out by the same rule.
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"PREFERENCE", "REPORTSETTINGS"}));
    EXPECT_TRUE(ini.ValueExists("REPORTSETTINGS", "bad"));
    EXPECT_FALSE(ini.ValueExists("REPORTSETTINGS", "Importpath"));
}

TEST_F(IniFileTest, IntegersAndBooleansAsAProfileReadsThem) {
    // The calls below pass 20 as default, which is none of the stored numbers, so a result of 20
    // means that the text was refused.
    Write("[S]\r\nhex=0x28\r\nHEX2=0XfF\r\nneg=-5\r\nbad=12abc\r\nbig=2147483648\r\nfloat=2,5\r\nempty=\r\n"
          "t=true\r\nf=FALSE\r\nzero=0\r\nseven=7\r\nall=0xFFFFFFFF\r\n");
    IniFile ini(Path());
    // 0x28 is 2 * 16 + 8 = 40; the prefix and the digits may be in either case.
    EXPECT_EQ(ini.ReadInteger("S", "hex", 20), 40);
    EXPECT_EQ(ini.ReadInteger("S", "hex2", 20), 255);
    EXPECT_EQ(ini.ReadInteger("S", "neg", 20), -5);
    // Digits followed by other text are refused as a whole; the leading 12 is not used.
    EXPECT_EQ(ini.ReadInteger("S", "bad", 20), 20);
    // 2147483648 is one more than a 32-bit int can hold, and gives the default instead of wrapping
    // to a negative number.
    EXPECT_EQ(ini.ReadInteger("S", "big", 20), 20);
    EXPECT_EQ(ini.ReadInteger("S", "float", 20), 20);
    EXPECT_EQ(ini.ReadInteger("S", "empty", 20), 20);
    EXPECT_EQ(ini.ReadInteger("S", "missing", 20), 20);
    // Hexadecimal text is taken as a 32-bit pattern: with all bits set it is -1, where a decimal
    // number that large would give the default.
    EXPECT_EQ(ini.ReadInteger("S", "all", 20), -1);
    EXPECT_TRUE(ini.ReadBool("S", "t", false));
    EXPECT_FALSE(ini.ReadBool("S", "f", true));
    EXPECT_FALSE(ini.ReadBool("S", "zero", true));
    // Any number other than zero should count as true, not just the 1 that WriteBool stores.
    EXPECT_TRUE(ini.ReadBool("S", "seven", false));
    // "12abc" is neither a word for a truth value nor a number, so the default decides.
    EXPECT_TRUE(ini.ReadBool("S", "bad", true));
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));
}

TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndTheFirstWriteMakesIt) {
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("DEROREVA", "no_message", "x"), QStringLiteral("x"));
    EXPECT_FALSE(ini.ReadBool("DEROREVA", "no_message", false));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Neither making the object nor reading through it creates the file.
    EXPECT_FALSE(QFile::exists(Path()));
    ini.WriteBool("DEROREVA", "no_message", true);
    ini.WriteInteger("REPORTSETTINGS", "DYN_LABEL_COUNT", 40);
    // A boolean is stored as 1, lines of a new file end in CR LF, and a blank line is put before
    // each section but the first.
    EXPECT_EQ(Bytes(),
              QByteArray("[DEROREVA]\r\nno_message=1\r\n\r\n[REPORTSETTINGS]\r\nDYN_LABEL_COUNT=40\r\n"));
    EXPECT_EQ(ini.Encoding(), TextEncoding::Windows1252);
}

TEST_F(IniFileTest, AWriteIsOnDiskAndSeenAtOnceThroughEveryObjectOnTheFile) {
    Write(kSample);
    IniFile settings(Path());
    // Another spelling of the same path, used before the folder "sub" exists. The system could not
    // resolve "sub/.." at this point, so the spellings have to be matched by their text.
    IniFile controller(sandbox.ProgramFolder() + QStringLiteral("./sub/../Lumetra.ini"));
    QDir().mkpath(sandbox.ProgramFolder() + QStringLiteral("sub"));
    IniFile third(sandbox.ProgramFolder() + QStringLiteral("sub/../Lumetra.ini"));
    // Reading first gives this object the old value. If it kept a copy of its own, the check after
    // the next write would still find "C:\Import\".
    EXPECT_EQ(controller.ReadString("PREFERENCE", "Importpath"), QStringLiteral("C:\\Import\\"));

    settings.WriteString("PREFERENCE", "Importpath", "D:\\Neu\\");
    EXPECT_EQ(controller.ReadString("PREFERENCE", "Importpath"), QStringLiteral("D:\\Neu\\"));
    EXPECT_EQ(third.ReadString("PREFERENCE", "Importpath"), QStringLiteral("D:\\Neu\\"));
    EXPECT_THAT(Bytes().toStdString(), ::testing::HasSubstr("Importpath=D:\\Neu\\\r\n"));

    controller.WriteString("SYMBOLS_TRAINTYPES", "X", "5");
    EXPECT_EQ(settings.ReadString("symbols_traintypes", "x"), QStringLiteral("5"));
    // A fresh object reads the file itself.
    EXPECT_EQ(IniFile(Path()).ReadString("SYMBOLS_TRAINTYPES", "X"), QStringLiteral("5"));
    // A write must not leave a temporary file in the program folder.
    EXPECT_TRUE(Others().isEmpty()) << Others().join(u',').toStdString();
}

TEST_F(IniFileTest, WritesChangeOnlyWhatTheyWrite) {
    Write(kSample);
    IniFile ini(Path());
    ini.WriteString("preference", "importpath", "E:\\");  // replaced in place, the file's spelling kept
    ini.WriteString("PREFERENCE", "Rawdatapath", "F:\\"); // after the section's last key
    ini.WriteString("Empty", "first", "1");               // into the section that had none
    ini.WriteString("TRAINTYPES", "X", "Beispiel");       // a new section at the end
    // The replaced line loses the blanks around "=" and after the value, as it is written anew.
    // Rawdatapath goes after Formula, the last line that is a key, and so before the line without
    // "=". Lines that were not written to keep their bytes.
    EXPECT_EQ(Bytes(), QByteArray("; Kommentar am Anfang\r\n"
                                  "[PREFERENCE]\r\n"
                                  "Importpath=E:\\\r\n"
                                  "Formula=a=b\r\n"
                                  "Rawdatapath=F:\\\r\n"
                                  "kein Schl\xC3\xBCssel\r\n" // bytes kept as they were
                                  "\r\n"
                                  "[Empty]\r\n"
                                  "first=1\r\n"
                                  "; nur ein Kommentar\r\n"
                                  "[REPORTSETTINGS]\r\n"
                                  "DYN_LABEL_COUNT=0x28\r\n"
                                  "SIZE_Wagon_Long_WIDTH=26,4\r\n"
                                  "width=1\r\n"
                                  "Width=2\r\n"
                                  "Bad=12abc\r\n"
                                  "\r\n"
                                  "[TRAINTYPES]\r\n"
                                  "X=Beispiel\r\n"));
    // The first key makes the section exist.
    EXPECT_TRUE(ini.SectionExists("Empty"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    Write(kSample);
    IniFile ini(Path());
    ini.DeleteKey("REPORTSETTINGS", "WIDTH"); // both lines of the name
    EXPECT_FALSE(ini.ValueExists("REPORTSETTINGS", "width"));
    EXPECT_EQ(ini.ReadSection("REPORTSETTINGS"),
              QStringList({"DYN_LABEL_COUNT", "SIZE_Wagon_Long_WIDTH", "Bad"}));
    // Takes the header and everything up to the next header with it, including the line without
    // "=" and the blank line. The comment at the start of the file stays, because it stands before
    // the first section.
    ini.EraseSection("preference");
    EXPECT_FALSE(ini.SectionExists("PREFERENCE"));
    EXPECT_EQ(Bytes(), QByteArray("; Kommentar am Anfang\r\n"
                                  "[Empty]\r\n"
                                  "; nur ein Kommentar\r\n"
                                  "[REPORTSETTINGS]\r\n"
                                  "DYN_LABEL_COUNT=0x28\r\n"
                                  "SIZE_Wagon_Long_WIDTH=26,4\r\n"
                                  "Bad=12abc\r\n"));
    // Deleting what is not there is no failure and leaves the file alone.
    const QByteArray before = Bytes();
    ini.DeleteKey("REPORTSETTINGS", "Missing");
    ini.DeleteKey("Nowhere", "Missing");
    ini.EraseSection("Nowhere");
    EXPECT_EQ(Bytes(), before);
}

TEST_F(IniFileTest, Windows1252UmlautsSurviveAWrite) {
    const QString path =
        sandbox.CopyFixture(QStringLiteral("platform/settings-1252.ini"), QStringLiteral("Lumetra.ini"));
    // Read before the write, so that the comparison below shows one added line and no other
    // change.
    const QByteArray original = Bytes();
    IniFile ini(path);
    // The euro sign and these quotation marks lie in the range 0x80 to 0x9F, where Latin-1 has
    // control characters. This fails if the file is decoded as Latin-1 instead of Windows-1252.
    EXPECT_EQ(ini.ReadString("PREFERENCE", "Station"), QStringLiteral("Köln € „Hbf“"));
    EXPECT_EQ(ini.ReadString("PREFERENCE", "Importpath"), QStringLiteral("C:\\Daten\\Grüße\\"));
    ini.WriteString("REPORTSETTINGS", "Text", "Zürich Straße");
    EXPECT_EQ(ini.Encoding(), TextEncoding::Windows1252);
    // ü is the byte FC and ß is DF. The literal is split before the "e" because a hex escape takes
    // every hex digit that follows it. The new line can stand at the very end because the key goes
    // into the last section of the file.
    EXPECT_EQ(Bytes(), original + QByteArray("Text=Z\xFCrich Stra\xDF"
                                             "e\r\n"));
    EXPECT_EQ(IniFile(path).ReadString("PREFERENCE", "Station"), QStringLiteral("Köln € „Hbf“"));
}

TEST_F(IniFileTest, Utf8WithByteOrderMarkSurvivesAWrite) {
    // The file begins with the three bytes of the mark. The "d" is written as \x64, since a plain
    // d would be read as part of the escape before it.
    const QByteArray original =
        "\xEF\xBB\xBF[PREFERENCE]\r\nStation=K\xC3\xB6ln \xE2\x82\xAC \xC5\x81\xC3\xB3\x64\xC5\xBA\r\n";
    Write(original);
    IniFile ini(Path());
    // Finding the section shows that the mark is not taken as part of the first header.
    EXPECT_EQ(ini.ReadString("PREFERENCE", "Station"), QStringLiteral("Köln € Łódź"));
    ini.WriteString("PREFERENCE", "Neu", "Größe");
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8Bom);
    // The mark stays at the front and is not written a second time; ö and ß take two bytes each
    // here.
    EXPECT_EQ(Bytes(), original + QByteArray("Neu=Gr\xC3\xB6\xC3\x9F"
                                             "e\r\n"));
}

// A file saved as UTF-8 without a byte-order mark (as editors on Linux
// save) is read as UTF-8 when it holds more than ASCII, and written back so;
// a file that is no valid UTF-8 is Windows-1252, and one of ASCII alone
// takes umlauts written into it as Windows-1252.
TEST_F(IniFileTest, TheEncodingOfAFileWithoutMarkIsTakenFromItsBytes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString value; // of [PREFERENCE] Importpath
        TextEncoding encoding;
        QByteArray written; // the line "Neu=Größe" as written
    };
    // In the third case C3 A4 would be a valid UTF-8 "ä", but the E4 before the line break is not
    // valid. One such byte makes the whole file Windows-1252, so the three bytes read as "Ã", "¤"
    // and "ä". The ASCII file would read the same either way, and its encoding shows in the line
    // added to it.
    const Case cases[] = {
        {"UTF-8 without mark",
         "[PREFERENCE]\nImportpath=/daten/\xC3\x9C"
         "berl\xC3\xA4ufer-\xC3\xBC/\n",
         QStringLiteral("/daten/Überläufer-ü/"), TextEncoding::Utf8,
         "Neu=Gr\xC3\xB6\xC3\x9F"
         "e\n"},
        {"Windows-1252",
         "[PREFERENCE]\r\nImportpath=/daten/\xDC"
         "berl\xE4ufer-\xFC/\r\n",
         QStringLiteral("/daten/Überläufer-ü/"), TextEncoding::Windows1252,
         "Neu=Gr\xF6\xDF"
         "e\r\n"},
        {"Windows-1252 that reads like UTF-8 in part", "[PREFERENCE]\r\nImportpath=\xC3\xA4\xE4\r\n",
         QStringLiteral("Ã¤ä"), TextEncoding::Windows1252,
         "Neu=Gr\xF6\xDF"
         "e\r\n"},
        {"ASCII", "[PREFERENCE]\nImportpath=/daten/\n", QStringLiteral("/daten/"), TextEncoding::Windows1252,
         "Neu=Gr\xF6\xDF"
         "e\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so what was read from it for an earlier case must not show up
        // in the next one.
        QFile::remove(Path());
        Write(c.bytes);
        IniFile ini(Path());
        EXPECT_EQ(ini.ReadString("PREFERENCE", "Importpath"), c.value);
        EXPECT_EQ(ini.Encoding(), c.encoding);
        ini.WriteString("PREFERENCE", "Neu", QStringLiteral("Größe"));
        // The old bytes stay as they were, and the added line takes both the encoding and the line
        // break of the file.
        EXPECT_EQ(Bytes(), c.bytes + c.written);
        EXPECT_EQ(IniFile(Path()).ReadString("PREFERENCE", "Importpath"), c.value);
    }
}

TEST_F(IniFileTest, Utf16FilesStayUtf16) {
    // Input and expected bytes both come from TextCodec, so this checks that the encoding is kept,
    // not the bytes that the codec makes.
    Write(kvx::TextCodec::Encode(QStringLiteral("[A]\r\nb=Größe\r\n"), TextEncoding::Utf16LE));
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("A", "b"), QStringLiteral("Größe"));
    ini.WriteString("A", "c", "ä");
    EXPECT_EQ(Bytes(),
              kvx::TextCodec::Encode(QStringLiteral("[A]\r\nb=Größe\r\nc=ä\r\n"), TextEncoding::Utf16LE));
}

TEST_F(IniFileTest, TextThatWindows1252CannotHoldTurnsTheFileIntoUtf8) {
    const QString path =
        sandbox.CopyFixture(QStringLiteral("platform/settings-1252.ini"), QStringLiteral("Lumetra.ini"));
    IniFile ini(path);
    // Windows-1252 has "ó" but neither "Ł" nor "ź". One such character is enough to change the
    // encoding of the whole file.
    ini.WriteString("PREFERENCE", "Station2", "Łódź");
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8Bom);
    // The mark tells a later reader that the file is no longer Windows-1252.
    EXPECT_TRUE(Bytes().startsWith("\xEF\xBB\xBF"));
    IniFile again(path);
    EXPECT_EQ(again.ReadString("PREFERENCE", "Station2"), QStringLiteral("Łódź"));
    // The older value had to be converted along with the rest: its Windows-1252 bytes would not be
    // valid in a UTF-8 file.
    EXPECT_EQ(again.ReadString("PREFERENCE", "Station"), QStringLiteral("Köln € „Hbf“"));
}

TEST_F(IniFileTest, LineBreaksOfTheFileAreKept) {
    Write("[A]\nb=1\n");
    IniFile ini(Path());
    ini.WriteString("A", "c", "2");
    // The added line ends in LF like the others, not in the CR LF that a new file gets.
    EXPECT_EQ(Bytes(), QByteArray("[A]\nb=1\nc=2\n"));
}

TEST_F(IniFileTest, AChangeOnDiskIsReadAgain) {
    Write("[A]\r\nb=1\r\n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("A", "b"), QStringLiteral("1"));
    // Someone else writes the file: same size, other content and time.
    Write("[A]\r\nb=2\r\n");
    // Both writes may fall into the same tick of the file clock, and the size is equal, so the
    // time is set by hand. It lies before that of the first write: a different time has to be
    // enough, not just a newer one.
    struct utimbuf times {
        1000000000, 1000000000
    };
    ASSERT_EQ(utime(QFile::encodeName(Path()).constData(), &times), 0);
    EXPECT_EQ(ini.ReadString("A", "b"), QStringLiteral("2"));
    // ... and again; our next write keeps what the other one wrote.
    Write("[A]\r\nb=3\r\nother=x\r\n");
    // No read comes before this write, so the write itself must look at the disk first. Working
    // from the older content, it would put b=2 back and lose the line "other=x".
    ini.WriteString("A", "c", "4");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nb=3\r\nother=x\r\nc=4\r\n"));
    // A deleted file reads as empty.
    QFile::remove(Path());
    EXPECT_FALSE(ini.ValueExists("A", "b"));
}

TEST_F(IniFileTest, AWriteThatCannotReachTheDiskIsReported) {
    const QString folder = sandbox.ProgramFolder() + QStringLiteral("gone/");
    const QString path = sandbox.WriteFile(QStringLiteral("gone/Lumetra.ini"), "[A]\r\nb=1\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "b"), QStringLiteral("1"));
    // rmdir() removes just an empty folder, so the file goes first. Without the folder there is no
    // place to write to, and the write cannot simply create the file again.
    QFile::remove(path);
    ASSERT_TRUE(QDir().rmdir(folder));
    // Caught by hand instead of with EXPECT_THROW, because the message has to name the path and
    // the class name is checked too.
    try {
        ini.WriteString("A", "b", "2");
        FAIL() << "the write was lost silently";
    } catch (const kvx::IniFileError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        EXPECT_EQ(e.ClassName(), QStringLiteral("IniFileError"));
    }
    // The store does not pretend that the value is there.
    EXPECT_FALSE(ini.ValueExists("A", "b"));
    // The file is gone and the store empty: nothing to flush.
    EXPECT_NO_THROW(ini.UpdateFile());
}

TEST_F(IniFileTest, AFailedWriteLeavesStoreAndFileAsTheyWere) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write into read-only folders";
    Write("[A]\r\nb=1\r\n");
    IniFile ini(Path());
    const QFile::Permissions folder = QFile::permissions(sandbox.ProgramFolder());
    // The file itself stays writable; what is taken away is the right to create or rename files in
    // its folder. That this makes the write fail shows that it goes through a new file and not
    // into the old one.
    QFile::setPermissions(sandbox.ProgramFolder(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(ini.WriteString("A", "b", "2"), kvx::IniFileError);
    EXPECT_THROW(ini.UpdateFile(), kvx::IniFileError);
    // Given back before the checks, so that the sandbox can be cleaned up. The two checks before
    // it are EXPECT and not ASSERT, which makes sure that this line is reached.
    QFile::setPermissions(sandbox.ProgramFolder(), folder);
    // The value from before the failed write: the store must not run ahead of the file.
    EXPECT_EQ(ini.ReadString("A", "b"), QStringLiteral("1"));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nb=1\r\n"));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // Something is there but cannot be read as a file. This differs from a missing file, which a
    // first write would create.
    QDir().mkpath(Path()); // a folder where the file should be
    IniFile ini(Path());
    // Reading does not throw; it gives the default as for a missing key. The trouble shows at the
    // write, which could otherwise destroy content that was not seen.
    EXPECT_EQ(ini.ReadString("A", "b", "d"), QStringLiteral("d"));
    EXPECT_THROW(ini.WriteString("A", "b", "1"), kvx::IniFileError);
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(IniFileTest, NamesAndValuesThatWouldBreakTheFileAreRefused) {
    Write("[A]\r\nb=1\r\n");
    IniFile ini(Path());
    // Each of these would read back as something else: the line break would open a section [B],
    // "x=y" would become the key "x" with the value "y=1", "A]" would end its header too early,
    // and ";x" would be a comment. An empty name leaves nothing to look the value up by.
    EXPECT_THROW(ini.WriteString("A", "b", "zwei\r\n[B]"), kvx::IniFileError);
    EXPECT_THROW(ini.WriteString("A", "x=y", "1"), kvx::IniFileError);
    EXPECT_THROW(ini.WriteString("A]", "x", "1"), kvx::IniFileError);
    EXPECT_THROW(ini.WriteString("A", "", "1"), kvx::IniFileError);
    EXPECT_THROW(ini.WriteString("A", ";x", "1"), kvx::IniFileError);
    // The names and values are refused before anything is written, so not even a part of them is
    // in the file.
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nb=1\r\n"));
}

TEST_F(IniFileTest, UpdateFileFlushesTheStore) {
    Write("[A]\nb=1\n");
    IniFile ini(Path());
    // Nothing was changed or read before, so the flush has to give back the same bytes, including
    // the plain LF.
    ini.UpdateFile();
    EXPECT_EQ(Bytes(), QByteArray("[A]\nb=1\n"));
    IniFile none(sandbox.ProgramFolder() + QStringLiteral("none.ini"));
    // With no file and nothing stored, a flush must not leave an empty file behind.
    none.UpdateFile();
    EXPECT_FALSE(QFile::exists(sandbox.ProgramFolder() + QStringLiteral("none.ini")));
}

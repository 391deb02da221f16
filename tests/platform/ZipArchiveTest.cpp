/*
 * Checks ZipArchive by building archives in a temporary folder, opening and extracting them, and
 * comparing the resulting folder tree with a map of relative paths to bytes. Archives come from
 * the zip command where encryption and bzip2 matter, or from libzip where odd names or methods
 * matter. Damaged and lying archives are made by patching the bytes of good ones. A test opens an
 * archive first and then extracts it, and both steps report failure through a false result and an
 * error text. After a refusal the tests look at the disk as well, because the target must be as it
 * was before the call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ZipArchive.h"

using kvx::ZipArchive;

namespace {

using Files = std::map<QString, QByteArray>; // relative path -> content

// A file that can't be opened gives the same empty array as an empty file, so a problem here shows
// up only as a content mismatch in the caller.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces an existing file. The ASSERT macros need a void
// function, and they leave only this helper: the calling test runs on after a failure.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file below the folder with its content, the folder itself left out.
Files Contents(const QString& folder) {
    Files files;
    // Hidden and system files are included so that leftovers of an extraction can't go unnoticed.
    // Folders are not listed, so a test that cares about an empty folder has to check for it
    // separately.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

// Enough text that bzip2 has something to do.
QByteArray Picture(const char* name) {
    // The text differs only in name and line number, so it packs well but not to nothing: "ICE"
    // gives 7490 bytes. The damage test needs a packed picture of more than 200 bytes.
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += QByteArray("%!PS-Adobe-3.0 EPSF-3.0 ") + name + " line " + QByteArray::number(i) + "\r\n";
    return text;
}

// The contents carry CRLF line ends and one byte, 0xF6, that is not valid UTF-8 where it stands.
// Comparing them as raw bytes shows that extraction converts neither line ends nor encodings.
const Files kLibrary = {
    {"Certificate.INI", "[IDENT]\r\nversion=130\r\nstate=1\r\n"},
    {"Waggons/ICE_2Kl.eps", Picture("ICE")},
    {"TractionUnits/BR101.eps", Picture("BR101")},
    {"Vitrines/Vitrines.INI", "[Vitrines]\r\nAnzahl=2\r\n"},
    {"Global/VODGlobal.ini", QByteArray("[GLOBAL]\r\nName=K\xF6ln\r\n")},
};

// GoogleTest builds a new fixture for each test, so archive and target names may repeat between
// tests. Within one test, loops share the folder and must cope with what the round before left
// there.
class ZipArchiveTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Packs the files with the zip command the way the library is published:
    // traditional encryption under a pass phrase, bzip2 compression.
    QString ZipWithCommand(const QString& archiveName, const Files& files, const QStringList& options) {
        // Each archive gets its own source folder, with the archive written beside it, so zip
        // packs neither itself nor the files of another archive.
        const QString source = Path("source-" + archiveName);
        for (const auto& [name, content] : files)
            WriteAll(source + "/" + name, content);
        const QString zipProgram = QStandardPaths::findExecutable("zip");
        // EXPECT is used because ASSERT can't be used in a function that returns a value. The
        // helper therefore carries on and returns the path even when zip is missing or fails.
        EXPECT_FALSE(zipProgram.isEmpty()) << "the zip command is missing (scripts/setup.sh installs it)";
        QProcess process;
        process.setWorkingDirectory(source);
        // Running inside the source folder with "." makes the entry names relative to it, such as
        // "Waggons/ICE_2Kl.eps". The archive path comes from the temporary folder and so doesn't
        // depend on the working directory.
        process.start(zipProgram, QStringList{"-q", "-r"} + options + QStringList{Path(archiveName), "."});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return Path(archiveName);
    }

    // Writes an archive with libzip, entry names exactly as given (stored, no
    // compression, unless another method is given), for names the zip
    // command would never write.
    QString ZipWithNames(const QString& archiveName,
                         const std::vector<std::pair<std::string, QByteArray>>& entries,
                         zip_int32_t method = ZIP_CM_STORE) {
        const QString path = Path(archiveName);
        int code = 0;
        // ZIP_TRUNCATE drops the entries of an earlier archive of the same name, which the loops
        // rely on when they write "bad.zip" or "limits.zip" again.
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        EXPECT_NE(archive, nullptr);
        for (const auto& [name, content] : entries) {
            // Only a trailing "/" makes a folder entry, and its content is ignored. A name such as
            // "Waggons\" is added as a file entry, just as given.
            if (!name.empty() && name.back() == '/') {
                EXPECT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0) << name;
                continue;
            }
            // The 0 tells libzip not to free the buffer. It doesn't copy the bytes either and
            // reads them in zip_close, so the entries must stay alive and unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, content.constData(), content.size(), 0);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0) << name;
            zip_set_file_compression(archive, index, method, 0);
        }
        // Nothing is packed or written before this call; it also frees the archive handle.
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(ZipArchiveTest, ExtractsTheEncryptedBzip2LibraryWithItsFolders) {
    const QString archive = ZipWithCommand("130.ZIP", kLibrary, {"-P", "secret", "-Z", "bzip2"});

    // The archive really holds what the test is about.
    int code = 0;
    // Reads the archive with libzip directly, so the check of the methods doesn't depend on the
    // class under test. Listing an entry's details needs no pass phrase.
    zip_t* raw = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(raw, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(raw, "Waggons/ICE_2Kl.eps", 0, &stat), 0);
    EXPECT_EQ(stat.comp_method, ZIP_CM_BZIP2);
    EXPECT_EQ(stat.encryption_method, ZIP_EM_TRAD_PKWARE);
    zip_discard(raw);

    ZipArchive zip;
    QString error;
    ASSERT_TRUE(zip.Open(archive, "secret", &error)) << error.toStdString();
    EXPECT_TRUE(zip.EntryNames().contains("Waggons/ICE_2Kl.eps"));
    EXPECT_TRUE(zip.EntryNames().contains("Certificate.INI"));

    const QString target = Path("VOD_UNZIP/{guid}"); // not there yet: made on the way
    ASSERT_TRUE(zip.ExtractAll(target, &error)) << error.toStdString();
    // Comparing whole maps catches extra files as well as missing or changed ones.
    EXPECT_EQ(Contents(target), kLibrary);
}

TEST_F(ZipArchiveTest, WrongOrMissingPassPhraseWritesNothing) {
    const QString archive = ZipWithCommand("130.ZIP", kLibrary, {"-P", "secret", "-Z", "bzip2"});
    // The phrases are a different word, the right word in the wrong case, and none at all.
    for (const QString& phrase : {QString("falsch"), QString("Secret"), QString()}) {
        const QString target = Path("target");
        ZipArchive zip;
        QString error;
        // Opening succeeds with any of these phrases because the directory of the archive is not
        // encrypted. The mistake comes to light only in ExtractAll.
        ASSERT_TRUE(zip.Open(archive, phrase, &error)) << error.toStdString();
        EXPECT_FALSE(zip.ExtractAll(target, &error)) << phrase.toStdString();
        EXPECT_TRUE(error.contains("Kennwort")) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << "the target made for nothing is removed again";
    }
}

TEST_F(ZipArchiveTest, DamagedArchiveFailsAndLeavesTheTargetAsItWas) {
    // Packed without a pass phrase, so damage is the only reason left for extraction to fail.
    const QString good = ZipWithCommand("good.zip", kLibrary, {"-Z", "bzip2"});
    const QByteArray bytes = ReadAll(good);

    // The second of two stored entries is damaged: the first one unpacks fine,
    // yet the target must not end up with half a library.
    QByteArray second(4000, 'B');
    const QString stored =
        ZipWithNames("stored.zip", {{"first.txt", QByteArray(4000, 'A')}, {"second.txt", second}});
    QByteArray flipped = ReadAll(stored);
    // Stored data appears in the archive unchanged, so the run of B's can be searched for. If it
    // were missing, indexOf would give -1 and the sum 1999, which the next check rejects.
    const qsizetype at = flipped.indexOf(second) + 2000;
    ASSERT_GT(at, 2000);
    // The length stays the same, so the sizes in the headers still agree and only the checksum
    // gives the change away.
    flipped[at] = 'X';

    // A byte in the middle of the bzip2 stream of one picture.
    int code = 0;
    zip_t* raw = zip_open(QFile::encodeName(good).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(raw, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(raw, "TractionUnits/BR101.eps", 0, &stat), 0);
    zip_discard(raw);
    // Makes sure that the byte changed below, 100 bytes into the stream, belongs to this entry's
    // packed data and not to a header behind it.
    ASSERT_GT(stat.comp_size, 200u);
    QByteArray bzip = bytes;
    // The first match of the name is in the local header, directly in front of the entry's data.
    // Searching for the bzip2 signature from there finds this picture's stream and not that of
    // another entry.
    const qsizetype stream = bzip.indexOf("BZh", bzip.indexOf("TractionUnits/BR101.eps"));
    ASSERT_GT(stream, 0);
    // XOR with a non-zero value changes the byte whatever it was.
    bzip[stream + 100] = char(bzip[stream + 100] ^ 0x55);

    // The directory of a zip lies at its end, so half a file has lost it. The end record takes 22
    // bytes without a comment, so cutting 10 leaves it incomplete.
    const std::pair<const char*, QByteArray> cases[] = {
        {"cut in half", bytes.left(bytes.size() / 2)},
        {"without its end record", bytes.left(bytes.size() - 10)},
        {"stored data changed", flipped},
        {"bzip2 data changed", bzip},
        {"no zip at all", QByteArray("PK this is not an archive")},
        {"empty file", QByteArray()},
    };
    for (const auto& [name, content] : cases) {
        const QString archive = Path("damaged.zip");
        WriteAll(archive, content);
        const QString target = Path("target");
        WriteAll(target + "/old.txt", "kept");
        // "first.txt" is also the intact first entry of the stored archive. If extraction wrote
        // straight into the target, this old text would be gone by the time the second entry
        // fails.
        WriteAll(target + "/first.txt", "old first");

        ZipArchive zip;
        QString error;
        // Some damage may be noticed on opening and some only while unpacking; either counts as a
        // refusal.
        const bool ok = zip.Open(archive, QString(), &error) && zip.ExtractAll(target, &error);
        EXPECT_FALSE(ok) << name;
        EXPECT_TRUE(error.contains(archive)) << name << ": " << error.toStdString();
        EXPECT_EQ(Contents(target), Files({{"old.txt", "kept"}, {"first.txt", "old first"}})) << name;
        // Contents sees files only, so this count is what would reveal an empty working folder
        // left in the target.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
            << name << ": no leftovers";
    }

    ZipArchive zip;
    QString error;
    EXPECT_FALSE(zip.Open(Path("missing.zip"), QString(), &error));
    EXPECT_TRUE(error.contains("nicht gefunden")) << error.toStdString();
}

TEST_F(ZipArchiveTest, EntriesThatLeadOutOfTheTargetAreRefusedBeforeAnythingIsWritten) {
    // "a/../b" would end up inside the target and is refused all the same. Backslashes and drive
    // letters must be refused on every platform the test runs on, not only where they have a
    // meaning.
    const char* badNames[] = {"../x", "a/../../x", "a/../b",       "..",   "/tmp/x",
                              "\\x",  "..\\x",     "a\\..\\..\\x", "C:/x", "C:\\Windows\\x"};
    for (const char* bad : badNames) {
        // The harmless entry comes first, so checking names one by one while writing would already
        // have created "ok.txt".
        const QString archive = ZipWithNames("bad.zip", {{"ok.txt", "fine"}, {bad, "evil"}});
        // The target lies one level down, so that "../x" or "a/../../x" would land in "out/x",
        // where the check of "out" finds it.
        const QString target = Path("out/target");
        ZipArchive zip;
        QString error;
        ASSERT_TRUE(zip.Open(archive, QString(), &error)) << error.toStdString();
        EXPECT_FALSE(zip.ExtractAll(target, &error)) << bad;
        EXPECT_TRUE(error.contains(QString::fromUtf8(bad))) << bad << ": " << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << bad;
        EXPECT_TRUE(Contents(Path("out")).empty()) << bad;
        EXPECT_FALSE(QFileInfo::exists(Path("x"))) << bad;
        // Another program may own a file of this name, so only the content "evil" counts as an
        // escape.
        EXPECT_FALSE(QFileInfo::exists("/tmp/x") && ReadAll("/tmp/x") == "evil") << bad;
    }
}

TEST_F(ZipArchiveTest, WindowsSeparatorsBecomeFolders) {
    const QString archive = ZipWithNames("windows.zip", {{"Waggons\\", ""},
                                                         {"Waggons\\ICE.eps", "ice"},
                                                         {"Global\\Sub\\VODGlobal.ini", "global"},
                                                         {"./Certificate.INI", "cert"},
                                                         {"Empty/", ""}});
    ZipArchive zip;
    QString error;
    ASSERT_TRUE(zip.Open(archive, QString(), &error));
    // The names come in archive order with backslashes turned into slashes. The leading "./" is
    // kept here and disappears only in the extracted path.
    EXPECT_EQ(zip.EntryNames(), QStringList({"Waggons/", "Waggons/ICE.eps", "Global/Sub/VODGlobal.ini",
                                             "./Certificate.INI", "Empty/"}));
    const QString target = Path("target");
    ASSERT_TRUE(zip.ExtractAll(target, &error)) << error.toStdString();
    EXPECT_EQ(Contents(target), Files({{"Waggons/ICE.eps", "ice"},
                                       {"Global/Sub/VODGlobal.ini", "global"},
                                       {"Certificate.INI", "cert"}}));
    EXPECT_TRUE(QFileInfo(target + "/Empty").isDir());
}

TEST_F(ZipArchiveTest, ExtractingOverAnExistingFolderReplacesFilesAndKeepsTheRest) {
    const QString target = Path("target");
    WriteAll(target + "/Certificate.INI", "old certificate");
    // Old.eps shares its folder with the new picture, which shows that folders are merged and not
    // replaced as a whole.
    WriteAll(target + "/Waggons/Old.eps", "old picture");
    const QString archive =
        ZipWithNames("lib.zip", {{"Certificate.INI", "new certificate"}, {"Waggons/New.eps", "new"}});
    ZipArchive zip;
    QString error;
    ASSERT_TRUE(zip.Open(archive, QString(), &error));
    ASSERT_TRUE(zip.ExtractAll(target, &error)) << error.toStdString();
    EXPECT_EQ(Contents(target), Files({{"Certificate.INI", "new certificate"},
                                       {"Waggons/Old.eps", "old picture"},
                                       {"Waggons/New.eps", "new"}}));
}

// A link inside the target that points elsewhere must not carry files out of it.
TEST_F(ZipArchiveTest, LinkInTheTargetDoesNotLeadOutOfIt) {
    const QString outside = Path("outside");
    QDir().mkpath(outside);
    const QString target = Path("target");
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::link(outside, target + "/Waggons"));

    // The certificate precedes the entry that runs into the link, so its absence below shows that
    // the refusal leaves no part of the archive behind.
    const QString archive =
        ZipWithNames("lib.zip", {{"Certificate.INI", "cert"}, {"Waggons/ICE.eps", "ice"}});
    ZipArchive zip;
    QString error;
    ASSERT_TRUE(zip.Open(archive, QString(), &error));
    EXPECT_FALSE(zip.ExtractAll(target, &error));
    EXPECT_TRUE(error.contains("Waggons")) << error.toStdString();
    EXPECT_TRUE(Contents(outside).empty());
    EXPECT_FALSE(QFileInfo::exists(target + "/Certificate.INI"));
}

TEST_F(ZipArchiveTest, ExtractWithoutOpenArchiveFails) {
    ZipArchive zip;
    QString error;
    EXPECT_FALSE(zip.IsOpen());
    EXPECT_FALSE(zip.ExtractAll(Path("target"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(zip.EntryNames().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("target")));
}

// --- what an archive may unpack ------------------------------------------------

namespace {

// Bytes that no method packs: an archive of them is as large as they are.
QByteArray Noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.generate());
    return bytes;
}

// Says in the local header and the central directory of every entry that it
// unpacks to `size` bytes, whatever it holds.
QByteArray DeclareSize(QByteArray bytes, quint32 size) {
    const auto put = [&](qsizetype at) {
        // Zip numbers are little-endian: 2 becomes 02 00 00 00, and 1 << 30 becomes 00 00 00 40.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // The unpacked size is at offset 22 of a local header and at offset 24 of a central directory
    // record. Both are patched so that the two agree on the false size.
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4))
        put(at + 22);
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
        put(at + 24);
    return bytes;
}

struct LimitCase {
    const char* title;
    std::vector<std::pair<std::string, QByteArray>> entries;
    zip_int32_t method;
    QString refusal; // the end of the message; empty: unpacks
};

} // namespace

TEST_F(ZipArchiveTest, ArchiveBeyondItsLimitsIsRefusedAsDamagedBeforeAnythingIsWritten) {
    ZipArchive::Limits limits;
    limits.totalSize = 100000;
    limits.entries = 4;
    limits.ratio = 10;
    limits.ratioFrom = 1000;
    // Each refusal breaks one limit alone. 50000 + 50001 gives 100001 bytes, one over the total,
    // though neither entry exceeds it by itself. The 90000 zeros stay below the total but deflate
    // to far less than a tenth, while 1000 zeros pack well too and pass because the ratio counts
    // only above ratioFrom.
    const std::vector<LimitCase> cases = {
        {"at every limit",
         {{"a", Noise(25000)}, {"b", Noise(25000)}, {"c", Noise(25000)}, {"d/", {}}},
         ZIP_CM_STORE,
         {}},
        {"one entry too many",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}},
         ZIP_CM_STORE,
         "es hat 5 Einträge, mehr als die erlaubten 4."},
        {"folders count as entries",
         {{"a", "1"}, {"b/", {}}, {"c/", {}}, {"c/d", "4"}, {"e/", {}}},
         ZIP_CM_STORE,
         "es hat 5 Einträge, mehr als die erlaubten 4."},
        {"one byte too many",
         {{"a", Noise(50000)}, {"b", Noise(50001)}},
         ZIP_CM_STORE,
         "es würde mehr als die erlaubten 1 MB entpacken."},
        {"packed too well",
         {{"a", QByteArray(90000, '\0')}},
         ZIP_CM_DEFLATE,
         "mehr als das erlaubte 10fache."},
        {"packed as well but small", {{"a", QByteArray(1000, '\0')}}, ZIP_CM_DEFLATE, {}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.title);
        const QString archive = ZipWithNames("limits.zip", c.entries, c.method);
        const QString target = Path("target");
        // A case that unpacks leaves its target behind, which would spoil the check for a missing
        // folder in the next case.
        QDir(target).removeRecursively();
        ZipArchive zip;
        zip.SetLimits(limits);
        QString error;
        // Opening succeeds even for archives beyond the limits; it is ExtractAll that refuses
        // them.
        ASSERT_TRUE(zip.Open(archive, QString(), &error)) << error.toStdString();
        const bool ok = zip.ExtractAll(target, &error);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(ok) << error.toStdString();
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.startsWith("Das Archiv \"" + archive + "\" ist beschädigt: "))
            << error.toStdString();
        // Only the start and end of the message are compared, so the text between them may vary,
        // for instance with how small the library packs the zeros.
        EXPECT_TRUE(error.endsWith(c.refusal)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is written";
    }
}

// An entry that says it is small but unpacks to more is stopped where its
// declared size ends: it could go on for gigabytes.
TEST_F(ZipArchiveTest, EntryUnpackingToMoreThanItDeclaredIsRefused) {
    const QString target = Path("target");
    WriteAll(target + "/old.txt", "kept");
    for (zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE, ZIP_CM_BZIP2}) {
        SCOPED_TRACE(method);
        const QString archive =
            ZipWithNames("liar.zip", {{"klein.txt", "ok"}, {"gross.bmp", QByteArray(200000, 'x')}}, method);
        // Both entries now declare 2 bytes. That is true for "ok" in klein.txt, while gross.bmp
        // holds 200000, so only the second entry lies.
        WriteAll(archive, DeclareSize(ReadAll(archive), 2));
        ZipArchive zip;
        QString error;
        const bool ok = zip.Open(archive, QString(), &error) && zip.ExtractAll(target, &error);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains("beschädigt")) << error.toStdString();
        // klein.txt is honest and comes first, yet it must not appear in the target either.
        EXPECT_EQ(Contents(target), Files({{"old.txt", "kept"}}));
    }
}

// The program's own limits against archives as they were found: one
// bzip2 entry of zeros that unpacks to thousands of times the archive, an
// entry that declares a gigabyte, and more entries than any library has.
TEST_F(ZipArchiveTest, BombsAreRefusedByTheProgramsOwnLimits) {
    const ZipArchive::Limits limits = ZipArchive::DefaultLimits();
    // The total must stay below 1 GiB, or the entry declaring exactly 1 << 30 bytes further down
    // would no longer exceed it.
    EXPECT_LT(limits.totalSize, qint64(1) << 30);
    EXPECT_GT(limits.totalSize, qint64(400) << 20) << "far above a real library";
    EXPECT_GT(limits.entries, 10000) << "far above a real library";

    std::vector<std::pair<std::string, QByteArray>> many;
    // The loop includes the limit itself and so makes one entry more than allowed.
    for (int i = 0; i <= limits.entries; ++i)
        many.emplace_back(QStringLiteral("Waggons/%1.bmp").arg(i).toStdString(), QByteArray());
    const QString gigabyte =
        ZipWithNames("gigabyte.zip", {{"Certificate.INI", "[IDENT]\r\nversion=2\r\nstate=1\r\n"}});
    WriteAll(gigabyte, DeclareSize(ReadAll(gigabyte), 1u << 30));
    // The zeros come to 16 MiB, well below the total checked above, so the ratio has to stop them.
    // The gigabyte archive is tiny on disk and is refused for what it declares.
    const std::pair<const char*, QString> cases[] = {
        {"zeros packed with bzip2",
         ZipWithNames("zeros.zip", {{"Waggons/Leer.bmp", QByteArray(16 << 20, '\0')}}, ZIP_CM_BZIP2)},
        {"a gigabyte declared", gigabyte},
        {"one entry more than allowed", ZipWithNames("many.zip", many)},
    };
    for (const auto& [title, archive] : cases) {
        SCOPED_TRACE(title);
        const QString target = Path("target");
        ZipArchive zip;
        QString error;
        ASSERT_TRUE(zip.Open(archive, QString(), &error)) << error.toStdString();
        EXPECT_FALSE(zip.ExtractAll(target, &error));
        // The "es" after the colon begins the messages about limits, as in "es hat 5 Einträge", so
        // a refusal for some other damage wouldn't pass unnoticed.
        EXPECT_TRUE(error.contains("ist beschädigt: es ")) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(ZipArchiveTest, ExtractionTellsItsProgressUpToAHundred) {
    const QString archive = ZipWithCommand("130.ZIP", kLibrary, {"-P", "secret", "-Z", "bzip2"});
    ZipArchive zip;
    QString error;
    ASSERT_TRUE(zip.Open(archive, "secret", &error));
    QList<int> percents;
    // The list is read as soon as ExtractAll returns, so all progress calls must have been made by
    // then.
    ASSERT_TRUE(zip.ExtractAll(Path("target"), &error, [&](int percent) { percents.append(percent); }));
    // Three values mean at least one report between the 0 at the start and the 100 at the end,
    // since no value may repeat.
    ASSERT_GE(percents.size(), 3);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // adjacent_find compares neighbours only, which is enough because the list was just shown to
    // be sorted. Together the two checks demand strictly rising values.
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end()) << "each value once";
}

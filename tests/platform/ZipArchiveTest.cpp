#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ZipArchive.h"

using kvx::ZipArchive;

namespace {

using Files = std::map<QString, QByteArray>; // relative path -> content

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file below the folder with its content, the folder itself left out.
Files Contents(const QString& folder) {
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

// Enough text that bzip2 has something to do.
QByteArray Picture(const char* name) {
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += QByteArray("%!PS-Adobe-3.0 EPSF-3.0 ") + name + " line " + QByteArray::number(i) + "\r\n";
    return text;
}

const Files kLibrary = {
    {"Certificate.INI", "[IDENT]\r\nversion=130\r\nstate=1\r\n"},
    {"Waggons/ICE_2Kl.eps", Picture("ICE")},
    {"TractionUnits/BR101.eps", Picture("BR101")},
    {"Vitrines/Vitrines.INI", "[Vitrines]\r\nAnzahl=2\r\n"},
    {"Global/VODGlobal.ini", QByteArray("[GLOBAL]\r\nName=K\xF6ln\r\n")},
};

class ZipArchiveTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Packs the files with the zip command the way the library is published:
    // traditional encryption under a pass phrase, bzip2 compression.
    QString ZipWithCommand(const QString& archiveName, const Files& files, const QStringList& options) {
        const QString source = Path("source-" + archiveName);
        for (const auto& [name, content] : files)
            WriteAll(source + "/" + name, content);
        const QString zipProgram = QStandardPaths::findExecutable("zip");
        EXPECT_FALSE(zipProgram.isEmpty()) << "the zip command is missing (scripts/setup.sh installs it)";
        QProcess process;
        process.setWorkingDirectory(source);
        process.start(zipProgram, QStringList{"-q", "-r"} + options + QStringList{Path(archiveName), "."});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return Path(archiveName);
    }

    // Writes an archive with libzip, entry names exactly as given (stored, no
    // compression), for names the zip command would never write.
    QString ZipWithNames(const QString& archiveName,
                         const std::vector<std::pair<std::string, QByteArray>>& entries) {
        const QString path = Path(archiveName);
        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        EXPECT_NE(archive, nullptr);
        for (const auto& [name, content] : entries) {
            if (!name.empty() && name.back() == '/') {
                EXPECT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0) << name;
                continue;
            }
            zip_source_t* source = zip_source_buffer(archive, content.constData(), content.size(), 0);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0) << name;
            zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
        }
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
    EXPECT_EQ(Contents(target), kLibrary);
}

TEST_F(ZipArchiveTest, WrongOrMissingPassPhraseWritesNothing) {
    const QString archive = ZipWithCommand("130.ZIP", kLibrary, {"-P", "secret", "-Z", "bzip2"});
    for (const QString& phrase : {QString("falsch"), QString("Secret"), QString()}) {
        const QString target = Path("target");
        ZipArchive zip;
        QString error;
        ASSERT_TRUE(zip.Open(archive, phrase, &error)) << error.toStdString();
        EXPECT_FALSE(zip.ExtractAll(target, &error)) << phrase.toStdString();
        EXPECT_TRUE(error.contains("Kennwort")) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << "the target made for nothing is removed again";
    }
}

TEST_F(ZipArchiveTest, DamagedArchiveFailsAndLeavesTheTargetAsItWas) {
    const QString good = ZipWithCommand("good.zip", kLibrary, {"-Z", "bzip2"});
    const QByteArray bytes = ReadAll(good);

    // The second of two stored entries is damaged: the first one unpacks fine,
    // yet the target must not end up with half a library.
    QByteArray second(4000, 'B');
    const QString stored =
        ZipWithNames("stored.zip", {{"first.txt", QByteArray(4000, 'A')}, {"second.txt", second}});
    QByteArray flipped = ReadAll(stored);
    const qsizetype at = flipped.indexOf(second) + 2000;
    ASSERT_GT(at, 2000);
    flipped[at] = 'X';

    // A byte in the middle of the bzip2 stream of one picture.
    int code = 0;
    zip_t* raw = zip_open(QFile::encodeName(good).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(raw, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(raw, "TractionUnits/BR101.eps", 0, &stat), 0);
    zip_discard(raw);
    ASSERT_GT(stat.comp_size, 200u);
    QByteArray bzip = bytes;
    const qsizetype stream = bzip.indexOf("BZh", bzip.indexOf("TractionUnits/BR101.eps"));
    ASSERT_GT(stream, 0);
    bzip[stream + 100] = char(bzip[stream + 100] ^ 0x55);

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
        WriteAll(target + "/first.txt", "old first");

        ZipArchive zip;
        QString error;
        const bool ok = zip.Open(archive, QString(), &error) && zip.ExtractAll(target, &error);
        EXPECT_FALSE(ok) << name;
        EXPECT_TRUE(error.contains(archive)) << name << ": " << error.toStdString();
        EXPECT_EQ(Contents(target), Files({{"old.txt", "kept"}, {"first.txt", "old first"}})) << name;
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
            << name << ": no leftovers";
    }

    ZipArchive zip;
    QString error;
    EXPECT_FALSE(zip.Open(Path("missing.zip"), QString(), &error));
    EXPECT_TRUE(error.contains("nicht gefunden")) << error.toStdString();
}

TEST_F(ZipArchiveTest, EntriesThatLeadOutOfTheTargetAreRefusedBeforeAnythingIsWritten) {
    const char* badNames[] = {"../x", "a/../../x", "a/../b",       "..",   "/tmp/x",
                              "\\x",  "..\\x",     "a\\..\\..\\x", "C:/x", "C:\\Windows\\x"};
    for (const char* bad : badNames) {
        const QString archive = ZipWithNames("bad.zip", {{"ok.txt", "fine"}, {bad, "evil"}});
        const QString target = Path("out/target");
        ZipArchive zip;
        QString error;
        ASSERT_TRUE(zip.Open(archive, QString(), &error)) << error.toStdString();
        EXPECT_FALSE(zip.ExtractAll(target, &error)) << bad;
        EXPECT_TRUE(error.contains(QString::fromUtf8(bad))) << bad << ": " << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << bad;
        EXPECT_TRUE(Contents(Path("out")).empty()) << bad;
        EXPECT_FALSE(QFileInfo::exists(Path("x"))) << bad;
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

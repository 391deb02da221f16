#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <map>

#include <zip.h>

#include "common/TestSupport.h"
#include "platform/ZipArchive.h"
#include "poster/TestPostProcessor.h"
#include "poster/VLEPS.h"
#include "settings/VLErrorManagement.h"

namespace kvxtest {

using LibraryFiles = std::map<QString, QByteArray>; // relative path -> content

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "Certificate.INI" as the library publisher writes it.
inline QByteArray CertificateText(const QString& version, int state = 1) {
    return QStringLiteral(
               "[IDENT]\r\nversion=%1\r\nstate=%2\r\ncreated=01.03.2024\r\nmodified=02.03.2024\r\n")
        .arg(version)
        .arg(state)
        .toLatin1();
}

// A small library of the given version; `marker` tells two libraries of
// one version apart.
inline LibraryFiles Library(const QString& version, int state = 1, const QByteArray& marker = {}) {
    return {
        {"Certificate.INI", CertificateText(version, state)},
        {"Global/VODGlobal.ini", "[SUPPORT]\r\nmail=support@example.org\r\n"},
        {"Waggons/Fernverkehr/IC_2Kl.eps", "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 204 56\r\n"},
        {"Marker.txt", marker.isEmpty() ? version.toLatin1() : marker},
    };
}

// Writes the files into a folder and packs them with the zip command the way
// the library is published: traditional encryption under the pass phrase.
// Whether every entry of the archive refuses the pass phrase at its
// encryption header. The traditional encryption checks one byte there, so a
// wrong phrase gets past it for one entry in 256 and then shows only as
// damaged data.
inline bool EveryEntryRefuses(const QString& path, const char* phrase) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return false;
    bool refused = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && refused; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, i, 0, &stat) != 0 || stat.size == 0)
            continue; // folders carry no data to check
        zip_file_t* file = zip_fopen_index_encrypted(archive, i, 0, phrase);
        if (file != nullptr) {
            refused = false;
            zip_fclose(file);
        } else {
            refused = zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_WRONGPASSWD;
        }
    }
    zip_discard(archive);
    return refused;
}

// Further options go to the zip command ("-Z", "bzip2").
inline QString ZipLibrary(const QString& archivePath, const LibraryFiles& files,
                          const QString& passPhrase = QString::fromLatin1(kvx::kLibraryPassPhrase),
                          const QStringList& options = {}) {
    QTemporaryDir source;
    for (const auto& [name, content] : files)
        WriteBytes(source.filePath(name), content);
    const QString zip = QStandardPaths::findExecutable("zip");
    EXPECT_FALSE(zip.isEmpty()) << "the zip command is missing (scripts/setup.sh installs it)";
    QDir().mkpath(QFileInfo(archivePath).path());
    QFile::remove(archivePath);
    QProcess process;
    process.setWorkingDirectory(source.path());
    // An archive under another phrase is packed again until the library's
    // phrase fails at the header, where the program tells a wrong phrase
    // from damage (the header bytes are random at every packing).
    const bool wrongPhrase = passPhrase != QString::fromLatin1(kvx::kLibraryPassPhrase);
    for (int attempt = 0; attempt < 20; ++attempt) {
        QFile::remove(archivePath);
        process.start(zip,
                      QStringList{"-q", "-r", "-P", passPhrase} + options + QStringList{archivePath, "."});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        if (!wrongPhrase || EveryEntryRefuses(archivePath, kvx::kLibraryPassPhrase))
            break;
    }
    return archivePath;
}

// The error log's lines so far, in one text.
inline QString ErrorLogText() {
    VLErrorManagement* log = VLErrorManagement::Instance();
    return log ? log->Lines().join(u'\n') : QString();
}

// A sandbox with a post-processor of its own for the library and the
// current folder put back (the updater moves it into the library).
class LibraryTest : public SandboxTest, public kvxtest::TestPostProcessor {
protected:
    void SetUp() override { savedCurrent_ = QDir::currentPath(); }
    void TearDown() override { QDir::setCurrent(savedCurrent_); }

    QString Published() const { return sandbox.ProgramFolder() + QStringLiteral("Library/"); }
    QString Installed() const { return TVLEPS::getTempPath(); }

    // Puts a library in place as an earlier run left it.
    void Install(const LibraryFiles& files) const {
        for (const auto& [name, content] : files)
            WriteBytes(Installed() + name, content);
    }

private:
    QString savedCurrent_;
};

} // namespace kvxtest

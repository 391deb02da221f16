// Saving replaces a file whole or not at all: a write that cannot reach the
// disk whole keeps the old file and says why. Reading in pieces gives the
// whole file back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"
#include "platform/XmlDocument.h"

using kvxtest::FileSizeLimit;

TEST(SafeSave, AWriteThatCannotReachTheDiskWholeKeepsTheOldFile) {
    kvxtest::Sandbox sandbox;
    const QString file = sandbox.WriteFile(QStringLiteral("Export/Mainz.xml"), "alter Plan");
    // Less than the write buffer: the bytes reach the disk only when the
    // file is committed.
    const QByteArray big(8 * 1024, 'x');
    QString error;
    bool saved = true;
    {
        const FileSizeLimit limit(1024);
        saved = kvx::TextFile::SaveBytes(file, big, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error,
              QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden. Die Datei ist zu groß für den "
                             "Datenträger.")
                  .arg(file));
    EXPECT_EQ(sandbox.ReadFile(file), QByteArray("alter Plan"));
    // Nothing of the attempt is left beside it.
    EXPECT_EQ(QDir(sandbox.ProgramFolder() + QStringLiteral("Export")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Mainz.xml")});

    // The same through the exception of WriteBytes and an XML document's save.
    {
        const FileSizeLimit limit(1024);
        EXPECT_THROW(kvx::TextFile::WriteBytes(file, big), kvx::FileError);
        kvx::XmlDocument document =
            kvx::XmlDocument::Create(QStringLiteral("Header"), kvx::XmlEncoding::Latin1);
        document.Root().AppendElement(QStringLiteral("Text"), QString(big));
        EXPECT_FALSE(document.SaveFile(file));
    }
    EXPECT_EQ(sandbox.ReadFile(file), QByteArray("alter Plan"));

    // Within the limit the file is replaced.
    EXPECT_TRUE(kvx::TextFile::SaveBytes(file, "neuer Plan"));
    EXPECT_EQ(sandbox.ReadFile(file), QByteArray("neuer Plan"));
}

// Why a write failed, from what the path is and the system's error number.
TEST(SafeSave, TheReasonComesFromThePathAndTheSystemError) {
    kvxtest::Sandbox sandbox;
    const QString folder = sandbox.ProgramFolder();
    sandbox.WriteFile(QStringLiteral("Datei"), "x");
    QDir().mkpath(folder + QStringLiteral("Ordner"));
    const struct {
        QString path;
        int error;
        QString reason;
    } cases[] = {
        {folder + "Ordner", 0, QStringLiteral("Unter diesem Namen gibt es bereits einen Ordner.")},
        {folder + "Fehlt/a.xml", ENOENT,
         QStringLiteral("Der Ordner \"%1Fehlt\" existiert nicht.").arg(folder)},
        {folder + "Datei/a.xml", ENOTDIR, QStringLiteral("\"%1Datei\" ist kein Ordner.").arg(folder)},
        {folder + "a.xml", ENOSPC, QStringLiteral("Der Datenträger ist voll.")},
        {folder + "a.xml", EACCES, QStringLiteral("Die Berechtigung zum Schreiben fehlt.")},
        {folder + "a.xml", EROFS, QStringLiteral("Der Datenträger ist schreibgeschützt.")},
        {folder + "a.xml", EIO, QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.")},
        {folder + "a.xml", 0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvx::TextFile::WriteFailureReason(c.path, c.error), c.reason) << c.path.toStdString();
}

// A file read in pieces comes whole and in order, in pieces of the sizes
// asked for (the first one of its own size, when given), however its size
// meets them.
TEST(ReadPieces, PiecesOfTheSizesAskedForMakeTheWholeFile) {
    QTemporaryDir dir;
    struct Case {
        qsizetype fileBytes;
        qsizetype first;
        QList<qsizetype> sizes;
    };
    const Case cases[] = {
        {0, 0, {}},  {10, 0, {10}}, {25, 0, {10, 10, 5}}, {20, 0, {10, 10}}, {25, 4, {4, 10, 10, 1}},
        {3, 4, {3}}, {4, 4, {4}},   {25, 16, {16, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileBytes);
        SCOPED_TRACE(c.first);
        QByteArray bytes;
        for (qsizetype i = 0; i < c.fileBytes; ++i)
            bytes += char('a' + i % 26);
        const QString path = dir.filePath(QStringLiteral("pieces.txt"));
        kvx::TextFile::WriteBytes(path, bytes);
        QByteArray read;
        QList<qsizetype> sizes;
        kvx::TextFile::ReadPieces(
            path, 10,
            [&](const char* data, qsizetype size) {
                read.append(data, size);
                sizes.append(size);
                return true;
            },
            c.first);
        EXPECT_EQ(read, bytes);
        EXPECT_EQ(sizes, c.sizes);
    }
}

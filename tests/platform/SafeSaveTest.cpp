// Saving replaces a file whole or not at all: a write that cannot reach the
// disk whole keeps the old file and says why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

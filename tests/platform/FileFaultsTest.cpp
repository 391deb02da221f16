// The file layer under a failing disk: every step of a write (open, write,
// flush, rename, the flush of the folder, making and removing folders) made
// to fail in turn with the errors of a full or failing disk. Each time the
// target holds its old bytes or the whole new ones, and the message names
// the file and the reason in German.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <map>

#include "common/FaultSweep.h"
#include "common/TestSupport.h"
#include "platform/DiskCalls.h"
#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/LockFile.h"
#include "platform/OwnFolder.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "platform/ZipArchive.h"

namespace kvxtest {
namespace {

// Bytes that take several writes of the file layer.
QByteArray NewPlan() {
    QByteArray bytes;
    for (int i = 0; bytes.size() < 150 * 1024; ++i)
        bytes += "<Zug Nummer=\"" + QByteArray::number(i) + "\" Gleis=\"3\"/>\r\n";
    return bytes;
}

TEST(FileFaults, EveryStepOfASaveLeavesTheOldFileOrTheWholeNewOneAndSaysWhy) {
    Sandbox sandbox;
    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml");
    const QByteArray old = "alter Plan";
    const QByteArray plan = NewPlan();
    const auto arrange = [&](const Fault&) {
        QDir(sandbox.ProgramFolder() + QStringLiteral("Export")).removeRecursively();
        sandbox.WriteFile(QStringLiteral("Export/Mainz.xml"), old);
    };
    bool saved = false;
    bool replaced = false;
    QString error;
    // Handed over in pieces, as the writers of the program hand them.
    const auto save = [&] {
        error.clear();
        kvx::SafeFile target(file);
        for (qsizetype at = 0; at < plan.size(); at += 10000)
            target.Write(plan.constData() + at, qMin<qsizetype>(10000, plan.size() - at));
        saved = target.Commit(&error);
        replaced = target.Replaced();
    };

    arrange({});
    const long steps = CountSteps(save);
    ASSERT_TRUE(saved) << error.toStdString();
    // Open, three writes, the flush, the rename, the flush of the folder.
    EXPECT_EQ(steps, 7);

    for (const bool persistent : {false, true}) {
        Sweep(Faults(steps, 80, persistent), arrange, save, [&](const Fault& fault, const QString& struck) {
            EXPECT_FALSE(saved);
            if (struck.startsWith(QStringLiteral("Sync ")) && replaced) {
                // The last step: the new file is in place, its folder not
                // confirmed.
                EXPECT_EQ(sandbox.ReadFile(file), plan);
                EXPECT_EQ(error,
                          QStringLiteral("Die Datei \"%1\" wurde geschrieben, doch der Datenträger hat "
                                         "nicht bestätigt, dass sie gespeichert ist. %2")
                              .arg(file, fault.error.reason));
            } else {
                EXPECT_FALSE(replaced);
                EXPECT_EQ(sandbox.ReadFile(file), old);
                EXPECT_EQ(error, kvx::TextFile::CannotWriteMessage(file) + u' ' + fault.error.reason);
            }
            // Nothing of the attempt is left beside it, unless the disk also
            // refused to take the new file away again.
            if (!persistent) {
                EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
                          QStringList{QStringLiteral("Mainz.xml")});
            }
        });
    }
}

// The check that a folder takes files, before a print writes into it: the
// probe it makes must not stay behind unnoticed. Whichever step fails, the
// folder holds afterwards only what the message names, and a check that says
// nothing left nothing.
TEST(FileFaults, TheFolderCheckLeavesNoProbeItDoesNotName) {
    Sandbox sandbox;
    const QString folder = sandbox.ProgramFolder() + QStringLiteral("PDF");
    const auto arrange = [&](const Fault&) {
        QDir(folder).removeRecursively();
        sandbox.WriteFile(QStringLiteral("PDF/Lumetra Hbf_Gleis 1.pdf"), "%PDF-1.4");
    };
    QString problem;
    const auto check = [&] { problem = kvx::TextFile::FolderWriteProblem(folder); };
    arrange({});
    const long steps = CountSteps(check);
    EXPECT_EQ(problem, QString());
    // The probe is made and removed.
    ASSERT_EQ(steps, 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Lumetra Hbf_Gleis 1.pdf")});

    // Each step with each error of the disk.
    std::vector<Fault> faults;
    for (long step = 1; step <= steps; ++step) {
        for (const DiskError& error : DiskErrors())
            faults.push_back(Fault{step, error, false});
    }
    Sweep(faults, arrange, check, [&](const Fault& fault, const QString& struck) {
        EXPECT_TRUE(problem.startsWith(QStringLiteral("Im Ordner \"%1\" ").arg(folder)))
            << problem.toStdString();
        EXPECT_TRUE(Told({problem}, fault, struck)) << problem.toStdString();
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : left) {
            if (name != QStringLiteral("Lumetra Hbf_Gleis 1.pdf")) {
                EXPECT_TRUE(problem.contains(name)) << name.toStdString() << ": " << problem.toStdString();
                EXPECT_TRUE(problem.endsWith(QStringLiteral("Bitte löschen Sie sie von Hand.")));
            }
        }
        // The probe that stayed is the one the step that failed names.
        if (struck.startsWith(QStringLiteral("Remove ")))
            EXPECT_EQ(left.size(), 2);
        else
            EXPECT_EQ(left.size(), 1);
    });
}

// A ZIP archive with folders, made with libzip: stored entries.
void MakeArchive(const QString& path, const std::map<QString, QByteArray>& files) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : files) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST(FileFaults, AnUnpackThatFailsAtAnyStepLeavesTheTargetAsItWas) {
    Sandbox sandbox;
    const QString archivePath = sandbox.TempFolder() + QStringLiteral("bibliothek.zip");
    MakeArchive(archivePath, {{"Certificate.INI", "[IDENT]\r\nversion=130\r\n"},
                              {"Waggons/Fernverkehr/ICE.eps", NewPlan()},
                              {"Waggons/Regio/RE.eps", "%!PS-Adobe-3.0 EPSF-3.0\r\n"},
                              {"Global/VODGlobal.ini", "[SUPPORT]\r\nmail=hilfe@example.org\r\n"}});
    const QString target = sandbox.TempFolder() + QStringLiteral("Ziel");
    const auto arrange = [&](const Fault&) {
        QDir(target).removeRecursively();
        sandbox.WriteFile(target + QStringLiteral("/bleibt.txt"), "vorher");
        QDir().mkpath(target + QStringLiteral("/Waggons"));
    };
    arrange({});
    const std::map<QString, QByteArray> before = FolderSnapshot(target);
    bool unpacked = false;
    QString error;
    const auto unpack = [&] {
        kvx::ZipArchive archive;
        error.clear();
        unpacked = archive.Open(archivePath, QString(), &error) && archive.ExtractAll(target, &error);
    };
    const long steps = CountSteps(unpack);
    ASSERT_TRUE(unpacked) << error.toStdString();
    ASSERT_GT(steps, 15);

    Sweep(Faults(steps), arrange, unpack, [&](const Fault& fault, const QString&) {
        EXPECT_FALSE(unpacked);
        EXPECT_TRUE(error.endsWith(fault.error.reason)) << error.toStdString();
        EXPECT_EQ(FolderSnapshot(target), before);
    });
}

TEST(FileFaults, ALockFileSaysWhyItCannotBeMadeAndIsHeldByOneAtATime) {
    Sandbox sandbox;
    const QString path = sandbox.TempFolder() + QStringLiteral("VOD_UNZIP.lock");
    {
        const kvx::FileFaultScope full(1, ENOSPC);
        kvx::LockFile lock(path);
        QString error;
        EXPECT_EQ(lock.TryLock(&error), kvx::LockFile::Result::Failed);
        EXPECT_EQ(error,
                  QStringLiteral("Die Sperrdatei \"%1\" kann nicht angelegt werden. Der Datenträger ist "
                                 "voll.")
                      .arg(path));
    }
    kvx::LockFile first(path);
    kvx::LockFile second(path);
    ASSERT_EQ(first.TryLock(), kvx::LockFile::Result::Locked);
    EXPECT_EQ(second.TryLock(), kvx::LockFile::Result::Busy);
    first.Unlock();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(second.TryLock(), kvx::LockFile::Result::Locked);
}

// Making folders: the message names the folder and the reason, whichever
// step of the path fails.
TEST(FileFaults, AFolderThatCannotBeMadeIsNamedWithTheReason) {
    Sandbox sandbox;
    const QString folder = sandbox.TempFolder() + QStringLiteral("a/b/c");
    for (const DiskError& error : DiskErrors()) {
        for (long step = 1; step <= 3; ++step) {
            QDir(sandbox.TempFolder() + QStringLiteral("a")).removeRecursively();
            QString message;
            bool made = true;
            {
                const kvx::FileFaultScope failing(step, error.code);
                made = kvx::disk::MakePath(folder, &message);
            }
            EXPECT_FALSE(made);
            EXPECT_EQ(
                message,
                QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden. %2").arg(folder, error.reason))
                << error.name << " at step " << step;
        }
        QString refusal;
        try {
            const kvx::FileFaultScope failing(1, error.code);
            kvx::OwnFolder::Make(sandbox.TempFolder() + QStringLiteral("eigen"));
        } catch (const kvx::Exception& e) {
            refusal = e.Message();
        }
        EXPECT_EQ(refusal, QStringLiteral("Der Ordner \"%1eigen\" konnte nicht angelegt werden. %2")
                               .arg(sandbox.TempFolder(), error.reason));
    }
}

} // namespace
} // namespace kvxtest

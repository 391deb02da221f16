// What the program says it wrote is on the disk. The program started as
// main() starts it, in the staged program folder, and each of its write
// paths run while one step on the disk after another fails (platform's
// FileFaults: open, write, flush, rename, remove, make a folder) with the
// errors of a full or failing disk: every file under its name is the old
// one or the whole new one, the failure is told in German with its reason,
// and no message of success follows it. Ghostscript writes its own files:
// its output is cut by a file-size limit, as on a full disk.

#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "SampleStationTestSupport.h"
#include "common/FaultSweep.h"
#include "common/FileSizeLimit.h"
#include "platform/FileFaults.h"
#include "platform/Ghostscript.h"
#include "platform/OwnFolder.h"
#include "platform/PdfCheck.h"
#include "poster/FormPrintVitrines.h"
#include "poster/VLPrinterToolBox.h"
#include "shell/ProgramStart.h"
#include "transfer/dm_XML.h"

namespace kvxtest {
namespace {

const QString kPrinted = QStringLiteral("Information/Ok: Der Druck wurde abgeschlossen.\n\nDie PDF-Dateien "
                                        "wurden im  Ausgabeverzeichnis gespeichert.");

// A box that tells of a failure.
bool IsFailure(const QString& box) {
    return box.startsWith(QStringLiteral("Error/")) || box.startsWith(QStringLiteral("Warning/"));
}

// A step whose failure loses nothing the user asked for: a file of the
// program's own that could not be taken away afterwards.
bool Cleanup(const QString& struck) {
    return struck.startsWith(QStringLiteral("Remove "));
}

class WriteFaultsTest : public SampleStationTest {
protected:
    void TearDown() override {
        kvx::FileFaults::Off();
        kvx::Ghostscript::SetRunAround({});
        SampleStationTest::TearDown();
    }

    QString Output() const { return sandbox.ProgramFolder() + QStringLiteral("PDF/Plakate"); }

    // Ends the program as the tests end it, and takes away what its start
    // made in the temporary folder: the next start is a first start.
    void StopAndForgetTheLibrary() {
        form.reset();
        // The window took its station and post-processor along; the
        // settings and the log are read and begun again, as at a new start.
        sandbox.RenewSettings();
        sandbox.RenewErrorLog();
        QDir::setCurrent(sandbox.ProgramFolder());
        for (const QString& name :
             QDir(sandbox.TempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            kvx::OwnFolder::Remove(sandbox.TempFolder() + name);
        Ui().Clear();
    }

    // "Gleis drucken" on the page of track 1, its first showcase ticked,
    // "als PDF drucken", the output folder picked.
    void PrintTrackOne() {
        Ui().OnDialog([this](QDialog& dialog) {
            auto* print = qobject_cast<TFormPrintVitrines*>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            print->frmListboxVitrines->item(0)->setCheckState(Qt::Checked);
            Ui().AnswerPath(Output());
            print->buttonPrintPDF->click();
            return int(QDialog::Accepted);
        });
        form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("Gleisdrucken1"))->trigger();
    }

    QString PosterFile() const {
        const QStringList pdfs = QDir(Output()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        return pdfs.size() == 1 ? Output() + u'/' + pdfs.front() : QString();
    }
};

// "Gleis drucken" writes the port file, the merged poster, Ghostscript's
// PDF in the temporary folder and its copy over the old poster.
TEST_F(WriteFaultsTest, GleisDruckenUnderAFailingDiskKeepsTheOldPosterOrPutsTheWholeNewOne) {
    StartInTheStagedProgramFolder();
    OpenTheSample();
    form->PageControl->SetActivePageIndex(int(Pages().indexOf(QStringLiteral("Gleis 1"))));
    QDir().mkpath(Output());
    Ui().Clear();
    PrintTrackOne();
    ASSERT_EQ(Ui().BoxLog(), QStringList{kPrinted});
    const QString poster = PosterFile();
    ASSERT_FALSE(poster.isEmpty());
    const QByteArray old = "das Plakat von gestern";

    const auto arrange = [&](const Fault&) {
        // What a cleanup that failed left (the probe of the folder) goes.
        QDir(Output()).removeRecursively();
        QDir().mkpath(Output());
        kvx::TextFile::WriteBytes(poster, old);
        Ui().Clear();
    };
    arrange({});
    const long steps = CountSteps([&] { PrintTrackOne(); });
    ASSERT_EQ(Ui().BoxLog(), QStringList{kPrinted});
    ASSERT_GT(kvx::PdfCheck::Pages(poster), 0);

    Sweep(
        Faults(steps, 24), arrange, [&] { PrintTrackOne(); },
        [&](const Fault& fault, const QString& struck) {
            const QStringList boxes = Ui().BoxLog();
            const QByteArray now = sandbox.ReadFile(poster);
            // The poster is the old one or a whole new one, never less.
            if (now != old) {
                EXPECT_GT(kvx::PdfCheck::Pages(poster), 0);
            }
            if (boxes == QStringList{kPrinted}) {
                // Success only where nothing the user asked for failed.
                EXPECT_TRUE(Cleanup(struck)) << boxes.join(u'\n').toStdString();
                EXPECT_NE(now, old);
                return;
            }
            EXPECT_TRUE(Told(boxes, fault, struck)) << boxes.join(u'\n').toStdString();
            EXPECT_FALSE(boxes.contains(kPrinted)) << boxes.join(u'\n').toStdString();
            EXPECT_TRUE(IsFailure(boxes.last())) << boxes.join(u'\n').toStdString();
            // Nothing of Ghostscript's is left beside the poster; what the
            // disk would not let go (the probe of the folder) is named.
            for (const QString& name : QDir(Output()).entryList(QDir::Files | QDir::Hidden)) {
                if (name != QFileInfo(poster).fileName()) {
                    EXPECT_TRUE(boxes.join(u'\n').contains(name)) << name.toStdString();
                }
            }
        });
}

// Ghostscript's own writes fail (its output cut short by a full disk) and it
// ends without an error: the poster is read back, refused, and the old one
// stays; the box says what failed, and the print ends as aborted.
TEST_F(WriteFaultsTest, GleisDruckenNeverReportsAPosterThatGhostscriptCouldNotWriteWhole) {
    StartInTheStagedProgramFolder();
    OpenTheSample();
    form->PageControl->SetActivePageIndex(int(Pages().indexOf(QStringLiteral("Gleis 1"))));
    QDir().mkpath(Output());
    PrintTrackOne();
    const QString poster = PosterFile();
    ASSERT_FALSE(poster.isEmpty());
    const qint64 size = QFileInfo(poster).size();
    const QByteArray old = "das Plakat von gestern";

    for (const double part : {0.05, 0.5, 0.95}) {
        SCOPED_TRACE(part);
        kvx::TextFile::WriteBytes(poster, old);
        Ui().Clear();
        kvx::Ghostscript::SetRunAround([&](const std::function<void()>& run, const QString&) {
            const FileSizeLimit limit{rlim_t(double(size) * part)};
            run();
        });
        PrintTrackOne();
        kvx::Ghostscript::SetRunAround({});
        EXPECT_EQ(sandbox.ReadFile(poster), old);
        const QStringList boxes = Ui().BoxLog();
        ASSERT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("Ghostscript konnte die PostScript-Datei")))
            << boxes[0].toStdString();
        EXPECT_EQ(boxes[1], QStringLiteral("Error/Ok: Der Druck wurde abgebrochen."));
        EXPECT_EQ(QDir(Output()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(poster).fileName()});
    }
}

// The first start unpacks the graphic library. Whichever step fails, the
// program starts with the whole library, or does not start and says why;
// it never names a file of the library as missing instead.
TEST_F(WriteFaultsTest, TheFirstStartUnpacksTheWholeLibraryOrSaysWhyNot) {
    const QString library = sandbox.TempFolder() + QStringLiteral("VOD_TMP");
    const auto reset = [&](const Fault&) { StopAndForgetTheLibrary(); };
    StartInTheStagedProgramFolder();
    const std::map<QString, QByteArray> whole = FolderSnapshot(library);
    ASSERT_TRUE(whole.count(QStringLiteral("Certificate.INI")));
    reset({});
    const long steps = CountSteps([&] { form = StartProgram(); });
    ASSERT_NE(form, nullptr);

    Sweep(
        Faults(steps, 40), reset, [&] { form = StartProgram(); },
        [&](const Fault& fault, const QString& struck) {
            const QStringList boxes = Ui().BoxLog();
            EXPECT_FALSE(boxes.join(u'\n').contains(QStringLiteral("VODGlobal.ini ] wurde nicht gefunden")))
                << boxes.join(u'\n').toStdString();
            const std::map<QString, QByteArray> unpacked = FolderSnapshot(library);
            if (form) {
                EXPECT_EQ(unpacked, whole);
                return;
            }
            EXPECT_TRUE(unpacked.empty()) << unpacked.size();
            EXPECT_TRUE(Told(boxes, fault, struck)) << boxes.join(u'\n').toStdString();
        });
}

// The first start cannot make the lock file of the library or its folder:
// the box names that file or folder and why, not a missing file of the
// library.
TEST_F(WriteFaultsTest, TheFirstStartNamesTheLockFileOrFolderItCannotMake) {
    StartInTheStagedProgramFolder();
    StopAndForgetTheLibrary();
    const QString root = kvx::Environment::PrivateFolder();
    QStringList counted;
    {
        const kvx::FileFaultScope counting;
        form = StartProgram();
        counted = kvx::FileFaults::CountedSteps();
    }
    ASSERT_NE(form, nullptr);
    struct Case {
        QString step;
        QString named;
    };
    const Case cases[] = {
        {QStringLiteral("Open ") + root + QStringLiteral("VOD_UNZIP.lock"),
         QStringLiteral(
             "Die Sperrdatei \"%1VOD_UNZIP.lock\" kann nicht angelegt werden. Der Datenträger ist voll.")
             .arg(root)},
        {QStringLiteral("MakeFolder ") + root + QStringLiteral("VOD_TMP"),
         QStringLiteral("Der Ordner \"%1VOD_TMP\" konnte nicht angelegt werden. Der Datenträger ist voll.")
             .arg(root)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.toStdString());
        const long step = counted.indexOf(c.step) + 1;
        ASSERT_GT(step, 0) << counted.join(u'\n').toStdString();
        StopAndForgetTheLibrary();
        {
            const kvx::FileFaultScope full(step, ENOSPC);
            form = StartProgram();
        }
        EXPECT_EQ(form, nullptr);
        EXPECT_EQ(Ui().BoxLog(),
                  QStringList(
                      {QStringLiteral("Error/Ok: Die Grafikbibliothek kann nicht eingerichtet werden.\n\n") +
                           c.named,
                       QStringLiteral("Information/Ok: Die initialen Pfadangaben für die gloable "
                                      "Konfiguration sind fehlerhaft, das Programm wird beendet !")}));
    }
}

// Saving the opened sample station over an older file: the backup in the
// program's folder first, then the chosen file replaced.
TEST_F(WriteFaultsTest, ASaveWithBackupLeavesTheOldFileOrTheWholeNewOne) {
    StartInTheStagedProgramFolder();
    OpenTheSample();
    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/Lumetra.xml");
    QDir().mkpath(QFileInfo(file).path());
    kvx::Environment::SetClock([] { return QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15)); });
    bool saved = false;
    const auto save = [&] {
        Ui().AnswerPath(file).Answer(kvx::MsgResult::Yes);
        saved = form->SaveTransferData();
    };
    const QByteArray old = "<Header>alter Stand</Header>";
    const auto arrange = [&](const Fault&) {
        kvx::TextFile::WriteBytes(file, old);
        Ui().Clear();
    };
    arrange({});
    save();
    ASSERT_TRUE(saved) << Ui().BoxLog().join(u'\n').toStdString();
    const QByteArray written = sandbox.ReadFile(file);
    arrange({});
    const long steps = CountSteps(save);
    ASSERT_TRUE(saved);

    Sweep(Faults(steps, 40), arrange, save, [&](const Fault& fault, const QString& struck) {
        const QStringList boxes = Ui().BoxLog();
        const QByteArray now = sandbox.ReadFile(file);
        EXPECT_TRUE(now == old || now == written) << now.left(200).toStdString();
        if (saved) {
            EXPECT_TRUE(Cleanup(struck)) << boxes.join(u'\n').toStdString();
            return;
        }
        // Without a backup folder the save asks whether to go on (No here).
        if (boxes.join(u'\n').contains(
                QStringLiteral("Sicherheitsspeicherpfad konnte nicht angelegt werden"))) {
            EXPECT_EQ(now, old);
            return;
        }
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(
            boxes.last().startsWith(QStringLiteral("Error/Ok: Die Transferdaten wurden nicht in der Datei")))
            << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(Told(boxes, fault, struck)) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.last().endsWith(now == old ? QStringLiteral("Die bisherige Datei ist unverändert.")
                                                     : QStringLiteral("bitte speichern Sie erneut.")))
            << boxes.last().toStdString();
    });
}

} // namespace
} // namespace kvxtest

// A command that fails says so as the planner sees it: a box on the screen,
// in German, naming the file or folder and what is wrong with it, closed
// with Enter. A command that ends quietly writes its reason into the error
// log. The files the command touched stay as they were, and a folder that
// took no file is never stored as the next start folder.

#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "SampleStationTestSupport.h"
#include "common/DocumentDump.h"
#include "common/FileSizeLimit.h"
#include "platform/QtUi.h"
#include "poster/FormPrintVitrines.h"
#include "settings/VLErrorManagement.h"

namespace kvxtest {
namespace {

// Qt's own message boxes on the offscreen screen: each box is read and
// answered as the user would, with Enter unless a button is named for it.
// File, folder and dialog answers come from the script.
class ScreenBoxes : public kvx::ScriptedUi {
public:
    // The caption of the button that answers the next box.
    void ClickNext(const QString& button) { buttons_.append(button); }
    // Every box shown, as "caption: text".
    const QStringList& Shown() const { return shown_; }
    // Forgets the boxes shown and the script's record.
    void Forget() {
        Clear();
        shown_.clear();
    }

protected:
    kvx::MsgResult ShowMessage(kvx::MsgKind kind, const QString& caption, const QString& text,
                               kvx::MsgButtons buttons) override {
        ScriptedUi::ShowMessage(kind, caption, text, buttons);
        const QString button = buttons_.isEmpty() ? QString() : buttons_.takeFirst();
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            shown_ << box->windowTitle() + QStringLiteral(": ") + box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (!button.isEmpty() && b->text() == button) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer->start();
        return screen_.Message(kind, text, buttons, caption);
    }

private:
    kvx::QtUi screen_;
    QStringList buttons_;
    QStringList shown_;
};

// A folder that exists and takes no file, for an administrator too.
const QString kClosedFolder = QStringLiteral("/sys");

// Why the system refuses a new file there, as the program says it: no
// permission, or a read-only disk.
QString WhyTheClosedFolderTakesNoFile(const QString& file) {
    errno = 0;
    const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(QFile::encodeName(file).constData());
    }
    return kvx::TextFile::WriteFailureReason(file, error);
}

class FailureBoxesTest : public SampleStationTest {
protected:
    void SetUp() override {
        SampleStationTest::SetUp();
        StartInTheStagedProgramFolder();
        OpenTheSample();
        ASSERT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
        settingsBefore = kvx::TextFile::ReadBytes(IniPath());
        documentBefore = DocumentDump(Station());
        previous = kvx::setUi(&screen);
    }
    void TearDown() override {
        kvx::setUi(previous);
        SampleStationTest::TearDown();
    }

    static bool FolderTakesNoFile(const QString& folder) {
        return !kvx::TextFile::FolderWriteProblem(folder).isEmpty();
    }

    // The close box of the window, the save question answered "Nein": the
    // settings go back to "Lumetra.ini".
    void CloseTheWindow() {
        screen.ClickNext(QStringLiteral("Nein"));
        form->close();
        ASSERT_FALSE(form->isVisible());
    }

    // "Gleis drucken" on Gleis 1, the first showcase ticked, "als PDF
    // drucken", the folder picked.
    void PrintGleis1Into(const QString& folder) {
        form->PageControl->SetActivePageIndex(int(Pages().indexOf(QStringLiteral("Gleis 1"))));
        screen.OnDialog([&](QDialog& dialog) {
            auto* print = qobject_cast<TFormPrintVitrines*>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            print->frmListboxVitrines->item(0)->setCheckState(Qt::Checked);
            screen.AnswerPath(folder);
            print->buttonPrintPDF->click();
            return int(QDialog::Accepted);
        });
        QAction* item = form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("Gleisdrucken1"));
        ASSERT_NE(item, nullptr);
        item->trigger();
    }

    ScreenBoxes screen;
    kvx::Ui* previous = nullptr;
    QByteArray settingsBefore;
    QStringList documentBefore;
};

// "Transferdaten öffnen" on files that are no transfer file: one box names
// the file and what is wrong with it; the open station and the file stay.
TEST_F(FailureBoxesTest, AFileThatCannotBeReadIsNamedWithWhatIsWrongWithIt) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(200, 120, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    const QByteArray sample = kvx::TextFile::ReadBytes(sandbox.ProgramFolder() + kSampleStationFile);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString cause; // %1: the file
    };
    const QString notXml = QStringLiteral("Die Datei \"%1\" ist keine lesbare XML-Datei.\n");
    const Case cases[] = {
        {"Foto.xml", png,
         notXml + "Sie enthält Binärdaten (etwa ein Bild oder ein Archiv), keinen XML-Text."},
        {"Leer.xml", QByteArray(), notXml + "Sie ist leer."},
        {"Schema.xml", kvx::TextFile::ReadBytes(sandbox.ProgramFolder() + QStringLiteral("wagenstand.xsd")),
         "Die Datei \"%1\" ist keine Transferdatei: ihr fehlt das Element STRUCTUREDATEN_0."},
        {"Halb.xml", sample.left(sample.lastIndexOf('\n', sample.size() / 2) + 1),
         notXml + "Zeile %2: Die Datei endet, bevor alle Elemente geschlossen sind."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file =
            sandbox.WriteFile(QStringLiteral("Transferdaten/") + QString::fromLatin1(c.name), c.bytes);
        const int lastLine = int(c.bytes.count('\n')) + 1;
        screen.Forget();
        screen.AnswerPath(file);
        screen.ClickNext(QStringLiteral("Nein")); // no save before
        form->OpenXMLDataExecute();
        const QString cause =
            c.cause.contains(QStringLiteral("%2")) ? c.cause.arg(file).arg(lastLine) : c.cause.arg(file);
        EXPECT_EQ(screen.Shown(),
                  QStringList({QStringLiteral("Bestätigen: Wollen Sie die aktuellen Daten speichern"),
                               QStringLiteral("Fehler: Laden der XML-Daten fehlgeschlagen !\n\n") + cause}));
        EXPECT_EQ(kvx::TextFile::ReadBytes(file), c.bytes) << "the file stays as it was";
        EXPECT_EQ(DocumentDump(Station()), documentBefore) << "the open station stays";
        EXPECT_TRUE(form->PageControl->isVisible());
    }
    // Told in a box, the failures need no entry in the error log; the
    // station opened and drawn gave none either.
    EXPECT_TRUE(LogFiles().isEmpty()) << LogFiles().join(u' ').toStdString();
}

// "Transferdaten speichern" into a folder that takes no file and onto a
// disk that is full: the box says which file and why; the folder is not the
// start folder of the next save, so "Lumetra.ini" stays byte for byte.
TEST_F(FailureBoxesTest, ASaveThatCannotBeWrittenSaysWhyAndIsNotRemembered) {
    if (!FolderTakesNoFile(kClosedFolder))
        GTEST_SKIP() << "this machine lets every folder take files";
    const QString closed = kClosedFolder + QStringLiteral("/Lumetra Hbf.xml");
    screen.AnswerPath(closed);
    form->SaveXMLDataExecute();
    ASSERT_EQ(screen.Shown().size(), 1) << screen.Shown().join(u'\n').toStdString();
    const QString why = WhyTheClosedFolderTakesNoFile(closed);
    EXPECT_TRUE(why == QStringLiteral("Die Berechtigung zum Schreiben fehlt.") ||
                why == QStringLiteral("Der Datenträger ist schreibgeschützt."))
        << why.toStdString();
    EXPECT_EQ(screen.Shown().front(),
              QStringLiteral(
                  "Fehler: Die Transferdaten wurden nicht in der Datei \"%1\" gespeichert.\n\n"
                  "Die Datei \"%1\" kann nicht geschrieben werden. %2\n\nDie Datei wurde nicht angelegt.")
                  .arg(closed, why));

    // A full disk: the copy in the temporary folder is not written whole.
    // The file was to go into a folder of its own, which stays unknown.
    screen.Forget();
    const QString chosen = Folder(QStringLiteral("Ablage")) + QStringLiteral("Voll.xml");
    screen.AnswerPath(chosen);
    {
        const FileSizeLimit full(4096);
        form->SaveXMLDataExecute();
    }
    ASSERT_EQ(screen.Shown().size(), 1) << screen.Shown().join(u'\n').toStdString();
    const QString box = screen.Shown().front();
    const QString head =
        QStringLiteral("Fehler: Die Transferdaten wurden nicht in der Datei \"%1\" gespeichert.\n\n"
                       "Die Datei \"%2")
            .arg(chosen, kvx::Environment::TempFolder() + QStringLiteral("KVX_Backup_XML/Voll"));
    EXPECT_TRUE(box.startsWith(head)) << box.toStdString();
    EXPECT_TRUE(box.endsWith(
        QStringLiteral("_Backup.xml\" kann nicht geschrieben werden. Die Datei ist zu groß für den "
                       "Datenträger.\n\nDie Datei wurde nicht angelegt.")))
        << box.toStdString();
    EXPECT_FALSE(QFileInfo::exists(chosen));

    EXPECT_EQ(DocumentDump(Station()), documentBefore);
    CloseTheWindow();
    EXPECT_EQ(kvx::TextFile::ReadBytes(IniPath()), settingsBefore);
}

// "Gleis drucken" into a folder that takes no file, or one that is gone:
// the box names the folder and why, nothing is printed, and the folder is
// not stored as the start folder of the next print.
TEST_F(FailureBoxesTest, APrintIntoAFolderThatTakesNoFileSaysWhyAndIsNotRemembered) {
    if (!FolderTakesNoFile(kClosedFolder))
        GTEST_SKIP() << "this machine lets every folder take files";
    const QString gone = sandbox.ProgramFolder() + QStringLiteral("PDF/Entfernt");
    struct Case {
        QString folder;
        QString cause;
    };
    const Case cases[] = {
        {kClosedFolder, QStringLiteral("Im Ordner \"%1\" kann keine Datei angelegt werden. %2")
                            .arg(kClosedFolder, WhyTheClosedFolderTakesNoFile(kClosedFolder + "/x.pdf"))},
        {gone, QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(gone)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        screen.Forget();
        PrintGleis1Into(c.folder);
        EXPECT_EQ(
            screen.Shown(),
            QStringList({QStringLiteral("Fehler: Die PDF-Dateien können nicht im Ordner \"%1\" gespeichert "
                                        "werden.\n\n%2")
                             .arg(c.folder, c.cause)}));
    }
    EXPECT_TRUE(
        QDir(sandbox.ProgramFolder() + QStringLiteral("PDF")).entryList({QStringLiteral("*.pdf")}).isEmpty());
    CloseTheWindow();
    EXPECT_EQ(kvx::TextFile::ReadBytes(IniPath()), settingsBefore);
}

// Opening when the schema file is damaged ends quietly, as it always has:
// no box, the station stays open, and the error log says why.
TEST_F(FailureBoxesTest, AnOpenThatEndsQuietlyWritesItsReasonIntoTheErrorLog) {
    const QString schema = sandbox.ProgramFolder() + QStringLiteral("wagenstand.xsd");
    kvx::TextFile::WriteBytes(schema, "<xs:schema");
    screen.AnswerPath(sandbox.ProgramFolder() + kSampleStationFile);
    screen.ClickNext(QStringLiteral("Nein"));
    form->OpenXMLDataExecute();
    EXPECT_EQ(screen.Shown(),
              QStringList({QStringLiteral("Bestätigen: Wollen Sie die aktuellen Daten speichern")}));
    EXPECT_EQ(DocumentDump(Station()), documentBefore);

    const VLErrorManagement* log = VLErrorManagement::Instance();
    ASSERT_NE(log, nullptr);
    const QStringList lines = kvx::TextCodec::SplitLines(
        kvx::TextCodec::DecodeWindows1252(kvx::TextFile::ReadBytes(log->LogFileName())));
    const qsizetype at = lines.indexOf(QStringLiteral("Method:@Tdm_XML::CheckSchema"));
    ASSERT_GE(at, 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(at - 1), QStringLiteral("Class:@Tdm_XML"));
    EXPECT_EQ(lines.at(at + 1), QStringLiteral("Exception Class:@FileError"));
    EXPECT_TRUE(lines.at(at + 2).startsWith(
        QStringLiteral("_Message:@Die Datei \"%1\" ist keine lesbare XML-Datei.").arg(schema)))
        << lines.at(at + 2).toStdString();
}

} // namespace
} // namespace kvxtest

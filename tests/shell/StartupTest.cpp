// The program's start as a table of scenarios: the boxes in order, whether
// the main window is shown, what the error log holds; and its close.

#include <QDir>
#include <QFile>

#include <cerrno>

#include "document/VLMain.h"
#include "platform/FileFaults.h"
#include "platform/Paths.h"
#include "poster/LibraryTestSupport.h"
#include "poster/VLEPS.h"
#include "shell/FormSupport.h"
#include "shell/ProgramStart.h"
#include "shell/ShellTestSupport.h"
#include "shell/WebUpdate.h"

namespace kvxtest {
namespace {

// Runs the main window's start, self-update and close against a sandboxed program folder and
// compares what they leave behind: recorded boxes, the error log, the settings file and the files
// on disk. The start reads whatever the folder holds at that moment, so tests write the folder,
// alter it and only then start the program. Dialog handlers and box answers are queued on Ui()
// beforehand, because the dialogs run inside the call that opens them. StartupTest runs one table
// row per parameter, UpdateTest offers versions through a control file, and the close tests use a
// fake document that records its calls.
const QString kPathsBox =
    QStringLiteral("Information/Ok: Die initialen Pfadangaben sind fehlerhaft, das Programm wird beendet !");
// Expected as the last box when the support file is gone or no library could be set up. It follows
// the box that names the cause, and the order counts because the box log is compared as a whole
// list.
const QString kGlobalBox =
    QStringLiteral("Information/Ok: Die initialen Pfadangaben für die gloable Konfiguration "
                   "sind fehlerhaft, das Programm wird beendet !");

// Rows fill this struct by position, so a new member belongs at the end with a default value. A
// row that needs only a later member passes {} for the ones before it.
struct StartScenario {
    const char* name;
    std::function<void(ShellTest&)> prepare;
    // An empty list is a demand too: the start must then show no box at all.
    QStringList boxes; // "%1" stands for the program folder
    bool shown;
    // Checked both ways: with false the entry must be absent from the log.
    bool logged; // an error-log entry "TMainForm::TMainForm"
    // The support mail read from the unpacked library (empty: not checked)
    // and a text the error log must hold (empty: none).
    QString mail = {};
    QString logPart = {};
    // Further checks after the start (none when empty).
    std::function<void(ShellTest&)> check = {};
};

// The parameter is a row's index, not the row itself, so the table is built anew for each test.
class StartupTest : public ShellTest, public ::testing::WithParamInterface<int> {
public:
    // Static and public because the instantiation at namespace scope asks for the number of rows
    // before a fixture exists.
    static std::vector<StartScenario> Scenarios();
    // Access for the scenarios.
    void Ini(const QString& text) { WriteIni(text); }
    QString Text(const QString& extra = {}) const { return SettingsText(extra); }
    Sandbox& Box() { return sandbox; }

    // The unpacked library as an earlier run left it, with its own support mail.
    void Installed(const QString& version) {
        // The folder is emptied first so that nothing of a library placed there before mixes with
        // the files written below.
        QDir(TVLEPS::getTempPath()).removeRecursively();
        LibraryFiles files = Library(version);
        // The support mail is the marker of these rows: the old library and the published archive
        // carry different ones, so the mail read after the start tells which library is in use.
        files["Global/VODGlobal.ini"] = "[SUPPORT]\r\nmail=alt@example.org\r\n";
        // The names are appended directly to the temp path, which therefore has to end with a
        // delimiter.
        for (const auto& [name, content] : files)
            WriteBytes(TVLEPS::getTempPath() + name, content);
    }
    void NoLibrary() { QDir(TVLEPS::getTempPath()).removeRecursively(); }
    // An archive in the published folder; its support mail is "neu@example.org".
    QString Publish(const QString& name, const QString& version, const QString& phrase = {}) {
        // The version goes into the library's content and the name only onto the archive, so a row
        // can make the two disagree. An empty phrase means the program's own pass phrase; another
        // one gives an archive the program cannot open.
        LibraryFiles files = Library(version);
        files["Global/VODGlobal.ini"] = "[SUPPORT]\r\nmail=neu@example.org\r\n";
        return ZipLibrary(sandbox.ProgramFolder() + QStringLiteral("Library/") + name, files,
                          phrase.isEmpty() ? QString::fromLatin1(kvx::kLibraryPassPhrase) : phrase);
    }
    // The same archive cut in half, as an interrupted copy leaves it.
    void PublishTruncated(const QString& name, const QString& version) {
        const QString path = Publish(name, version);
        QByteArray bytes = ReadBytes(path);
        // A ZIP file keeps its central directory at the end, so dropping the second half removes
        // it. The division rounds down: of 1001 bytes 500 stay.
        bytes.truncate(bytes.size() / 2);
        WriteBytes(path, bytes);
    }
};

// The cast is unchecked and holds only because Scenario, a StartupTest, passes itself to the row's
// functions. Calling them with another fixture would be undefined behaviour.
StartupTest& Self(ShellTest& t) {
    return static_cast<StartupTest&>(t);
}

// The columns are name, prepare, boxes, shown, logged, mail, logPart and check. Tests are numbered
// by position, so a row inserted in the middle renumbers those after it; the name in the trace
// identifies a failing row.
std::vector<StartScenario> StartupTest::Scenarios() {
    return {
        {"everything in place", [](ShellTest&) {}, {}, true, false},
        {"settings file missing",
         [](ShellTest& t) {
             QFile::remove(static_cast<StartupTest&>(t).Box().ProgramFolder() + "Lumetra.ini");
         },
         {QStringLiteral(
              "Error/Ok: Konfigurationsdatei [Lumetra.ini ] wurde nicht gefunden!\nApplikation wird "
              "beendet!"),
          kPathsBox},
         false,
         false},
        {"a required folder blank",
         [](ShellTest& t) {
             auto& s = static_cast<StartupTest&>(t);
             // The pattern stops at the line's end, so only this value changes. The key stays with
             // a single blank as its value, which is a different case from a missing key.
             s.Ini(s.Text().replace(QRegularExpression(QStringLiteral("Picturepath=[^\n]*")),
                                    QStringLiteral("Picturepath= ")));
         },
         {kPathsBox},
         false,
         false},
        {"a number in the settings file that cannot be read",
         [](ShellTest& t) {
             auto& s = static_cast<StartupTest&>(t);
             // The value begins like a number, but the trailing letter must make it unreadable as
             // a whole instead of being read as 26.4.
             s.Ini(s.Text(QStringLiteral("[REPORTSETTINGS]\nSIZE_Wagon_Long_WIDTH=26.4x\n")));
         },
         {kPathsBox},
         false,
         false},
        {"support file missing from the unpacked library",
         [](ShellTest& t) {
             QFile::remove(static_cast<StartupTest&>(t).Box().TempFolder() + "VOD_TMP/Global/VODGlobal.ini");
         },
         {QStringLiteral(
              "Error/Ok: Konfigurationsdatei [VODGlobal.ini ] wurde nicht gefunden!\nApplikation wird "
              "beendet!"),
          kGlobalBox},
         false,
         false},
        {"support file in another letter case",
         [](ShellTest& t) {
             const QString global = Self(t).Box().TempFolder() + "VOD_TMP/Global/";
             QFile::remove(global + "VODGlobal.ini");
             // With the whole folder gone, only the lower-case spelling of both folder and file is
             // left, and on a case-sensitive file system the exact path finds nothing. The mail
             // expected below proves that this file was read.
             QDir(global).removeRecursively();
             WriteBytes(Self(t).Box().TempFolder() + "VOD_TMP/global/vodglobal.INI",
                        "[SUPPORT]\r\nmail=klein@example.org\r\n");
         },
         {},
         true,
         false,
         "klein@example.org"},
        {"folders of a Windows machine in the settings",
         [](ShellTest& t) {
             auto& s = Self(t);
             // Outside Windows a path such as "d:/export" is relative, so a folder created for it
             // would land in the current directory. Making that the program folder lets the check
             // at the end of this row see it.
             QDir::setCurrent(s.Box().ProgramFolder());
             QString text = s.Text(QStringLiteral("OutputPath=\\\\server\\druck\\final.ps\n"));
             text.replace(QRegularExpression(QStringLiteral("Importpath=[^\n]*")),
                          QStringLiteral("Importpath=C:\\Daten\\Import"));
             text.replace(QRegularExpression(QStringLiteral("Exportpath=[^\n]*")),
                          QStringLiteral("Exportpath=d:/export"));
             s.Ini(text);
         },
         {QStringLiteral(
             "Warning/Ok: Diese Einstellungen in \"Lumetra.ini\" nennen Ordner oder Dateien eines "
             "Windows-Rechners:\n[PREFERENCE] Importpath=C:\\Daten\\Import\n[PREFERENCE] "
             "Exportpath=d:/export\n[EPS] OutputPath=\\\\server\\druck\\final.ps\nFür sie "
             "wird nichts angelegt. Bitte tragen Sie Ordner dieses Rechners ein.")},
         true,
         false,
         {},
         {},
         [](ShellTest& t) {
             const QStringList made =
                 QDir(Self(t).Box().ProgramFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
             EXPECT_FALSE(made.contains(QStringLiteral("C:"))) << made.join(u' ').toStdString();
             EXPECT_FALSE(made.contains(QStringLiteral("d:"))) << made.join(u' ').toStdString();
         }},
        {"station list missing",
         [](ShellTest& t) {
             // The one row that expects the TMainForm entry in the error log: the window still
             // opens and no box appears, so the log is the only trace of the missing list.
             QFile::remove(static_cast<StartupTest&>(t).Box().ProgramFolder() + "DS100.csv");
         },
         {},
         true,
         true},
        {"first start with only the archive",
         [](ShellTest& t) {
             // With no library to fall back on, the start has to unpack the archive; the archive's
             // mail shows that it did.
             Self(t).NoLibrary();
             Self(t).Publish("100.ZIP", "100");
         },
         {},
         true,
         false,
         "neu@example.org"},
        {"a newer archive replaces the library",
         [](ShellTest& t) {
             Self(t).Installed("100");
             Self(t).Publish("120.ZIP", "120");
         },
         {},
         true,
         false,
         "neu@example.org"},
        {"an archive of the same version is not unpacked",
         [](ShellTest& t) {
             // Equal versions must leave the folder alone. The mails differ although the versions
             // match, so an unneeded unpacking would show.
             Self(t).Installed("120");
             Self(t).Publish("120.ZIP", "120");
         },
         {},
         true,
         false,
         "alt@example.org"},
        {"99.ZIP beside 100.ZIP: the number decides",
         [](ShellTest& t) {
             // Compared as text, "99" would rank above "100"; the start would then pick the
             // version already installed and keep the old mail. As numbers 100 is greater than 99,
             // so the new mail is expected.
             Self(t).Installed("99");
             Self(t).Publish("100.ZIP", "100");
             Self(t).Publish("99.ZIP", "99");
         },
         {},
         true,
         false,
         "neu@example.org"},
        {"a wrong pass phrase keeps the library",
         [](ShellTest& t) {
             // A working library is present, so the failure goes to the error log only and no box
             // is shown. The same archive without a library ends the start, as the next row shows.
             Self(t).Installed("100");
             Self(t).Publish("120.ZIP", "120", "falsch");
         },
         {},
         true,
         false,
         "alt@example.org",
         "TVLEPS::ExtractImageZIP"},
        {"a wrong pass phrase on the first start ends it, naming the archive",
         [](ShellTest& t) {
             // Here the same failure leaves no library at all, so two boxes follow: the cause with
             // the archive's path, then the end of the program.
             Self(t).NoLibrary();
             Self(t).Publish("100.ZIP", "100", "falsch");
         },
         {QStringLiteral("Error/Ok: Die Grafikbibliothek konnte nicht eingerichtet werden.\n\nDas Kennwort "
                         "für das Archiv \"%1Library/100.ZIP\" ist falsch."),
          kGlobalBox},
         false,
         false,
         {},
         "TVLEPS::ExtractImageZIP"},
        {"a damaged archive keeps the library",
         [](ShellTest& t) {
             Self(t).Installed("100");
             Self(t).PublishTruncated("120.ZIP", "120");
         },
         {},
         true,
         false,
         "alt@example.org",
         "TVLEPS::ExtractImageZIP"},
        {"a damaged archive on the first start ends it, naming the archive",
         [](ShellTest& t) {
             Self(t).NoLibrary();
             Self(t).PublishTruncated("100.ZIP", "100");
         },
         {QStringLiteral("Error/Ok: Die Grafikbibliothek konnte nicht eingerichtet werden.\n\nDas Archiv "
                         "\"%1Library/100.ZIP\" ist beschädigt oder keine ZIP-Datei."),
          kGlobalBox},
         false,
         false,
         {},
         "TVLEPS::ExtractImageZIP"},
        {"an archive whose certificate disagrees with its name is refused",
         [](ShellTest& t) {
             // Both 130 and 125 are newer than the installed 120, so the version comparison alone
             // would accept the archive. Only the disagreement between name and content can cause
             // the refusal.
             Self(t).Installed("120");
             Self(t).Publish("130.ZIP", "125");
         },
         {},
         true,
         false,
         "alt@example.org",
         "VLCertificateData::OpenCertificate"},
        {"an install broken off halfway keeps the working library",
         [](ShellTest& t) {
             // The fault hits the rename at the library's own path, given without its trailing
             // delimiter. The old mail afterwards shows that the library moved aside was put back.
             Self(t).Installed("100");
             Self(t).Publish("120.ZIP", "120");
             // The new library cannot be moved in after the old one was
             // moved aside.
             kvx::FileFaults::FailOn(kvx::FileStep::Rename,
                                     kvx::Paths::ExcludeTrailingDelimiter(TVLEPS::getTempPath()), ENOSPC);
         },
         {},
         true,
         false,
         "alt@example.org"},
    };
}

TEST_P(StartupTest, Scenario) {
    // Taken as a copy because the table is a temporary that is gone after this line; a reference
    // into it would dangle.
    const StartScenario scenario = Scenarios()[GetParam()];
    SCOPED_TRACE(scenario.name);
    WriteProgramFolder();
    // Runs between writing the folder and the start, since rows delete or overwrite files the
    // folder must already hold.
    scenario.prepare(*this);

    form = StartProgram();

    // "%1" in a box stands for the program folder.
    QStringList boxes;
    // Works on a copy because replace changes the string in place. Replacing instead of using arg
    // leaves boxes without "%1" as they are.
    for (const QString& box : scenario.boxes)
        boxes << QString(box).replace(QStringLiteral("%1"), sandbox.ProgramFolder());
    EXPECT_EQ(Ui().BoxLog(), boxes);
    EXPECT_EQ(form != nullptr, scenario.shown);
    if (form) {
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Korvanex 3.0.0.1"));
        EXPECT_NE(form->Form_Support, nullptr);
    }
    // The fault is set through a static call, not on the fixture. It is cleared after the start
    // that had to meet it and before the assertion below can leave the test early.
    kvx::FileFaults::Off();
    EXPECT_EQ(ErrorLogText().contains(QStringLiteral("TMainForm::TMainForm")), scenario.logged);
    if (!scenario.mail.isEmpty()) {
        ASSERT_NE(VLConfigurationData::Instance(), nullptr);
        EXPECT_EQ(VLConfigurationData::Instance()->mail, scenario.mail);
    }
    if (!scenario.logPart.isEmpty()) {
        EXPECT_TRUE(ErrorLogText().contains(scenario.logPart)) << ErrorLogText().toStdString();
    }
    if (scenario.check)
        scenario.check(*this);
}

// Range leaves out its end, so n rows give the indices 0 to n-1. Building the table to count it
// runs none of the row functions.
INSTANTIATE_TEST_SUITE_P(Table, StartupTest, ::testing::Range(0, int(StartupTest::Scenarios().size())));

TEST_F(ShellTest, StartLoadsTheStationListLineByLine) {
    WriteProgramFolder();
    form = StartProgram();
    ASSERT_NE(form, nullptr);
    // The lines are kept whole, code and name still joined by the semicolon.
    EXPECT_EQ(form->StationCodes,
              QStringList({QStringLiteral("FF;Frankfurt (Main) Hbf"), QStringLiteral("MZ;Mainz Hbf")}));
    EXPECT_EQ(form->PageControl->PageCount(), 0);
    // The controller looks stations up in the same list and reaches the
    // window.
    EXPECT_EQ(Controller().StationCodes(), form->StationCodes);
    EXPECT_EQ(Controller().TrackPageControl(), form->PageControl);
}

TEST_F(ShellTest, MissingStationListLeavesTheProgramUsable) {
    WriteProgramFolder();
    QFile::remove(sandbox.ProgramFolder() + "DS100.csv");
    form = StartProgram();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->StationCodes.isEmpty());
    // Exactly one log file: the missing list is recorded, but does not set off further logs.
    EXPECT_EQ(LogFiles().size(), 1);
}

// --- Program update ------------------------------------------------------------

TEST(WebUpdateVersions, CompareAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"3.0.0.1", "3.0.0.1", 0}, {"3.0.0.2", "3.0.0.1", 1},  {"3.0.0.10", "3.0.0.9", 1},
        {"99", "100", -1},         {"2.6.0.2", "3.0.0.1", -1}, {"3.0", "3.0.0.0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TWebUpdate::CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " " << c.b;
}

class UpdateTest : public ShellTest {
protected:
    // A control file offering the version with the files in "Update/<version>/".
    void Offer(const QString& version, const QStringList& files, bool writeFiles = true) {
        // Both "%1" places get the version, so the folder always carries the offered version's
        // name. The file names are joined with semicolons, the separator of the control file.
        QString text = QStringLiteral("[Update]\r\nVersion=%1\r\nFolder=%1\r\nFiles=%2\r\n")
                           .arg(version, files.join(u';'));
        sandbox.WriteFile(QStringLiteral("Update/Korvanex.inf"), text.toUtf8());
        // Without the files the control file promises something that cannot be fetched, which is
        // how a failing download is set up.
        if (writeFiles) {
            // The content names its own file, so a test can tell that the right file was copied to
            // the right place.
            for (const QString& file : files)
                sandbox.WriteFile(QStringLiteral("Update/") + version + u'/' + file,
                                  ("new " + file).toUtf8());
        }
    }
    QByteArray Settings() const { return IniBytes(); }
};

TEST_F(UpdateTest, NoControlFileOrNoNewerVersionShowsNoWizard) {
    WriteProgramFolder();
    // The four cases are no control file (the empty string), the running version itself, an older
    // one and a text that is no version.
    for (const QString& version :
         {QString(), QStringLiteral("3.0.0.1"), QStringLiteral("2.9.9.9"), QStringLiteral("kaputt")}) {
        SCOPED_TRACE(version.toStdString());
        QFile::remove(sandbox.ProgramFolder() + "Update/Korvanex.inf");
        if (!version.isEmpty())
            Offer(version, {QStringLiteral("korvanex")});
        Ui().Clear();
        form = StartProgram();
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->NewVersionFound);
        EXPECT_TRUE(Ui().Dialogs().empty());
        EXPECT_FALSE(form->Terminated());
        // The window goes before the settings are renewed, so the next pass starts from fresh
        // settings and not from what this start left in them.
        form.reset();
        sandbox.RenewSettings();
    }
}

TEST_F(UpdateTest, NewerVersionRunsTheWizardReplacesTheFilesAndEndsWithoutTheCloseSteps) {
    WriteProgramFolder();
    sandbox.WriteFile(QStringLiteral("korvanex"), "old program");
    Offer(QStringLiteral("3.0.0.10"), {QStringLiteral("korvanex"), QStringLiteral("wagenstand.xsd")});
    QStringList seen;
    // Queued before the start because the wizard opens within it. The handler reads the labels
    // before and after the first click, so the download must be finished when click returns.
    Ui().OnDialog([&](QDialog& dialog) {
        seen << dialog.windowTitle() << dialog.findChild<QLabel*>("lbInfo")->text()
             << dialog.findChild<QLabel*>("lbCurrentVersion")->text()
             << dialog.findChild<QLabel*>("lbNewVersion")->text();
        // One button serves both steps: the first click fetches the files and changes its caption,
        // the second accepts the dialog.
        auto* start = dialog.findChild<QPushButton*>("btStart");
        seen << start->text();
        start->click();
        seen << dialog.findChild<QLabel*>("lbInfo")->text() << start->text();
        start->click(); // "Neu starten"
        return dialog.result();
    });
    form = StartProgram();
    ASSERT_NE(form, nullptr);
    // The settings as the first show left them (the car dialog stores the
    // default sorting when it is missing), and a changed folder that a normal
    // close would write back.
    const QByteArray settingsBefore = IniBytes();
    // Changed in memory only, after the snapshot of the file. If the close wrote the settings
    // back, the byte comparison at the end would fail.
    VLConfigurationData::Instance()->SetImportPath(sandbox.ProgramFolder() + "Export");

    EXPECT_EQ(seen,
              QStringList({QStringLiteral("Aktualisierung verfügbar!"),
                           QStringLiteral("Eine neue Version ist verfügbar\nKlicken Sie auf Start, um das "
                                          "Programm zu aktualisieren."),
                           QStringLiteral("Ihre Version: 3.0.0.1"), QStringLiteral("Neue Version: 3.0.0.10"),
                           QStringLiteral("Start"),
                           QStringLiteral("Alle Aktualisierungen wurden heruntergeladen.\nBestätigen Sie den "
                                          "Neustart,\r\num das Updateprogramm zu starten."),
                           QStringLiteral("Neu starten")}));
    EXPECT_TRUE(form->NewVersionFound);
    EXPECT_TRUE(form->Terminated());
    EXPECT_EQ(sandbox.ReadFile(sandbox.ProgramFolder() + "korvanex"), QByteArray("new korvanex"));
    EXPECT_EQ(sandbox.ReadFile(sandbox.ProgramFolder() + "wagenstand.xsd"), QByteArray("new wagenstand.xsd"));

    // Closing now runs none of the close steps: no question, no write-back.
    auto document = std::make_unique<FakeDocument>();
    // The reference is taken before the window takes over ownership and stays usable only as long
    // as the window keeps the document.
    FakeDocument& fake = *document;
    // A list with a track is what makes an ordinary close ask about saving, so the missing
    // question proves that the step was skipped.
    fake.hasList = true;
    fake.tracks = QStringList{QStringLiteral("Gleis 1")};
    form->SetDocument(std::move(document));
    Ui().Clear();
    form->close();
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_EQ(IniBytes(), settingsBefore);
}

TEST_F(UpdateTest, FailedUpdateChangesNoFileAndKeepsTheProgramRunning) {
    WriteProgramFolder();
    sandbox.WriteFile(QStringLiteral("korvanex"), "old program");
    Offer(QStringLiteral("3.1.0.0"), {QStringLiteral("korvanex"), QStringLiteral("fehlt.dll")}, false);
    // Only the first of the two offered files exists. Since the second cannot be fetched, the
    // first must not be installed either.
    sandbox.WriteFile(QStringLiteral("Update/3.1.0.0/korvanex"), "new program");
    QString info;
    Ui().OnDialog([&](QDialog& dialog) {
        dialog.findChild<QPushButton*>("btStart")->click();
        info = dialog.findChild<QLabel*>("lbInfo")->text();
        // After a failure there is nothing left to start, so Cancel is the way out of the wizard.
        EXPECT_FALSE(dialog.findChild<QPushButton*>("btStart")->isVisible());
        dialog.findChild<QPushButton*>("btCancel")->click();
        return dialog.result();
    });
    form = StartProgram();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(info, QStringLiteral("Das Herunterladen von Updates ist fehlgeschlagen"));
    EXPECT_EQ(sandbox.ReadFile(sandbox.ProgramFolder() + "korvanex"), QByteArray("old program"));
    // No file with this ending may be left beside the program after the failure.
    EXPECT_FALSE(QFile::exists(sandbox.ProgramFolder() + "korvanex.kvxupdate"));
    EXPECT_FALSE(form->Terminated());
}

TEST_F(UpdateTest, CancelledWizardKeepsTheProgramRunning) {
    WriteProgramFolder();
    Offer(QStringLiteral("3.1.0.0"), {QStringLiteral("korvanex")});
    Ui().OnDialog([](QDialog& dialog) {
        dialog.findChild<QPushButton*>("btCancel")->click();
        return dialog.result();
    });
    form = StartProgram();
    ASSERT_NE(form, nullptr);
    // Finding a version and ending for it are separate states: cancelling keeps the first true and
    // the second false.
    EXPECT_TRUE(form->NewVersionFound);
    EXPECT_FALSE(form->Terminated());
    EXPECT_FALSE(QFile::exists(sandbox.ProgramFolder() + "korvanex"));
}

TEST_F(UpdateTest, AutoStartAndAutoRunUpdateWithoutAClick) {
    WriteProgramFolder();
    Offer(QStringLiteral("3.1.0.0"), {QStringLiteral("korvanex")});
    // Built by hand because the wizard's two switches must be set after construction and before
    // show, which runs the update.
    form = std::make_unique<TMainForm>();
    form->WebUpdateWizardVOD->AutoStart = true;
    form->WebUpdateWizardVOD->AutoRun = true;
    Ui().OnDialog([](QDialog& dialog) {
        // The wizard goes on by itself once its messages run.
        for (int i = 0; i < 5 && dialog.result() != QDialog::Accepted; ++i)
            QCoreApplication::processEvents();
        return dialog.result();
    });
    form->show();
    EXPECT_TRUE(form->Terminated());
    EXPECT_EQ(sandbox.ReadFile(sandbox.ProgramFolder() + "korvanex"), QByteArray("new korvanex"));
}

TEST_F(UpdateTest, UpdateFilesNeverLeaveTheProgramFolder) {
    WriteProgramFolder();
    sandbox.WriteFile(QStringLiteral("Update/3.1.0.0/korvanex"), "new");
    sandbox.WriteFile(QStringLiteral("Update/Korvanex.inf"),
                      "[Update]\r\nVersion=3.1.0.0\r\nFolder=3.1.0.0\r\nFiles=../../boese;a/b;..\r\n");
    TWebUpdate update;
    update.URL = sandbox.ProgramFolder() + "Update/Korvanex.inf";
    // The offer itself is valid, so the refusal below is due to the file names: one climbs out of
    // the folder, one names a subfolder and one is the parent folder itself.
    ASSERT_TRUE(update.NewVersionAvailable());
    EXPECT_FALSE(update.DoUpdate()); // nothing left to copy
}

// --- Close -----------------------------------------------------------------------

TEST_F(ShellTest, CloseWithoutDocumentAsksNothing) {
    FakeDocument& document = StartWithDocument();
    form->show();
    // FormClose is called directly, not through close, so the same window can be asked twice. A
    // list without tracks counts as nothing to save, and each pass adds one cleanup call.
    for (bool hasList : {false, true}) {
        document.hasList = hasList; // a list with only the train store
        EXPECT_TRUE(form->FormClose());
        EXPECT_TRUE(Ui().Boxes().empty());
    }
    EXPECT_EQ(document.calls, QStringList({QStringLiteral("cleanup"), QStringLiteral("cleanup")}));
}

TEST_F(ShellTest, CloseWithDocumentYesAndCancelledSaveKeepsTheWindowThenNoCloses) {
    FakeDocument& document = StartWithDocument();
    form->show();
    Import(document, {QStringLiteral("Gleis 1")});

    // No path is queued, so the save dialog returns without one, which must count as a cancelled
    // close and not as a saved file.
    Ui().Answer(kvx::MsgResult::Yes); // save? - then the save dialog is cancelled
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({QStringLiteral("Confirmation/YesNoCancel: Wollen Sie die aktuellen Daten speichern")}));
    EXPECT_EQ(Ui().PathDialogs().size(), 1u);
    EXPECT_FALSE(document.calls.contains(QStringLiteral("cleanup")));
    // The configuration must still exist, because the window goes on working after the cancelled
    // close.
    ASSERT_NE(VLConfigurationData::Instance(), nullptr);

    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(document.written.isEmpty());
    EXPECT_TRUE(document.calls.contains(QStringLiteral("cleanup")));
}

TEST_F(ShellTest, CloseKeepsTheWindowWhenTheSaveBreaksOff) {
    FakeDocument& document = StartWithDocument();
    form->show();
    Import(document, {QStringLiteral("Gleis 1")});
    // The failure comes after the path has been chosen, while the document is written.
    document.writeThrows = true;
    Ui().Answer(kvx::MsgResult::Yes).AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Export/Mainz.xml"));
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Index 0 is the question about saving, so the error is at 1; value gives an empty string
    // instead of failing hard when there is no second box.
    EXPECT_EQ(Ui().BoxLog().value(1), QStringLiteral("Error/Ok: Der Datenträger ist voll."));
    EXPECT_TRUE(ErrorLogText().contains(QStringLiteral("TMainForm::FormClose")));
    EXPECT_FALSE(document.calls.contains(QStringLiteral("cleanup")));
    // The cursor has to be restored on the path of the exception too.
    EXPECT_FALSE(Ui().BusyCursorShown());
}

TEST_F(ShellTest, CloseWritesChangedFoldersBack) {
    StartWithDocument();
    form->show();
    // The counterpart to the close after an update: the same change in memory must reach the
    // settings file here, because the close steps run.
    VLConfigurationData::Instance()->SetImportPath(sandbox.ProgramFolder() + "Export");
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(
        QString::fromLatin1(IniBytes())
            .contains(QStringLiteral("Importpath=") + sandbox.ProgramFolder() + QStringLiteral("Export")));
}

} // namespace
} // namespace kvxtest

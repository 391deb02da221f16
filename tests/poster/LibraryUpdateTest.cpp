#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "LibraryTestSupport.h"
#include "common/FaultSweep.h"
#include "platform/Environment.h"
#include "platform/OwnFolder.h"
#include "poster/VLUpdateWizard.h"
#include "poster/VLUpdater.h"

using kvxtest::LibraryTest;

namespace {

const QByteArray kOldMarker = "installierte Bibliothek";

enum class Damage { Whole, Truncated, Corrupted };

struct Archive {
    Archive(QString name, QString version, int state = 1, QString phrase = {}, Damage damage = Damage::Whole)
        : name(std::move(name)), version(std::move(version)), state(state), phrase(std::move(phrase)),
          damage(damage) {}
    QString name;    // file name in the published folder
    QString version; // [IDENT] version inside
    int state;       // [IDENT] state inside
    QString phrase;  // empty: the library's pass phrase
    Damage damage;
};

struct UpdateCase {
    const char* title;
    std::optional<QString> installed; // version of the library left by an earlier run; none: first start
    std::vector<Archive> archives;
    QByteArray expectedMarker; // marker of the library in VOD_TMP afterwards; empty: VOD_TMP empty
    QString expectedLibraryVersion;
    QStringList expectedLog;        // parts of the error log; empty: no entry
    QStringList expectedBoxes = {}; // boxes shown, with "%1" for the published folder
};

void PrintTo(const UpdateCase& c, std::ostream* os) {
    *os << c.title;
}

// Damages a packed archive: cut in half (no central directory), or the last
// byte of the first stored file's data changed (past the encryption header,
// so that it shows as damaged data and not as a wrong pass phrase).
void DamageArchive(const QString& path, Damage kind) {
    QByteArray bytes = kvxtest::ReadBytes(path);
    if (kind == Damage::Truncated) {
        bytes.truncate(bytes.size() / 2);
    } else {
        auto le = [&](qsizetype at, int size) {
            quint32 value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = (value << 8) | static_cast<quint8>(bytes[at + i]);
            return value;
        };
        for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4)) {
            const quint32 compressed = le(at + 18, 4);
            if (compressed <= 12)
                continue; // a folder, or nothing beyond the encryption header
            const qsizetype data = at + 30 + le(at + 26, 2) + le(at + 28, 2);
            bytes[data + compressed - 1] = static_cast<char>(bytes[data + compressed - 1] ^ 0x5A);
            break;
        }
    }
    kvxtest::WriteBytes(path, bytes);
}

class LibraryUpdate : public LibraryTest, public ::testing::WithParamInterface<UpdateCase> {};

} // namespace

TEST_P(LibraryUpdate, InstallsOnlyAValidNewerLibrary) {
    const UpdateCase& c = GetParam();
    if (c.installed) {
        Install(kvxtest::Library(*c.installed, 1, kOldMarker));
        kvxtest::WriteBytes(Installed() + "Veraltet.txt", "nur in der alten Bibliothek");
    }
    QDir().mkpath(Published());
    for (const Archive& archive : c.archives) {
        const QString path = kvxtest::ZipLibrary(
            Published() + archive.name, kvxtest::Library(archive.version, archive.state),
            archive.phrase.isEmpty() ? QString::fromLatin1(kvx::kLibraryPassPhrase) : archive.phrase);
        if (archive.damage != Damage::Whole)
            DamageArchive(path, archive.damage);
    }

    VLUpdater updater(PostProcessor(), nullptr, Published());

    if (c.expectedMarker.isEmpty()) {
        EXPECT_TRUE(QFileInfo(Installed()).isDir());
        EXPECT_TRUE(QDir(Installed()).isEmpty()) << QDir(Installed()).entryList().join(", ").toStdString();
    } else {
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), c.expectedMarker);
        // A replaced library is replaced whole; a kept one keeps everything.
        EXPECT_EQ(QFile::exists(Installed() + "Veraltet.txt"), c.expectedMarker == kOldMarker);
    }
    EXPECT_EQ(PostProcessor().LibraryVersion, c.expectedLibraryVersion);

    const QString log = kvxtest::ErrorLogText();
    if (c.expectedLog.isEmpty()) {
        EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    }
    for (const QString& part : c.expectedLog)
        EXPECT_TRUE(log.contains(part)) << "missing \"" << part.toStdString() << "\" in\n"
                                        << log.toStdString();

    // No unpack folder outlives the update; nothing was asked, and a box was
    // shown only where a first start got no library from its archive.
    const QDir unzip(TVLEPS::getUnzipPath());
    EXPECT_TRUE(!unzip.exists() || unzip.isEmpty()) << unzip.entryList().join(", ").toStdString();
    QStringList boxes;
    for (const QString& box : c.expectedBoxes)
        boxes << QString(box).replace(QStringLiteral("%1"), Published());
    EXPECT_EQ(Ui().BoxLog(), boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryUpdate,
    ::testing::Values(
        UpdateCase{"FirstStartInstallsTheOnlyArchive", std::nullopt, {{"100.ZIP", "100"}}, "100", "100", {}},
        UpdateCase{"NewerArchiveReplacesTheLibrary", "100", {{"120.ZIP", "120"}}, "120", "120", {}},
        UpdateCase{"SameVersionIsNotUnpacked", "120", {{"120.ZIP", "120"}}, kOldMarker, "", {}},
        UpdateCase{"OlderArchiveIsIgnored", "120", {{"110.ZIP", "110"}}, kOldMarker, "", {}},
        UpdateCase{"LowerCaseExtensionCounts", "100", {{"120.zip", "120"}}, "120", "120", {}},
        // "99.ZIP" sorts after "100.ZIP" by name; the number decides.
        UpdateCase{"HundredIsNewerThanNinetyNine",
                   std::nullopt,
                   {{"99.ZIP", "99"}, {"100.ZIP", "100"}},
                   "100",
                   "100",
                   {}},
        UpdateCase{
            "HundredReplacesNinetyNine", "99", {{"100.ZIP", "100"}, {"99.ZIP", "99"}}, "100", "100", {}},
        UpdateCase{"WrongPassPhraseKeepsTheLibrary",
                   "100",
                   {{"120.ZIP", "120", 1, "falsch"}},
                   kOldMarker,
                   "",
                   {"TVLEPS::ExtractImageZIP", "Kennwort", "unit: Code\\ClassEPS line: 225"}},
        UpdateCase{"WrongPassPhraseOnFirstStartLeavesAnEmptyFolder",
                   std::nullopt,
                   {{"100.ZIP", "100", 1, "falsch"}},
                   "",
                   "",
                   {"TVLEPS::ExtractImageZIP", "Kennwort"},
                   {"Error/Ok: Die Grafikbibliothek konnte nicht eingerichtet werden.\n\n"
                    "Das Kennwort für das Archiv \"%1100.ZIP\" ist falsch."}},
        UpdateCase{"TruncatedArchiveOnFirstStartIsNamed",
                   std::nullopt,
                   {{"100.ZIP", "100", 1, {}, Damage::Truncated}},
                   "",
                   "",
                   {"TVLEPS::ExtractImageZIP", "beschädigt"},
                   {"Error/Ok: Die Grafikbibliothek konnte nicht eingerichtet werden.\n\n"
                    "Das Archiv \"%1100.ZIP\" ist beschädigt oder keine ZIP-Datei."}},
        UpdateCase{"IncompleteLibraryOnFirstStartIsNamed",
                   std::nullopt,
                   {{"100.ZIP", "100", 0}},
                   "",
                   "-1",
                   {},
                   {"Error/Ok: Die Grafikbibliothek konnte nicht eingerichtet werden.\n\n"
                    "Die Grafikbibliothek im Archiv \"%1100.ZIP\" ist laut ihrer Versionsdatei "
                    "\"Certificate.INI\" nicht vollständig."}},
        UpdateCase{"TruncatedArchiveKeepsTheLibrary",
                   "100",
                   {{"120.ZIP", "120", 1, {}, Damage::Truncated}},
                   kOldMarker,
                   "",
                   {"TVLEPS::ExtractImageZIP", "beschädigt"}},
        UpdateCase{"CorruptedEntryKeepsTheLibrary",
                   "100",
                   {{"120.ZIP", "120", 1, {}, Damage::Corrupted}},
                   kOldMarker,
                   "",
                   {"TVLEPS::ExtractImageZIP", "beschädigt"}},
        // The name promises 130, the version file says 125: not installed,
        // and the run's library version says the check failed.
        UpdateCase{
            "CertificateDisagreeingWithTheNameIsRefused",
            "120",
            {{"130.ZIP", "125"}},
            kOldMarker,
            "-1",
            {"VLCertificateData::OpenCertificate",
             "Die Grafikbibliothek [00000000000000000130] wurde erwartet, geöffnet wurde die Version [125]",
             "unit: Code\\showcases\\ClassCertificateData line: 228"}},
        UpdateCase{"IncompleteLibraryIsRefused", "100", {{"120.ZIP", "120", 0}}, kOldMarker, "-1", {}},
        UpdateCase{"ArchiveNameWithoutNumberIsLogged",
                   "100",
                   {{"neu.ZIP", "120"}},
                   kOldMarker,
                   "",
                   {"VLUpdater::checkForNewerLibrary", "ConvertError", "unit: Code\\ClassUpdate line: 106"}},
        UpdateCase{"NumberedArchiveWinsOverOneWithoutNumber",
                   "100",
                   {{"neu.ZIP", "90"}, {"120.ZIP", "120"}},
                   "120",
                   "120",
                   {}},
        UpdateCase{"EmptyPublishedFolderChangesNothing", "100", {}, kOldMarker, "", {}},
        UpdateCase{"FilesOtherThanArchivesAreIgnored", "100", {{"120.ZIP.bak", "120"}}, kOldMarker, "", {}}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.title); });

// --- the run around the update ------------------------------------------------

namespace {

class RecordingWizard : public VLUpdateWizard {
public:
    void SetAutoStart(bool value) override { calls << QStringLiteral("AutoStart=%1").arg(value); }
    void SetAutoRun(bool value) override { calls << QStringLiteral("AutoRun=%1").arg(value); }
    void SetLogging(bool value) override { calls << QStringLiteral("Logging=%1").arg(value); }
    QStringList calls;
};

} // namespace

TEST_F(LibraryTest, TheProgramUpdateWizardIsSetToRunOnItsOwnWithoutLog) {
    QDir().mkpath(Published());
    RecordingWizard wizard;
    VLUpdater updater(PostProcessor(), &wizard, Published());
    EXPECT_EQ(wizard.calls, QStringList({"AutoStart=1", "AutoRun=1", "Logging=0"}));
    EXPECT_EQ(updater.Wizard, &wizard);
    EXPECT_EQ(updater.SourceFolder, Published());
}

TEST_F(LibraryTest, MissingPublishedFolderShowsTheGroupDriveBoxOnceAndKeepsTheLibrary) {
    for (bool firstStart : {true, false}) {
        SCOPED_TRACE(firstStart ? "first start" : "library installed");
        Ui().Clear();
        QDir(Installed()).removeRecursively();
        if (!firstStart)
            Install(kvxtest::Library("100", 1, kOldMarker));

        VLUpdater updater(PostProcessor(), nullptr, sandbox.ProgramFolder() + "Gruppenlaufwerk/Bibliothek/");

        EXPECT_EQ(Ui().BoxLog(),
                  QStringList({"Information/Ok: Sie sind nicht mit dem ZR-Gruppenlaufwerk verbunden.\n"
                               "Eventuelle Aktualisierungen können Ihnen daher zur Zeit nicht\n"
                               "zur Verfügung gestellt werden.\n"
                               "Vor der Bestellung stellen Sie daher bitte sicher:\n"
                               " - dass Sie Zugriff auf das ZR-Gruppenlaufwerk haben\n"
                               " - dass der Korvanex neu gestartet wird\n"
                               "Die Aktualisierung erfolgt dann automatisch.\n"}));
        EXPECT_TRUE(QFileInfo(Installed()).isDir());
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), firstStart ? QByteArray() : kOldMarker);
        EXPECT_EQ(updater.OfferedVersion, -1);
    }
}

TEST_F(LibraryTest, VersionsOfTheCheckAreKeptInTheUpdater) {
    Install(kvxtest::Library("100"));
    kvxtest::ZipLibrary(Published() + "120.ZIP", kvxtest::Library("120"));
    VLUpdater updater(PostProcessor(), nullptr, Published());
    EXPECT_EQ(updater.InstalledVersion, 100);
    EXPECT_EQ(updater.OfferedVersion, 120);
    EXPECT_EQ(updater.Certificate->State, 1);
}

TEST_F(LibraryTest, AfterTheUpdateTheLibraryIsTheCurrentFolder) {
    kvxtest::ZipLibrary(Published() + "100.ZIP", kvxtest::Library("100"));
    VLUpdater updater(PostProcessor(), nullptr, Published());
    // The placeholders are named without a folder and found there.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(Installed()).canonicalPath());
}

// A failure in the middle of the swap puts the installed library back.
TEST_F(LibraryTest, InstallFailingHalfwayLeavesTheWorkingLibrary) {
    for (const QString step : {"moved-away", "moved-in"}) {
        SCOPED_TRACE(step.toStdString());
        sandbox.RenewErrorLog();
        QDir(Installed()).removeRecursively();
        Install(kvxtest::Library("100", 1, kOldMarker));
        kvxtest::ZipLibrary(Published() + "120.ZIP", kvxtest::Library("120"));
        VLUpdater updater(PostProcessor(), nullptr, Published(), [step](const QString& now) {
            if (now == step)
                throw std::runtime_error("Datenträger voll");
        });

        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), kOldMarker);
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Certificate.INI"), kvxtest::CertificateText("100"));
        EXPECT_TRUE(kvxtest::ErrorLogText().contains("VLUpdater::updateLibrary"));
        EXPECT_TRUE(kvxtest::ErrorLogText().contains("Datenträger voll"));
        const QDir unzip(TVLEPS::getUnzipPath());
        EXPECT_TRUE(unzip.isEmpty()) << unzip.entryList().join(", ").toStdString();

        // The next start tries again and succeeds.
        VLUpdater next(PostProcessor(), nullptr, Published());
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), "120");
    }
}

// An update under a failing disk: whichever step of the unpack or the swap
// fails (platform's FileFaults), the installed library is the old one or the
// whole new one, and the log says why; the program goes on without a box
// (the library in use works). The next start then installs the new one.
TEST_F(LibraryTest, AnUpdateUnderAFailingDiskKeepsTheOldLibraryOrInstallsTheWholeNewOne) {
    const QString newer = Published() + "120.ZIP";
    kvxtest::ZipLibrary(newer, kvxtest::Library("120"));
    const auto arrange = [&](const kvxtest::Fault&) {
        sandbox.RenewErrorLog();
        ForgetPostProcessor();
        for (const QString& name :
             QDir(sandbox.TempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            kvx::OwnFolder::Remove(sandbox.TempFolder() + name);
        for (const QString& log : QDir(sandbox.ProgramFolder()).entryList({"ERROR_*.log"}, QDir::Files))
            QFile::remove(sandbox.ProgramFolder() + log);
        Install(kvxtest::Library("100", 1, kOldMarker));
        Ui().Clear();
    };
    const auto update = [&] { VLUpdater updater(PostProcessor(), nullptr, Published()); };
    arrange({});
    const long steps = kvxtest::CountSteps(update);
    ASSERT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), "120");
    const std::map<QString, QByteArray> whole = kvxtest::FolderSnapshot(Installed());
    arrange({});
    const std::map<QString, QByteArray> old = kvxtest::FolderSnapshot(Installed());

    kvxtest::Sweep(kvxtest::Faults(steps, 60), arrange, update,
                   [&](const kvxtest::Fault& fault, const QString&) {
                       const std::map<QString, QByteArray> now = kvxtest::FolderSnapshot(Installed());
                       EXPECT_TRUE(now == old || now == whole) << now.size();
                       EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
                       if (now == old) {
                           EXPECT_TRUE(kvxtest::ErrorLogText().contains(fault.error.reason) ||
                                       kvxtest::ErrorLogText().contains("gelöscht werden"))
                               << kvxtest::ErrorLogText().toStdString();
                           VLUpdater next(PostProcessor(), nullptr, Published());
                           EXPECT_EQ(kvxtest::FolderSnapshot(Installed()), whole);
                       }
                   });
}

// A run that ended between the two moves of the swap (power cut) left the
// installed library aside and none in its place: the next start puts it back
// instead of starting without a library.
TEST_F(LibraryTest, SwapCutOffByTheEndOfTheRunIsUndoneAtTheNextStart) {
    const QString side = TVLEPS::getUnzipPath() + "VOD_TMP_alt/";
    for (const auto& [name, content] : kvxtest::Library("120", 1, kOldMarker))
        kvxtest::WriteBytes(side + name, content);
    kvxtest::ZipLibrary(Published() + "120.ZIP", kvxtest::Library("120"));

    VLUpdater updater(PostProcessor(), nullptr, Published());

    EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), kOldMarker);
    EXPECT_FALSE(QFileInfo::exists(side));
    EXPECT_EQ(updater.InstalledVersion, 120);
}

// --- limits of the archive ----------------------------------------------------------

namespace {

// Other limits for the archives of one test.
class ScopedLimits {
public:
    explicit ScopedLimits(const kvx::ZipArchive::Limits& limits) {
        kvx::ZipArchive::SetDefaultLimits(limits);
    }
    ~ScopedLimits() { kvx::ZipArchive::SetDefaultLimits(std::nullopt); }
};

struct LimitCase {
    const char* title;
    kvxtest::LibraryFiles extra; // besides the library's own files
    QStringList zipOptions;
    bool smallLimits; // at most 20 entries and 64 KB; else the program's own
    QString refusal;  // the end of the message, after the archive's name
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.title;
}

class LibraryLimits : public LibraryTest, public ::testing::WithParamInterface<LimitCase> {};

kvxtest::LibraryFiles Pictures(int count) {
    kvxtest::LibraryFiles files;
    for (int i = 0; i < count; ++i)
        files[QStringLiteral("Waggons/Bild%1.bmp").arg(i)] = "BM";
    return files;
}

} // namespace

// An archive beyond the limits is refused as a damaged library: an installed
// library stays, a first start says which archive failed and why.
TEST_P(LibraryLimits, ArchiveBeyondTheLimitsIsRefusedAndTheLibraryKept) {
    const LimitCase& c = GetParam();
    kvx::ZipArchive::Limits limits = kvx::ZipArchive::DefaultLimits();
    if (c.smallLimits) {
        limits.entries = 20;
        limits.totalSize = 64 * 1024;
    }
    const ScopedLimits scoped(limits);
    for (bool firstStart : {true, false}) {
        SCOPED_TRACE(firstStart ? "first start" : "update");
        Ui().Clear();
        sandbox.RenewErrorLog();
        PostProcessor().ReleaseLibrary();
        kvx::OwnFolder::Remove(Installed());
        if (!firstStart)
            Install(kvxtest::Library("100", 1, kOldMarker));
        kvxtest::LibraryFiles files = kvxtest::Library("120");
        files.insert(c.extra.begin(), c.extra.end());
        const QString archive = kvxtest::ZipLibrary(
            Published() + "120.ZIP", files, QString::fromLatin1(kvx::kLibraryPassPhrase), c.zipOptions);

        VLUpdater updater(PostProcessor(), nullptr, Published());

        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), firstStart ? QByteArray() : kOldMarker);
        const QString reason = "Das Archiv \"" + archive + "\" ist beschädigt: es ";
        const QString log = kvxtest::ErrorLogText();
        EXPECT_TRUE(log.contains(reason) && log.contains(c.refusal)) << log.toStdString();
        const QStringList boxes = Ui().BoxLog();
        ASSERT_EQ(boxes.size(), firstStart ? 1 : 0);
        if (firstStart) {
            EXPECT_TRUE(boxes[0].startsWith(
                "Error/Ok: Die Grafikbibliothek konnte nicht eingerichtet werden.\n\n" + reason))
                << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].endsWith(c.refusal)) << boxes[0].toStdString();
        }
        EXPECT_TRUE(QDir(TVLEPS::getUnzipPath()).isEmpty());
        EXPECT_EQ(PostProcessor().LibraryVersion, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryLimits,
    ::testing::Values(
        LimitCase{"TooManyEntries", Pictures(17), {}, true, "Einträge, mehr als die erlaubten 20."},
        LimitCase{"TooLarge",
                  {{"Waggons/Gross.bmp", QByteArray(70 * 1024, 'x')}},
                  {},
                  true,
                  "würde mehr als die erlaubten 1 MB entpacken."},
        // A real bomb against the program's own limits: an empty picture of
        // 16 MB that bzip2 packs into a few hundred bytes.
        LimitCase{"ZerosPackedWithBzip2",
                  {{"Waggons/Leer.bmp", QByteArray(16 << 20, '\0')}},
                  {"-Z", "bzip2"},
                  false,
                  "seiner Größe entpacken, mehr als das erlaubte 1.000fache."}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.title); });

// --- the progress window -------------------------------------------------------------

TEST_F(LibraryTest, AnUpdateShowsItsProgressWhileItUnpacks) {
    const struct {
        const char* title;
        std::optional<QString> installed;
        QString archive;
        bool shown;
    } cases[] = {
        {"first start", std::nullopt, "100", true},
        {"newer library", "100", "120", true},
        {"same library", "120", "120", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Ui().Clear();
        kvx::OwnFolder::Remove(Installed());
        kvx::OwnFolder::Remove(Published());
        if (c.installed)
            Install(kvxtest::Library(*c.installed));
        kvxtest::ZipLibrary(Published() + c.archive + ".ZIP", kvxtest::Library(c.archive));

        VLUpdater updater(PostProcessor(), nullptr, Published());

        const auto& runs = Ui().ProgressRuns();
        ASSERT_EQ(runs.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_EQ(runs[0].caption, "Grafikbibliothek");
        EXPECT_EQ(runs[0].text, "Die neue Grafikbibliothek wird entpackt. Bitte warten …");
        EXPECT_EQ(runs[0].percents.front(), 0);
        EXPECT_EQ(runs[0].percents.back(), 100);
        EXPECT_GE(runs[0].percents.size(), 3);
        EXPECT_TRUE(runs[0].ended);
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), c.archive.toLatin1());
    }
}

// --- what earlier runs left behind ------------------------------------------------------

// A run killed while it unpacked (or by a power cut) leaves its unpack folder
// with the hidden staging folder in it; every later start of the user removes
// such folders, whether it updates or not. A link among them is removed
// itself, never what it points to.
TEST_F(LibraryTest, AStartRemovesWhatEarlierRunsLeftInTheUnpackFolder) {
    const QString victim = sandbox.ProgramFolder() + "Eigene Dateien/";
    kvxtest::WriteBytes(victim + "Brief.txt", "Sehr geehrte Damen und Herren");
    const struct {
        const char* title;
        std::optional<QString> installed;
        QString archive;
    } cases[] = {
        {"first start", std::nullopt, "100"},
        {"update", "100", "120"},
        {"no update", "120", "120"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        kvx::OwnFolder::Remove(Installed());
        kvx::OwnFolder::Remove(TVLEPS::getUnzipPath());
        kvx::OwnFolder::Remove(Published());
        if (c.installed)
            Install(kvxtest::Library(*c.installed));
        kvxtest::ZipLibrary(Published() + c.archive + ".ZIP", kvxtest::Library(c.archive));
        const QString unzip = TVLEPS::getUnzipPath();
        kvxtest::WriteBytes(unzip + "{0b7a5e2c-1111-4c1e-9a51-2d3c4b5a6f70}/.entpacken-Ab12Cd/0",
                            QByteArray(512 * 1024, 'x'));
        kvxtest::WriteBytes(unzip + "{0b7a5e2c-2222-4c1e-9a51-2d3c4b5a6f70}/Certificate.INI",
                            kvxtest::CertificateText("999"));
        ASSERT_TRUE(QFile::link(victim, unzip + "{0b7a5e2c-3333-4c1e-9a51-2d3c4b5a6f70}"));

        VLUpdater updater(PostProcessor(), nullptr, Published());

        EXPECT_EQ(
            QDir(unzip).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), c.archive.toLatin1());
        EXPECT_EQ(kvxtest::ReadBytes(victim + "Brief.txt"), "Sehr geehrte Damen und Herren");
        EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join('\n').toStdString();
    }
}

// A swap that finished but was cut off before the old library was removed
// leaves it in the side folder beside the new one in place.
TEST_F(LibraryTest, AnOldLibraryLeftBesideTheNewOneIsRemoved) {
    Install(kvxtest::Library("120"));
    for (const auto& [name, content] : kvxtest::Library("100", 1, kOldMarker))
        kvxtest::WriteBytes(TVLEPS::getUnzipPath() + "VOD_TMP_alt/" + name, content);
    kvxtest::ZipLibrary(Published() + "120.ZIP", kvxtest::Library("120"));

    VLUpdater updater(PostProcessor(), nullptr, Published());

    EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), "120");
    EXPECT_FALSE(QFileInfo::exists(TVLEPS::getUnzipPath() + "VOD_TMP_alt"));
}

// Two starts of the same user at once: the second leaves the folders to the
// first, which is still at work in them, and says so in the log.
TEST_F(LibraryTest, AStartLeavesTheFoldersAloneWhileAnotherStartWorksOnThem) {
    Install(kvxtest::Library("100", 1, kOldMarker));
    kvxtest::ZipLibrary(Published() + "120.ZIP", kvxtest::Library("120"));
    const QString working = TVLEPS::getUnzipPath() + "{0b7a5e2c-4444-4c1e-9a51-2d3c4b5a6f70}/.entpacken-Xy/0";
    kvxtest::WriteBytes(working, "halb entpackt");
    QLockFile other(kvx::Environment::PrivateFolder() + "VOD_UNZIP.lock");
    ASSERT_TRUE(other.tryLock(0));

    {
        VLUpdater updater(PostProcessor(), nullptr, Published());
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), kOldMarker);
        EXPECT_EQ(kvxtest::ReadBytes(working), "halb entpackt");
        EXPECT_TRUE(kvxtest::ErrorLogText().contains("von einem anderen Start des Programms bearbeitet"))
            << kvxtest::ErrorLogText().toStdString();
    }
    other.unlock();
    VLUpdater next(PostProcessor(), nullptr, Published());
    EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), "120");
    EXPECT_FALSE(QFileInfo::exists(working));
}

// The same with a real kill: a start is killed with SIGKILL while it unpacks
// (in a helper process, tests/helpers/UnpackUntilKilled.cpp). The next start
// installs the library and leaves nothing of the killed one behind: its
// unpack folder with the staging folder, and its lock, which is free with
// the process gone.
TEST_F(LibraryTest, AStartKilledWhileItUnpacksLeavesNothingForever) {
    kvxtest::LibraryFiles files = kvxtest::Library("100");
    files.merge(Pictures(30));
    kvxtest::ZipLibrary(Published() + "100.ZIP", files);

    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", sandbox.ProgramFolder());
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(KORVANEX_UNPACK_HELPER, {sandbox.TempFolder(), Published()});
    QByteArray out;
    while (!out.contains("entpackt\n") && helper.waitForReadyRead(120000))
        out += helper.readAllStandardOutput();
    ASSERT_TRUE(out.contains("entpackt\n")) << "the helper did not get to unpack";
    QStringList staging;
    QDirIterator it(TVLEPS::getUnzipPath(), {".entpacken-*"}, QDir::Dirs | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        staging << it.next();
    ASSERT_EQ(staging.size(), 1) << "the killed start leaves what it unpacked so far";
    ASSERT_FALSE(QDir(staging[0]).isEmpty());
    helper.kill(); // SIGKILL
    ASSERT_TRUE(helper.waitForFinished(30000));

    VLUpdater next(PostProcessor(), nullptr, Published());

    EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), "100");
    EXPECT_EQ(QDir(TVLEPS::getUnzipPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(kvx::Environment::PrivateFolder() + "VOD_UNZIP.lock"));
    EXPECT_TRUE(kvxtest::ErrorLogText().isEmpty()) << kvxtest::ErrorLogText().toStdString();
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "LibraryTestSupport.h"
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
    QStringList expectedLog; // parts of the error log; empty: no entry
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

    VLUpdater updater(nullptr, Published());

    if (c.expectedMarker.isEmpty()) {
        EXPECT_TRUE(QFileInfo(Installed()).isDir());
        EXPECT_TRUE(QDir(Installed()).isEmpty()) << QDir(Installed()).entryList().join(", ").toStdString();
    } else {
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), c.expectedMarker);
        // A replaced library is replaced whole; a kept one keeps everything.
        EXPECT_EQ(QFile::exists(Installed() + "Veraltet.txt"), c.expectedMarker == kOldMarker);
    }
    EXPECT_EQ(TVLEPS::Instance()->LibraryVersion, c.expectedLibraryVersion);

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
    VLUpdater updater(&wizard, Published());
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

        VLUpdater updater(nullptr, sandbox.ProgramFolder() + "Gruppenlaufwerk/Bibliothek/");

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
    VLUpdater updater(nullptr, Published());
    EXPECT_EQ(updater.InstalledVersion, 100);
    EXPECT_EQ(updater.OfferedVersion, 120);
    EXPECT_EQ(updater.Certificate->State, 1);
}

TEST_F(LibraryTest, AfterTheUpdateTheLibraryIsTheCurrentFolder) {
    kvxtest::ZipLibrary(Published() + "100.ZIP", kvxtest::Library("100"));
    VLUpdater updater(nullptr, Published());
    // The placeholders are named without a folder and found there.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(Installed()).canonicalPath());
}

// A failure in the middle of the swap puts the installed library back.
TEST_F(LibraryTest, InstallFailingHalfwayLeavesTheWorkingLibrary) {
    for (const QString step : {"moved-away", "moved-in"}) {
        SCOPED_TRACE(step.toStdString());
        VLErrorManagement::ReleaseInstance();
        QDir(Installed()).removeRecursively();
        Install(kvxtest::Library("100", 1, kOldMarker));
        kvxtest::ZipLibrary(Published() + "120.ZIP", kvxtest::Library("120"));
        VLUpdater::SetInstallStepHook([step](const QString& now) {
            if (now == step)
                throw std::runtime_error("Datenträger voll");
        });

        VLUpdater updater(nullptr, Published());
        VLUpdater::SetInstallStepHook(nullptr);

        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), kOldMarker);
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Certificate.INI"), kvxtest::CertificateText("100"));
        EXPECT_TRUE(kvxtest::ErrorLogText().contains("VLUpdater::updateLibrary"));
        EXPECT_TRUE(kvxtest::ErrorLogText().contains("Datenträger voll"));
        const QDir unzip(TVLEPS::getUnzipPath());
        EXPECT_TRUE(unzip.isEmpty()) << unzip.entryList().join(", ").toStdString();

        // The next start tries again and succeeds.
        VLUpdater next(nullptr, Published());
        EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), "120");
    }
}

// A run that ended between the two moves of the swap (power cut) left the
// installed library aside and none in its place: the next start puts it back
// instead of starting without a library.
TEST_F(LibraryTest, SwapCutOffByTheEndOfTheRunIsUndoneAtTheNextStart) {
    const QString side = TVLEPS::getUnzipPath() + "VOD_TMP_alt/";
    for (const auto& [name, content] : kvxtest::Library("120", 1, kOldMarker))
        kvxtest::WriteBytes(side + name, content);
    kvxtest::ZipLibrary(Published() + "120.ZIP", kvxtest::Library("120"));

    VLUpdater updater(nullptr, Published());

    EXPECT_EQ(kvxtest::ReadBytes(Installed() + "Marker.txt"), kOldMarker);
    EXPECT_FALSE(QFileInfo::exists(side));
    EXPECT_EQ(updater.InstalledVersion, 120);
}

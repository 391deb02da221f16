// The program started with a temporary folder that every user of the machine
// shares (/tmp, when TMP and TMPDIR are not set), after another user prepared
// it: links and folders of their own where the program keeps its graphic
// library and its save backups. Nothing outside the program's own folder
// changes, the library in use is the published one, and the user is told
// when the program's own folder was tampered with.

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Environment.h"
#include "poster/LibraryTestSupport.h"
#include "poster/TestPostProcessor.h"
#include "poster/VLUpdater.h"
#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

class SharedTempFolderTest;

struct Trap {
    const char* name;
    // Lays the trap; false when only the administrator could (a folder
    // given to another user).
    std::function<bool(SharedTempFolderTest&)> prepare;
    // The boxes of the start; "%1" stands for the program's own folder.
    QStringList boxes;
    bool starts; // with the published library's support address
};

void PrintTo(const Trap& trap, std::ostream* os) {
    *os << trap.name;
}

const QString kRemovedNote =
    QStringLiteral("\n\nDas Programm hat ihn entfernt (eine Verknüpfung nur selbst, nicht, worauf sie zeigt) "
                   "und legt seine Ordner neu an.");
const QString kNoLibrary = QStringLiteral("Error/Ok: Die Grafikbibliothek kann nicht eingerichtet werden.\n\n"
                                          "Der Ordner \"%1\" wird nicht verwendet: ");
// Once the box has said why there is no library, the start names no
// missing file of it besides.
const QStringList kStartEnds = {
    QStringLiteral("Information/Ok: Die initialen Pfadangaben für die gloable Konfiguration sind fehlerhaft, "
                   "das Programm wird beendet !")};

class SharedTempFolderTest : public ShellTest, public ::testing::WithParamInterface<Trap> {
public:
    void SetUp() override {
        ShellTest::SetUp();
        shared = sandbox.TempFolder() + QStringLiteral("shared/");
        QDir().mkpath(shared);
        // As /tmp: everyone may write, the sticky bit keeps each user's own.
        ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
        own = shared + QStringLiteral("korvanex-%1").arg(geteuid());
        victim = sandbox.ProgramFolder() + QStringLiteral("Eigene Dateien");
        WriteBytes(victim + QStringLiteral("/Brief.txt"), "Sehr geehrte Damen und Herren");
        WriteBytes(victim + QStringLiteral("/Fotos/Urlaub.jpg"), "JFIF");
        // A backup of the user's long past its 90 days, where the backups of
        // a program with a link to here would be cleaned up.
        const QString backup = victim + QStringLiteral("/Alt05_03_2020_14_07_09_Backup.xml");
        WriteBytes(backup, "<Header/>");
        QFile old(backup);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addDays(-200), QFileDevice::FileModificationTime);
        WriteProgramFolder();
        kvx::Environment::SetTempFolder(shared);
    }

    // A library as another user would prepare it: a version higher than
    // any published one, and their own support address.
    void PlantLibrary(const QString& folder) const {
        LibraryFiles files = Library(QStringLiteral("999999"));
        files["Global/VODGlobal.ini"] = "[SUPPORT]\r\nmail=boese@example.org\r\n";
        for (const auto& [name, content] : files)
            WriteBytes(folder + u'/' + name, content);
    }
    // The published library; its support address is "neu@example.org".
    void Publish(const QString& version) const {
        LibraryFiles files = Library(version);
        files["Global/VODGlobal.ini"] = "[SUPPORT]\r\nmail=neu@example.org\r\n";
        ZipLibrary(Published() + version + QStringLiteral(".ZIP"), files);
    }
    QString Published() const { return sandbox.ProgramFolder() + QStringLiteral("Library/"); }
    bool Link(const QString& target, const QString& link) const {
        QDir().mkpath(QFileInfo(link).path());
        return QFile::link(target, link);
    }
    // The program's own folder as the program makes it.
    void MakeOwn() const {
        QDir().mkdir(own);
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Everything in the shared folder but the program's own folder.
    std::map<QString, QByteArray> Outside() const {
        std::map<QString, QByteArray> entries = FolderSnapshot(shared);
        const QString name = QFileInfo(own).fileName();
        std::erase_if(entries, [&](const auto& entry) { return entry.first.startsWith(name + u'/'); });
        entries.erase(name);
        return entries;
    }

    QString shared;
    QString own;
    QString victim;
};

} // namespace

TEST_P(SharedTempFolderTest, NothingOutsideTheProgramsOwnFolderChangesAndTheUserIsTold) {
    const Trap& trap = GetParam();
    Publish(QStringLiteral("100"));
    if (!trap.prepare(*this))
        GTEST_SKIP() << "only the administrator can give a folder to another user";
    const auto victimBefore = FolderSnapshot(victim);
    const auto outsideBefore = Outside();

    form = std::make_unique<TMainForm>();

    EXPECT_EQ(form->StartupFailed(), !trap.starts);
    QStringList boxes;
    for (const QString& box : trap.boxes)
        boxes << QString(box).replace(QStringLiteral("%1"), QDir::toNativeSeparators(own));
    EXPECT_EQ(Ui().BoxLog(), boxes);
    if (trap.starts) {
        EXPECT_EQ(VLConfigurationData::Instance()->mail, QStringLiteral("neu@example.org"));
        EXPECT_EQ(ReadBytes(own + QStringLiteral("/VOD_TMP/Marker.txt")), "100");
        // The close cleans up old backups.
        EXPECT_TRUE(form->FormClose());
    }
    form.reset();

    // A newer library is published: the update swaps the library folders.
    Publish(QStringLiteral("120"));
    {
        kvxtest::TestPostProcessor services;
        VLUpdater updater(services.PostProcessor(), nullptr, Published());
    }
    if (trap.starts) {
        EXPECT_EQ(ReadBytes(own + QStringLiteral("/VOD_TMP/Marker.txt")), "120");
    }

    EXPECT_EQ(FolderSnapshot(victim), victimBefore);
    EXPECT_EQ(Outside(), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Traps, SharedTempFolderTest,
    ::testing::Values(
        // Where the program kept its folders right in the temporary folder.
        Trap{"LinkWhereTheOldLibraryWaitsDuringAnUpdate",
             [](SharedTempFolderTest& t) { return t.Link(t.victim, t.shared + "VOD_UNZIP/VOD_TMP_alt"); },
             {},
             true},
        Trap{"LinkInPlaceOfTheLibrary",
             [](SharedTempFolderTest& t) { return t.Link(t.victim, t.shared + "VOD_TMP"); },
             {},
             true},
        Trap{"LibraryOfAnotherUserWaitingToBeTakenIn",
             [](SharedTempFolderTest& t) {
                 t.PlantLibrary(t.shared + "VOD_UNZIP/VOD_TMP_alt");
                 return geteuid() != 0 || GiveToAnotherUser(t.shared + "VOD_UNZIP");
             },
             {},
             true},
        Trap{"LinkInPlaceOfTheBackups",
             [](SharedTempFolderTest& t) { return t.Link(t.victim, t.shared + "KVX_Backup_XML"); },
             {},
             true},
        // The program's own folder itself.
        Trap{"OwnFolderIsALinkToTheUsersFiles",
             [](SharedTempFolderTest& t) { return t.Link(t.victim, t.own); },
             QStringList{kNoLibrary + "er ist eine Verknüpfung."} + kStartEnds, false},
        Trap{"OwnFolderBelongsToAnotherUserAndHoldsALibrary",
             [](SharedTempFolderTest& t) {
                 t.PlantLibrary(t.own + "/VOD_TMP");
                 t.PlantLibrary(t.own + "/VOD_UNZIP/VOD_TMP_alt");
                 return GiveToAnotherUser(t.own);
             },
             QStringList{kNoLibrary + "er gehört einem anderen Benutzer."} + kStartEnds, false},
        Trap{"OwnFolderOpenToEveryUser",
             [](SharedTempFolderTest& t) {
                 t.PlantLibrary(t.own + "/VOD_UNZIP/VOD_TMP_alt");
                 return chmod(QFile::encodeName(t.own).constData(), 0777) == 0;
             },
             QStringList{kNoLibrary + "auch andere Benutzer dürfen in ihm schreiben."} + kStartEnds, false},
        // Inside the program's own folder, where only the user (or the
        // administrator) can put anything.
        Trap{"LinkInPlaceOfTheLibraryInTheOwnFolder",
             [](SharedTempFolderTest& t) {
                 t.MakeOwn();
                 return t.Link(t.victim, t.own + "/VOD_TMP");
             },
             {"Warning/Ok: Der Ordner \"%1/VOD_TMP\" wird nicht verwendet: er ist eine Verknüpfung." +
              kRemovedNote},
             true},
        Trap{"LibraryOfAnotherUserInTheOwnFolder",
             [](SharedTempFolderTest& t) {
                 t.MakeOwn();
                 t.PlantLibrary(t.own + "/VOD_UNZIP/VOD_TMP_alt");
                 return GiveToAnotherUser(t.own + "/VOD_UNZIP/VOD_TMP_alt");
             },
             {"Warning/Ok: Der Ordner \"%1/VOD_UNZIP/VOD_TMP_alt\" wird nicht verwendet: er gehört einem "
              "anderen "
              "Benutzer." +
              kRemovedNote},
             true}),
    [](const ::testing::TestParamInfo<Trap>& info) { return std::string(info.param.name); });

// A save writes its backup into the program's own folder, never through a
// link that another user put where the backups once lay; when the backup
// folder in the program's own folder is not the user's, the save asks
// whether to go on without a backup.
TEST_F(SharedTempFolderTest, SaveBackupsNeverGoThroughAPreparedFolder) {
    ASSERT_TRUE(Link(victim, shared + "KVX_Backup_XML"));
    Publish(QStringLiteral("100"));
    FakeDocument& document = StartWithDocument();
    Import(document, {QStringLiteral("Gleis 1")});
    const auto victimBefore = FolderSnapshot(victim);

    Ui().AnswerPath(Folder(QStringLiteral("Export")) + QStringLiteral("Mainz.xml"));
    EXPECT_TRUE(form->SaveTransferData());
    EXPECT_EQ(QDir(own + QStringLiteral("/KVX_Backup_XML")).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();

    QDir(own + QStringLiteral("/KVX_Backup_XML")).removeRecursively();
    ASSERT_TRUE(Link(victim, own + QStringLiteral("/KVX_Backup_XML")));
    Ui().Clear();
    Ui().AnswerPath(Folder(QStringLiteral("Export")) + QStringLiteral("Mainz.xml"))
        .Answer(kvx::MsgResult::Yes);
    EXPECT_FALSE(form->SaveTransferData());
    EXPECT_EQ(Ui().BoxLog(),
              QStringList(
                  {"Confirmation/YesNo: Die Datei existiert bereits. \nMöchten Sie die Datei überschreiben?",
                   "Warning/YesNo: Sicherheitsspeicherpfad konnte nicht angelegt werden! \nEs wird keine "
                   "Sicherungskopie angelgt!\n Trotzdem fortfahren?"}));
    EXPECT_EQ(FolderSnapshot(victim), victimBefore);
}

} // namespace kvxtest

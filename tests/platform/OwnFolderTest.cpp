// The program's own folders below a temporary folder that other users may
// share: what counts as the user's own folder, how the private folder is
// chosen and made, and a removal that never follows a link.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "common/TestSupport.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/OwnFolder.h"

using kvx::Environment;
using kvx::OwnFolder;
using State = kvx::OwnFolder::State;

namespace {

// Makes missing parent folders first, so one call can build a branch such as baum/unten. A failed
// assertion leaves only this helper; the calling test goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// chmod sets the bits exactly as given, whereas the mode of a newly made folder is cut down by the
// umask. It follows links, so it must not be used on a link to the victim's folder.
void Mode(const QString& path, mode_t mode) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// lstat reports on a link itself and not on its target. The mask drops the file type and keeps the
// permission, set-id and sticky bits: 040700 becomes 0700. The struct starts zeroed, so a missing
// path gives 0.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Builds a folder outside the temporary folder that the links in the tests point to. Its snapshot
// is taken before a test begins, so a later comparison shows whether something was changed through
// a link.
class OwnFolderTest : public kvxtest::SandboxTest {
public:
    OwnFolderTest() {
        victim = sandbox.ProgramFolder() + QStringLiteral("Eigene Dateien");
        Write(victim + QStringLiteral("/Brief.txt"), "Sehr geehrte Damen und Herren");
        Write(victim + QStringLiteral("/Fotos/Urlaub.jpg"), "JFIF");
        victimBefore = kvxtest::FolderSnapshot(victim);
    }
    // Joins the name on unchanged, so a test can ask for a closing slash itself, as in Path("x/").
    QString Path(const QString& name) const { return sandbox.TempFolder() + name; }
    void Link(const QString& target, const QString& name) const {
        ASSERT_TRUE(QFile::link(target, Path(name))) << name.toStdString();
    }

    // A folder of another user's files, which nothing here may change.
    QString victim;
    std::map<QString, QByteArray> victimBefore;
};

} // namespace

// --- what counts as the user's own folder -----------------------------------

TEST_F(OwnFolderTest, ExamineLooksAtWhatIsThereWithoutFollowingALink) {
    // Each row builds one kind of entry under the name "x" and gives the answer with and without
    // the demand that others may not write there.
    struct Case {
        const char* title;
        std::function<bool(OwnFolderTest&)> make; // false: cannot be made by this user
        State loose;                              // Examine(path)
        State strict;                             // Examine(path, true)
    };
    const Case cases[] = {
        {"nothing", [](OwnFolderTest&) { return true; }, State::Missing, State::Missing},
        {"own folder", [](OwnFolderTest& t) { return QDir().mkdir(t.Path("x")); }, State::Own, State::Own},
        {"link to an own folder", [](OwnFolderTest& t) { return QFile::link(t.victim, t.Path("x")); },
         State::Link, State::Link},
        {"link to nowhere", [](OwnFolderTest& t) { return QFile::link(t.Path("fehlt"), t.Path("x")); },
         State::Link, State::Link},
        {"file", [](OwnFolderTest& t) { return QFile(t.Path("x")).open(QIODevice::WriteOnly); },
         State::NotAFolder, State::NotAFolder},
        {"own folder everyone may write into",
         [](OwnFolderTest& t) {
             // The mode is set in a second step because the umask would normally take the write
             // bits for others away from mkdir. The user still owns the folder, so the loose
             // answer stays Own and only the strict one changes.
             QDir().mkdir(t.Path("x"));
             Mode(t.Path("x"), 01777);
             return true;
         },
         State::Own, State::OpenToOthers},
        {"another user's folder",
         [](OwnFolderTest& t) {
             // The folder must exist before it can be given away; a false result leads to the skip
             // in the loop below.
             return QDir().mkdir(t.Path("x")) && kvxtest::GiveToAnotherUser(t.Path("x"));
         },
         State::Foreign, State::Foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Clears what the row before left. QFile::remove takes a file or a link but no folder;
        // OwnFolder::Remove then deals with a folder.
        QFile::remove(Path("x"));
        OwnFolder::Remove(Path("x"));
        if (!c.make(*this)) {
            std::printf("skipped \"%s\": only the administrator can give a folder to another user\n",
                        c.title);
            continue;
        }
        // The closing slash matters because the system resolves a link when a path ends in one:
        // lstat on "x/" would look at the target. Examine has to give the same answer for both
        // spellings.
        EXPECT_EQ(OwnFolder::Examine(Path("x")), c.loose);
        EXPECT_EQ(OwnFolder::Examine(Path("x"), true), c.strict);
        EXPECT_EQ(OwnFolder::Examine(Path("x/")), c.loose) << "a closing delimiter follows no link";
    }
}

TEST_F(OwnFolderTest, MakeCreatesAPrivateFolderAndRefusesWhatSomeoneElsePutThere) {
    OwnFolder::Make(Path("neu"));
    EXPECT_EQ(ModeOf(Path("neu")), 0700u);
    // A second call must accept the folder that the first one made, here also with a closing
    // slash.
    OwnFolder::Make(Path("neu/")); // there already: fine
    EXPECT_EQ(OwnFolder::Examine(Path("neu")), State::Own);

    Link(victim, "verknuepft");
    QDir().mkdir(Path("offen"));
    Mode(Path("offen"), 0777);
    struct Case {
        QString name;
        bool othersMayNotWrite;
        QString reason;
    };
    // The first two entries exist already and must be refused as they are. The third has no parent
    // folder, which shows that Make creates the last folder of a path and not the ones above it.
    const Case cases[] = {
        {"verknuepft", false, "er ist eine Verknüpfung."},
        {"offen", true, "auch andere Benutzer dürfen in ihm schreiben."},
        {"fehlt/neu", false, "konnte nicht angelegt werden. Der Ordner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        try {
            OwnFolder::Make(Path(c.name), c.othersMayNotWrite);
            // Reached only when Make did not throw. It records a failure without leaving the loop,
            // so the remaining rows are still tried.
            ADD_FAILURE() << "not refused";
        } catch (const kvx::FileError& e) {
            EXPECT_TRUE(e.Message().contains(c.reason)) << e.Message().toStdString();
            // The message must name the folder as well as the reason, so that the user can tell
            // which one is meant.
            EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(Path(c.name))))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(kvxtest::FolderSnapshot(victim), victimBefore);
}

// --- removing -------------------------------------------------------------------

TEST_F(OwnFolderTest, RemoveTakesLinksThemselvesNeverWhatTheyPointTo) {
    // A tree with links to the victim's folder and to one of its files, at
    // the top and further down, and a link that points nowhere.
    Write(Path("baum/a.txt"), "a");
    Write(Path("baum/unten/b.txt"), "b");
    // A listing without hidden entries would miss this folder, and "baum" could then not be
    // removed because it is not empty.
    Write(Path("baum/.versteckt/c"), "c");
    Link(victim, "baum/zum Ordner");
    Link(victim, "baum/unten/auch zum Ordner");
    Link(victim + QStringLiteral("/Brief.txt"), "baum/unten/zur Datei");
    // An existence check that follows links reports this one as absent, yet its entry still keeps
    // the folder from being empty. It has to be removed like the others.
    Link(Path("fehlt"), "baum/ins Leere");
    Link(victim, "verknuepfung");
    Write(Path("datei"), "x");

    // The last name was never created: removing what is not there counts as success.
    for (const char* name : {"baum", "verknuepfung", "datei", "gibt es nicht"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_TRUE(OwnFolder::Remove(Path(name), &error)) << error.toStdString();
        EXPECT_EQ(OwnFolder::Examine(Path(name)), State::Missing);
    }
    // Three of the links lead to the victim's folder and one to a file in it; an equal snapshot
    // shows that the removal went through none of them.
    EXPECT_EQ(kvxtest::FolderSnapshot(victim), victimBefore);
}

TEST_F(OwnFolderTest, RemoveSaysWhatIsLeftAndWhy) {
    // Permission bits do not hold the administrator back, so the failure needed below could not be
    // brought about.
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator may remove everything";
    Write(Path("baum/fest/a.txt"), "a");
    // Deleting a file needs write permission on its folder, not on the file. With 0500 the folder
    // can still be listed and entered, but a.txt cannot be taken out.
    Mode(Path("baum/fest"), 0500);
    QString error;
    EXPECT_FALSE(OwnFolder::Remove(Path("baum"), &error));
    // Gives the write permission back before the checks, so that the tree can be deleted again
    // however they turn out.
    Mode(Path("baum/fest"), 0700);
    // The error names the entry that could not be deleted, deep in the tree, and not just the
    // folder passed to Remove.
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(Path("baum/fest/a.txt")))) << error.toStdString();
    EXPECT_TRUE(error.contains("Die Berechtigung zum Löschen fehlt.")) << error.toStdString();
}

// --- the program's private folder -----------------------------------------------

TEST_F(OwnFolderTest, PrivateFolderIsTheTemporaryFolderOnlyWhenItIsTheUsersAlone) {
    // The user's number keeps the folders of several users apart in one shared place: for user
    // 1000 this is "korvanex-1000/".
    const QString suffix = QStringLiteral("korvanex-%1/").arg(geteuid());
    struct Case {
        const char* title;
        std::function<bool(OwnFolderTest&)> make; // the temporary folder "t"
        bool own;                                 // the folder itself serves
    };
    const Case cases[] = {
        {"own, private", [](OwnFolderTest& t) { return QDir().mkdir(t.Path("t")); }, true},
        {"shared like /tmp",
         [](OwnFolderTest& t) {
             QDir().mkdir(t.Path("t"));
             Mode(t.Path("t"), 01777);
             return true;
         },
         false},
        {"a link to an own folder",
         [](OwnFolderTest& t) {
             // The target is the user's own folder, but the link counts for itself, so the
             // subfolder is expected here too.
             QDir().mkdir(t.Path("ziel"));
             return QFile::link(t.Path("ziel"), t.Path("t"));
         },
         false},
        {"missing", [](OwnFolderTest&) { return true; }, false},
        {"another user's",
         [](OwnFolderTest& t) {
             return QDir().mkdir(t.Path("t")) && kvxtest::GiveToAnotherUser(t.Path("t"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Both names have to go: removing the link "t" leaves its target "ziel" in place.
        OwnFolder::Remove(Path("t"));
        OwnFolder::Remove(Path("ziel"));
        if (!c.make(*this)) {
            std::printf("skipped \"%s\": only the administrator can give a folder to another user\n",
                        c.title);
            continue;
        }
        Environment::SetTempFolder(Path("t"));
        // The temporary folder was set without a closing slash, but the answer has one. An own
        // folder gives "t/"; the other rows give "t/korvanex-1000/" for user 1000, even where "t"
        // does not exist.
        EXPECT_EQ(Environment::PrivateFolder(), c.own ? Path("t/") : Path("t/") + suffix);
    }
}

TEST_F(OwnFolderTest, MakePrivateFolderRefusesEveryFolderAnotherUserPrepared) {
    const QString shared = Path("tmp/");
    // Has no closing slash because the rows below create a link or a file under exactly this name;
    // the slash is added where the result is compared.
    const QString mine = shared + QStringLiteral("korvanex-%1").arg(geteuid());
    struct Case {
        const char* title;
        std::function<bool(OwnFolderTest&)> prepare; // false: cannot be built by this user
        QString refusal;                             // empty: made and used
    };
    // Most lambdas capture the two paths above by reference, which works because they run while
    // this test is still active.
    const Case cases[] = {
        {"nothing there yet", [](OwnFolderTest&) { return true; }, {}},
        {"a link in its place", [&](OwnFolderTest& t) { return QFile::link(t.victim, mine); },
         "er ist eine Verknüpfung."},
        {"a folder that everyone may write into",
         [&](OwnFolderTest&) {
             QDir().mkdir(mine);
             Mode(mine, 0777);
             return true;
         },
         "auch andere Benutzer dürfen in ihm schreiben."},
        {"a folder of another user",
         [&](OwnFolderTest&) { return QDir().mkdir(mine) && kvxtest::GiveToAnotherUser(mine); },
         "er gehört einem anderen Benutzer."},
        {"a file in its place", [&](OwnFolderTest&) { return QFile(mine).open(QIODevice::WriteOnly); },
         "unter diesem Namen liegt eine Datei."},
        {"a shared temporary folder without the sticky bit",
         [&](OwnFolderTest&) {
             // Without the sticky bit, everyone who may write into the folder can also rename or
             // delete entries of others, so a private folder inside it could be swapped even
             // though its own mode is 0700.
             Mode(shared, 0777);
             return true;
         },
         "ein anderer Benutzer kann die Ordner in ihm austauschen."},
        {"a temporary folder of another user",
         [&](OwnFolderTest&) { return kvxtest::GiveToAnotherUser(shared); },
         "ein anderer Benutzer kann die Ordner in ihm austauschen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Rows change the mode or owner of the shared folder itself, so it is built afresh each
        // time, with the mode of a usual /tmp, before the row prepares its obstacle.
        OwnFolder::Remove(shared);
        QDir().mkdir(shared);
        Mode(shared, 01777);
        Environment::SetTempFolder(shared);
        if (!c.prepare(*this)) {
            std::printf("skipped \"%s\": only the administrator can give a folder to another user\n",
                        c.title);
            continue;
        }
        try {
            // A refusal throws inside this comparison and goes straight to the catch block, so the
            // lines after it run only when the folder was accepted.
            EXPECT_EQ(Environment::MakePrivateFolder(), mine + u'/');
            EXPECT_TRUE(c.refusal.isEmpty()) << "not refused";
            EXPECT_EQ(ModeOf(mine), 0700u);
            EXPECT_TRUE(Environment::PrivateFolderReady());
        } catch (const kvx::FileError& e) {
            EXPECT_FALSE(c.refusal.isEmpty()) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(c.refusal)) << e.Message().toStdString();
            // The first row ends with a ready folder, so this also checks that readiness does not
            // carry over to a later row that is refused.
            EXPECT_FALSE(Environment::PrivateFolderReady());
        }
        // Checked after each row whether or not it was refused, because one of them puts a link to
        // the victim's folder where the private folder should be.
        EXPECT_EQ(kvxtest::FolderSnapshot(victim), victimBefore);
    }
}

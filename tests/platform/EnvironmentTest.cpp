/*
 * Checks how the program's folders, user name, screen resolution and clock are found, and that a
 * test can replace them. The replacements are static state shared by the whole process, so a test
 * that sets one calls ResetOverrides before it ends, or leaves that to the Sandbox. Tests that
 * change environment variables do it through ScopedEnv, which notes the earlier value before the
 * first change and restores it when it leaves scope.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <optional>

#include "common/TestSupport.h"
#include "platform/Environment.h"

using kvx::Environment;

namespace {

// Sets environment variables for one test and puts them back.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        Remember(name);
        qputenv(name, value);
    }
    void Unset(const char* name) {
        Remember(name);
        qunsetenv(name);
    }
    // A variable that was not set before is removed again, not set to an empty text, since the two
    // can mean different things to the code that asks for it.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    // Keeps only the first value seen for a name. Set("TMP") followed by Unset("TMP") would
    // otherwise save "/from/tmp" as a second entry, and the destructor, going through the entries
    // in order, would leave that behind.
    void Remember(const char* name) {
        for (const auto& entry : saved_) {
            if (entry.first == name)
                return;
        }
        saved_.emplace_back(name,
                            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

} // namespace

TEST(Environment, ProgramVersionHasFourNumbers) {
    const QStringList parts = Environment::ProgramVersion().split('.');
    ASSERT_EQ(parts.size(), 4);
    for (const QString& p : parts) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok) << p.toStdString();
    }
}

TEST(Environment, ProgramFolderIsTheExecutablesUnlessOverridden) {
    EXPECT_EQ(Environment::ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
    Environment::SetProgramFolder(QStringLiteral("/some/where"));
    EXPECT_EQ(Environment::ProgramFolder(), QStringLiteral("/some/where/"));
    Environment::ResetOverrides();
    EXPECT_EQ(Environment::ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
}

// The folder ends in exactly one slash whether or not the variable has one: "/from/tmp" gains it,
// "/from/tmpdir/" keeps its own.
TEST(Environment, TempFolderComesFromTmpThenTmpdirThenTheSystem) {
    ScopedEnv env;
    env.Set("TMP", "/from/tmp");
    env.Set("TMPDIR", "/from/tmpdir/");
    EXPECT_EQ(Environment::TempFolder(), QStringLiteral("/from/tmp/"));
    env.Unset("TMP");
    EXPECT_EQ(Environment::TempFolder(), QStringLiteral("/from/tmpdir/"));
    env.Unset("TMPDIR");
    EXPECT_EQ(Environment::TempFolder(), QDir::tempPath() + u'/');

    Environment::SetTempFolder(QStringLiteral("/test/tmp"));
    EXPECT_EQ(Environment::TempFolder(), QStringLiteral("/test/tmp/"));
    Environment::ResetOverrides();
    EXPECT_EQ(Environment::TempFolder(), QDir::tempPath() + u'/');
}

TEST(Environment, UserNameComesFromUsernameThenUserThenLogname) {
    ScopedEnv env;
    env.Set("USERNAME", "anna");
    env.Set("USER", "bert");
    env.Set("LOGNAME", "cleo");
    EXPECT_EQ(Environment::UserName(), QStringLiteral("anna"));
    env.Unset("USERNAME");
    EXPECT_EQ(Environment::UserName(), QStringLiteral("bert"));
    env.Unset("USER");
    EXPECT_EQ(Environment::UserName(), QStringLiteral("cleo"));
    env.Unset("LOGNAME");
    // The name depends on the machine, so only its presence can be checked.
    EXPECT_FALSE(Environment::UserName().isEmpty()) << "the account's name";
}

TEST(Environment, ScreenDpiCanBeSetForTests) {
    EXPECT_GT(Environment::ScreenDpiX(), 0);
    EXPECT_GT(Environment::ScreenDpiY(), 0);
    Environment::SetScreenDpi(120, 144);
    EXPECT_EQ(Environment::ScreenDpiX(), 120);
    EXPECT_EQ(Environment::ScreenDpiY(), 144);
    Environment::ResetOverrides();
    EXPECT_NE(Environment::ScreenDpiY(), 144);
}

TEST(Environment, ClockCanBeSetForTests) {
    const QDateTime fixed(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The clock refers to the local variable, so it must be reset before the test returns.
    Environment::SetClock([&] { return fixed; });
    EXPECT_EQ(Environment::Now(), fixed);
    Environment::ResetOverrides();
    EXPECT_LE(qAbs(Environment::Now().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(Environment, SandboxSetsAndResetsTheFolders) {
    // Kept outside the block so that the path can still be checked once the Sandbox is gone.
    QString program;
    {
        kvxtest::Sandbox sandbox;
        program = sandbox.ProgramFolder();
        EXPECT_EQ(Environment::ProgramFolder(), program);
        EXPECT_EQ(Environment::TempFolder(), sandbox.TempFolder());
        EXPECT_TRUE(QDir(program).exists());
        EXPECT_TRUE(QDir(sandbox.TempFolder()).exists());
        EXPECT_TRUE(program.endsWith(u'/'));
    }
    EXPECT_NE(Environment::ProgramFolder(), program);
    EXPECT_FALSE(QDir(program).exists());
}

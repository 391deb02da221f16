// Saving never destroys the old file: a save killed at any moment leaves the
// old file or the new one whole, and a saved file reaches the disk before it
// takes the old one's place. The saves are the main window's own, run in a
// helper process (tests/helpers/SaveUntilKilled.cpp) that is killed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <map>
#include <set>

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the helper (through a wrapper program such as strace when given);
// true once it has saved the first version over the file.
bool StartHelper(QProcess& helper, const QTemporaryDir& dir, const QString& file,
                 const QStringList& extra = {}, const QString& wrapper = {},
                 const QStringList& wrapperArguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList arguments = QStringList{file, dir.filePath(QStringLiteral("versionen"))} + extra;
    // LeakSanitizer cannot work in a process under ptrace: in the sanitizer
    // build the traced helper goes without its leak check at exit.
    if (!wrapper.isEmpty())
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    helper.setProcessEnvironment(env);
    if (wrapper.isEmpty())
        helper.start(QStringLiteral(KORVANEX_SAVE_HELPER), arguments);
    else
        helper.start(wrapper,
                     wrapperArguments + QStringList{QStringLiteral(KORVANEX_SAVE_HELPER)} + arguments);
    if (!helper.waitForStarted(30000))
        return false;
    QByteArray out;
    while (!out.contains("bereit\n")) {
        if (!helper.waitForReadyRead(120000))
            return false;
        out += helper.readAllStandardOutput();
    }
    return true;
}

class SaveUntilKilled : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        QDir().mkpath(dir.filePath(QStringLiteral("versionen")));
        QDir().mkpath(dir.filePath(QStringLiteral("Export")));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Export/Lumetra Hbf.xml"));
};

} // namespace

TEST_F(SaveUntilKilled, AKillAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    QRandomGenerator random(20261213);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess helper;
        ASSERT_TRUE(StartHelper(helper, dir, file));
        // Somewhere in the middle of one of the saves that follow.
        QThread::msleep(random.bounded(30, 400));
        ::kill(static_cast<pid_t>(helper.processId()), SIGKILL);
        helper.waitForFinished();
        const QByteArray a = Read(dir.filePath(QStringLiteral("versionen/a.xml")));
        const QByteArray b = Read(dir.filePath(QStringLiteral("versionen/b.xml")));
        ASSERT_FALSE(a.isEmpty());
        ASSERT_NE(a, b);
        const QByteArray left = Read(file);
        EXPECT_TRUE(left == a || left == b) << "a save killed left " << left.size() << " bytes";
    }
}

// Every file the save puts in place (the backup in TMP, the chosen file) was
// flushed to the disk (fsync or fdatasync) before it was linked or renamed
// into place, as the system calls of the helper show.
TEST_F(SaveUntilKilled, ASavedFileIsOnTheDiskBeforeItReplacesTheOldOne) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is missing (scripts/setup.sh installs it)";
    const QString log = dir.filePath(QStringLiteral("strace.log"));
    QProcess helper;
    ASSERT_TRUE(
        StartHelper(helper, dir, file, {QStringLiteral("3")}, strace,
                    {QStringLiteral("-f"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                     QStringLiteral("trace=openat,fsync,fdatasync,linkat,rename,renameat,renameat2,close")}));
    ASSERT_TRUE(helper.waitForFinished(180000));
    if (helper.exitCode() != 0 && Read(log).isEmpty())
        GTEST_SKIP() << "strace cannot trace here";
    ASSERT_EQ(helper.exitCode(), 0);

    // Which file each descriptor has open, and which files were flushed.
    std::map<QString, QString> openFiles; // "pid fd" -> path
    std::set<QString> flushed;            // paths, and "fd:" + "pid fd" of unnamed files
    int placed = 0;
    const QRegularExpression call(QStringLiteral(R"re(^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+))re"));
    const QRegularExpression quoted(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    for (const QString& line : QString::fromUtf8(Read(log)).split(u'\n')) {
        const auto m = call.match(line);
        if (!m.hasMatch())
            continue;
        const QString pid = m.captured(1), name = m.captured(2), args = m.captured(3), result = m.captured(4);
        QStringList paths;
        for (auto it = quoted.globalMatch(args); it.hasNext();)
            paths << it.next().captured(1);
        if (name == QLatin1String("openat") && result.toInt() >= 0 && !paths.isEmpty()) {
            openFiles[pid + u' ' + result] =
                args.contains(QLatin1String("O_TMPFILE")) ? QString() : paths.last();
        } else if ((name == QLatin1String("fsync") || name == QLatin1String("fdatasync")) && result == u'0') {
            const QString fd = pid + u' ' + args.trimmed();
            flushed.insert(QStringLiteral("fd:") + fd);
            if (!openFiles[fd].isEmpty())
                flushed.insert(openFiles[fd]);
        } else if (name == QLatin1String("linkat") && result == u'0' && paths.size() == 2) {
            // linkat(AT_FDCWD, "/proc/self/fd/N", AT_FDCWD, "<name>", ...)
            const QString fd = pid + u' ' + paths.first().section(u'/', -1);
            if (paths.first().startsWith(QLatin1String("/proc/self/fd/"))) {
                if (paths.last().contains(QLatin1String(".xml"))) {
                    EXPECT_TRUE(flushed.count(QStringLiteral("fd:") + fd))
                        << "linked unflushed: " << line.toStdString();
                    ++placed;
                }
                if (flushed.count(QStringLiteral("fd:") + fd))
                    flushed.insert(paths.last());
            }
        } else if (name.startsWith(QLatin1String("rename")) && result == u'0' && paths.size() == 2) {
            if (paths.last().contains(QLatin1String(".xml"))) {
                EXPECT_TRUE(flushed.count(paths.first())) << "renamed unflushed: " << line.toStdString();
                ++placed;
            }
        } else if (name == QLatin1String("close")) {
            openFiles.erase(pid + u' ' + args.trimmed());
        }
    }
    // The references, the first save and three more, each with its backup.
    EXPECT_GE(placed, 2 * 6) << Read(log).right(3000).toStdString();
}

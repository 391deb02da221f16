/*
 * The tests log exceptions through the log's singleton and its static shortcut, then compare the
 * resulting file in a sandbox folder with the expected bytes or lines. The fixture installs a
 * clock that reads one of its members, which fixes the file name and the time stamps and lets a
 * test move time on. Later tests block or remove the file and check that entries kept in memory
 * reach the disk with the next write that succeeds. Since the log is shared, code that logs
 * several rounds in one test must renew it and delete the file before each round.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

#include "SettingsTestSupport.h"
#include "common/FaultSweep.h"
#include "platform/Exception.h"

// A class of the program whose handler logs as handlers do; the log names
// the run-time class of the object.
struct LoggingHandler {
    // The virtual destructor makes the class polymorphic. Without a virtual member, run-time type
    // information taken through a LoggingHandler pointer would name only the static type.
    virtual ~LoggingHandler() = default;
    int Fail() {
        try {
            // The umlaut and the quotes in the message make the byte comparison in
            // FileNameHeaderAndEntry cover the encoding too.
            throw kvx::ConvertError(QStringLiteral("\"x\" ist keine gültige Zahl."));
        } catch (const std::exception& e) {
            // The return must stay directly below this call, with nothing in between: it subtracts
            // one from its own position to give the place the macro logged, and the expected text
            // is built from that number.
            VL_LOG_EXCEPTION(this, "Code\\Test", "LoggingHandler::Fail", &e);
            return __LINE__ - 1;
        }
    }
};
// It inherits Fail(), where "this" has the static type LoggingHandler*. An entry naming
// SpecialLoggingHandler therefore proves that the log looks at the object and not at the pointer
// type.
struct SpecialLoggingHandler : LoggingHandler {};

namespace {

// This one moment appears in three forms: ERROR_2017-08-01_14-03-27.log as the file name,
// 01.08.2017 14:03:27 in the header and 14:03:27 before an entry.
const QDateTime kStart(QDate(2017, 8, 1), QTime(14, 3, 27));

class ErrorLogTest : public kvxtest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The lambda reads now_ at each call, so SetNow() takes effect at once. It captures the
        // fixture and must not be called after the test object is gone.
        kvx::Environment::SetClock([this] { return now_; });
    }
    void SetNow(const QDateTime& now) { now_ = now; }
    // The path is tied to kStart and not to now_, because the file keeps its name when the clock
    // moves on. The name is appended without a separator, so ProgramFolder() has to end in one.
    QString LogPath() const {
        return sandbox.ProgramFolder() + QStringLiteral("ERROR_2017-08-01_14-03-27.log");
    }

private:
    QDateTime now_ = kStart;
};

} // namespace

// Neither loading valid settings nor renewing them may create the log; the file comes with the
// first entry.
TEST_F(ErrorLogTest, ARunWithoutAnEntryLeavesNoFile) {
    ASSERT_NE(Load(kvxtest::RequiredFolders(sandbox.ProgramFolder())), nullptr);
    sandbox.RenewSettings();
    EXPECT_TRUE(LogFiles().isEmpty());
}

TEST_F(ErrorLogTest, FileNameHeaderAndEntry) {
    SpecialLoggingHandler handler;
    const int line = handler.Fail();
    EXPECT_EQ(LogFiles(), QStringList({"ERROR_2017-08-01_14-03-27.log"}));
    const QString expected =
        QStringLiteral("Start: 01.08.2017 14:03:27\r\n"
                       "3.0\r\n"
                       "___________________________________________________________________\r\n"
                       "\r\n"
                       "14:03:27: \r\n"
                       "Class:@SpecialLoggingHandler\r\n"
                       "Method:@LoggingHandler::Fail\r\n"
                       "Exception Class:@ConvertError\r\n"
                       "_Message:@\"x\" ist keine gültige Zahl.\r\n"
                       "_Additional Message:@unit: Code\\Test line: %1\r\n")
            .arg(line);
    // Windows-1252, CR LF, no byte-order mark.
    EXPECT_EQ(sandbox.ReadFile(LogPath()), kvx::TextCodec::EncodeWindows1252(expected));
    EXPECT_EQ(VLErrorManagement::Instance()->LogFileName(), LogPath());
}

TEST_F(ErrorLogTest, TwoEntriesShareOneFileAndHeader) {
    VLErrorManagement* log = VLErrorManagement::Instance();
    const std::runtime_error first("erster");
    log->LogException(nullptr, QString(), "A::a", &first);
    // 75 seconds after 14:03:27 is 14:04:42, the time expected before the second entry, while the
    // file name stays that of the first.
    SetNow(kStart.addSecs(75));
    const kvx::FileError second(QStringLiteral("zweiter"));
    log->LogException(nullptr, QString(), "B::b", &second);
    EXPECT_EQ(LogFiles().size(), 1);
    // Each entry has five lines here, since an empty additional text adds none and a null object
    // is shown as a dash. The kvx namespace is dropped from the exception class, but std:: is
    // kept.
    EXPECT_EQ(LogLines().mid(4),
              QStringList({"14:03:27: ", "Class:@  -", "Method:@A::a", "Exception Class:@std::runtime_error",
                           "_Message:@erster", "14:04:42: ", "Class:@  -", "Method:@B::b",
                           "Exception Class:@FileError", "_Message:@zweiter"}));
}

TEST_F(ErrorLogTest, AdditionalText) {
    const struct {
        const char* name;
        QString additional;
        QStringList lines;
    } cases[] = {
        {"one line",
         "unit: Code\\ClassConfiguration line: 212",
         {"_Additional Message:@unit: Code\\ClassConfiguration line: 212"}},
        {"three lines", "erste\nzweite\r\ndritte", {"_Additional Message:@", "erste", "zweite", "dritte"}},
        {"empty", QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps its entries in memory and writes them again when the file is missing.
        // Without a new log, the previous case would come back and shift what mid(9) returns.
        sandbox.RenewErrorLog();
        QFile::remove(LogPath());
        const kvx::Exception e(QStringLiteral("m"));
        VLErrorManagement::Instance()->LogException(nullptr, c.additional, "X::y", &e);
        EXPECT_EQ(LogLines().mid(9), c.lines);
    }
}

TEST_F(ErrorLogTest, NoObjectAndNoException) {
    // A null exception still gives a complete entry, with the class name Exception and a fixed
    // message in place of the missing one.
    VLErrorManagement::Log(nullptr, QString(), QStringLiteral("TMainForm::TMainForm"), nullptr);
    EXPECT_EQ(LogLines().mid(5),
              QStringList({"Class:@  -", "Method:@TMainForm::TMainForm", "Exception Class:@Exception",
                           "_Message:@Exception nicht übergeben"}));
}

TEST_F(ErrorLogTest, TheEntryKindChangesNothing) {
    const SpecialLoggingHandler handler;
    const kvx::FileError e(QStringLiteral("m"));
    // This overload takes a number after the object. The 8 leaves no trace in the entry, which has
    // the same layout as one logged without it.
    VLErrorManagement::Instance()->LogException(&handler, 8, "unit: Code\\X line: 1",
                                                "VLPrinterToolBox::PS2Pdf", &e);
    EXPECT_EQ(LogLines().mid(5),
              QStringList({"Class:@SpecialLoggingHandler", "Method:@VLPrinterToolBox::PS2Pdf",
                           "Exception Class:@FileError", "_Message:@m",
                           "_Additional Message:@unit: Code\\X line: 1"}));
}

TEST_F(ErrorLogTest, EveryLineEndsInCrLfAndForeignCharactersBecomeQuestionMarks) {
    const kvx::Exception e(QStringLiteral("Zeile 1\nZeile 2 → 東京"));
    VLErrorManagement::Log(nullptr, QString(), QStringLiteral("X::y"), &e);
    const QByteArray bytes = sandbox.ReadFile(LogPath());
    EXPECT_TRUE(bytes.endsWith("_Message:@Zeile 1\r\nZeile 2 ? ??\r\n"));
    // Equal counts mean that no line feed stands alone, including the bare one inside the message.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}

TEST_F(ErrorLogTest, AFileRemovedDuringTheRunIsWrittenAgainWhole) {
    const kvx::Exception e(QStringLiteral("m"));
    VLErrorManagement::Log(nullptr, QString(), QStringLiteral("A::a"), &e);
    QFile::remove(LogPath());
    VLErrorManagement::Log(nullptr, QString(), QStringLiteral("B::b"), &e);
    const QStringList lines = LogLines();
    // Two start lines are expected: the first header returns with the old entry, and the new write
    // adds another.
    EXPECT_EQ(lines.filter(QStringLiteral("Start: ")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Method:@")), QStringList({"Method:@A::a", "Method:@B::b"}));
    // Index 6 is header 0 to 3, time 4, class 5, method 6. The first entry thus follows the first
    // header directly, and the second header can only come later.
    EXPECT_EQ(lines.indexOf(QStringLiteral("Method:@A::a")), 6);
}

// The log used to let its write error escape into the handler that was
// logging; now the handler goes on.
TEST_F(ErrorLogTest, ALogThatCannotBeWrittenNeverThrows) {
    QDir().mkpath(LogPath()); // a folder where the file should go
    VLErrorManagement* log = VLErrorManagement::Instance();
    ASSERT_NE(log, nullptr);
    const kvx::Exception e(QStringLiteral("m"));
    EXPECT_NO_THROW(log->LogException(nullptr, QString(), "A::a", &e));
    // LogException() swallows the failure, whereas WriteEntry() reports it by its result. The
    // entry is kept although the result is false.
    EXPECT_FALSE(log->WriteEntry({QStringLiteral("noch eine")}));
    // Once the way is free, the next entry brings the earlier ones along.
    QDir().rmdir(LogPath());
    EXPECT_TRUE(log->WriteEntry({QStringLiteral("dritte")}));
    const QStringList lines = LogLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Method:@A::a")));
    EXPECT_TRUE(lines.contains(QStringLiteral("noch eine")));
    EXPECT_EQ(lines.last(), QStringLiteral("dritte"));
}

TEST_F(ErrorLogTest, ALogFolderThatCannotBeMadeGivesAWarningOnly) {
    sandbox.WriteFile("datei", "kein Ordner");
    // "datei" is a plain file, so no folder can be created below it. The path has to be set before
    // the log is fetched, because the warning is expected as soon as Instance() returns.
    kvx::Environment::SetProgramFolder(sandbox.ProgramFolder() + "datei/unter/");
    VLErrorManagement* log = VLErrorManagement::Instance();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Warning/Ok: Logverzeichnis konnte nicht erstellt werden."}));
    const kvx::Exception e(QStringLiteral("m"));
    EXPECT_NO_THROW(VLErrorManagement::Log(nullptr, QString(), QStringLiteral("A::a"), &e));
    // The count is still one: the entry that cannot be written adds no second box.
    EXPECT_EQ(Ui().Boxes().size(), 1u);
}

// Every step of writing an entry made to fail in turn: the entry stays in
// memory and reaches the file with the next one, nothing of the file's
// earlier entries is lost, and the user hears once, in a box, why the log
// could not be written.
TEST_F(ErrorLogTest, AnEntryWhoseWriteFailedIsWrittenWithTheNextAndToldOnce) {
    const kvx::Exception e(QStringLiteral("m"));
    // Reducing the lines to the method names lets whole entries be compared by name and order,
    // whatever headers lie between them.
    const auto logged = [](const QStringList& lines) { return lines.filter(QStringLiteral("Method:@")); };
    // Each round starts from a new log, no file, no recorded boxes and one entry A::a already
    // logged, so that the fault meets only the writing of B::b.
    const auto arrange = [&](const kvxtest::Fault&) {
        sandbox.RenewErrorLog();
        QFile::remove(LogPath());
        Ui().Clear();
        VLErrorManagement::Log(nullptr, QString(), QStringLiteral("A::a"), &e);
    };
    const auto second = [&] { VLErrorManagement::Log(nullptr, QString(), QStringLiteral("B::b"), &e); };
    arrange({});
    // The steps are counted on a run without faults, after arrange(), so that they are those of
    // adding to an existing file and not of creating one.
    const long steps = kvxtest::CountSteps(second);
    ASSERT_EQ(logged(LogLines()), QStringList({"Method:@A::a", "Method:@B::b"}));

    for (const bool persistent : {false, true}) {
        kvxtest::Sweep(kvxtest::Faults(steps, 80, persistent), arrange, second,
                       [&](const kvxtest::Fault& fault, const QString&) {
                           // Told once, whatever comes after.
                           VLErrorManagement::Log(nullptr, QString(), QStringLiteral("C::c"), &e);
                           // This has to be an ASSERT, since the checks below index the first box.
                           ASSERT_EQ(Ui().BoxLog().size(), 1) << Ui().BoxLog().join(u'\n').toStdString();
                           EXPECT_TRUE(Ui().BoxLog()[0].startsWith(
                               QStringLiteral("Warning/Ok: Das Fehlerprotokoll kann nicht geschrieben "
                                              "werden.\n\nDie Datei \"%1\" ")
                                   .arg(LogPath())))
                               << Ui().BoxLog()[0].toStdString();
                           EXPECT_TRUE(Ui().BoxLog()[0].contains(fault.error.reason));
                           const QStringList all = {"Method:@A::a", "Method:@B::b", "Method:@C::c"};
                           EXPECT_EQ(logged(VLErrorManagement::Instance()->Lines()), all);
                           // The file holds every entry once the disk takes
                           // it again, and the earlier ones whatever happens.
                           const QStringList written = logged(LogLines());
                           if (persistent) {
                               // When the fault persists, only the entry written before it is
                               // certain to be in the file. value(0) gives an empty string for an
                               // empty list, so a lost file fails the comparison instead of
                               // reading out of range.
                               EXPECT_EQ(written.value(0), all[0]);
                           } else {
                               EXPECT_EQ(written, all);
                           }
                       });
    }
}

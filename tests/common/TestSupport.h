#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <ostream>

#include "platform/ScriptedUi.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

// Lets GoogleTest print QStrings (and lists of them) and byte arrays readably.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QByteArray& bytes, std::ostream* os);

namespace kvxtest {

// A test's own world: a temporary program folder (with the staged program's
// colour bars in "Graphics") and temporary folder set into kvx::Environment,
// a ScriptedUi as the global Ui, and the test's own settings object and
// error log as the services (each made on first use). Everything is put
// back and removed when the sandbox goes; the settings and the log go
// first, before the folders they write into.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Both end in "/".
    QString ProgramFolder() const { return programFolder_; }
    QString TempFolder() const { return tempFolder_; }
    kvx::ScriptedUi& Ui() { return ui_; }

    // The test's settings object goes (writing changed folders back), and
    // a new owner takes its place: the next use reads the files again, as
    // a new start of the program does.
    void RenewSettings();
    // The same for the error log: the next entry starts a new log file.
    void RenewErrorLog();

    // Copies a file or folder of tests/fixtures (a relative path such as
    // "platform/settings-1252.ini") into the program folder, under its own
    // name or the target name; returns the path of the copy.
    QString CopyFixture(const QString& fixture, const QString& target = {}) const;
    // Writes bytes into a file below the program folder (folders are made).
    QString WriteFile(const QString& relative, const QByteArray& bytes) const;
    // The bytes of a file below the program folder (or of an absolute path).
    QByteArray ReadFile(const QString& path) const;

    static QString FixturePath(const QString& fixture);

private:
    QTemporaryDir root_;
    QString programFolder_;
    QString tempFolder_;
    kvx::ScriptedUi ui_;
    kvx::Ui* previousUi_ = nullptr;
    std::unique_ptr<VLErrorManagement::Owner> errorLog_;
    std::unique_ptr<VLConfigurationData::Owner> settings_;
};

// Every file, folder and link below the folder (links are not followed),
// with the content of each file ("<Ordner>" for a folder, "<Verknüpfung>"
// and the target for a link): what must not change is compared before and
// after.
std::map<QString, QByteArray> FolderSnapshot(const QString& folder);

// Gives the file or folder, with everything in it, to another user (nobody,
// 65534). Only the administrator can: false for anyone else, and the test
// that needs it says so and skips that case.
bool GiveToAnotherUser(const QString& path);

// A fixture with a sandbox.
class SandboxTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    kvx::ScriptedUi& Ui() { return sandbox.Ui(); }
};

} // namespace kvxtest

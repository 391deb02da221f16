#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kvx {
class ScriptedUi;
}

// The world every fuzz harness runs in, made once per process by
// LLVMFuzzerInitialize (FuzzWorld.cpp): an offscreen application, a program
// folder with the staged sample settings and colour bars, a temporary folder
// (both inside one fresh folder that goes when the process ends) and a Ui
// that answers every question with No, so that no input can wait for a click.
//
// A harness is LLVMFuzzerTestOneInput; the same source runs under libFuzzer
// (fuzz_<reader>, KORVANEX_FUZZ=ON) and under ReplayMain.cpp, which feeds it
// the files of its corpus in the normal test run.
namespace kvxfuzz {

// Makes the world (what LLVMFuzzerInitialize does); for other programs that
// run the program's code in it, such as the save helper of the tests.
void Initialize();
// The Ui of the world, for scripting answers.
kvx::ScriptedUi& Ui();

// Ends the world before the process ends (the replay): the application
// goes first, as in the program, so that Qt lets go of what it holds.
void Shutdown();

// Both end in "/".
QString ProgramFolder();
QString TempFolder();
// The root that holds both: nothing may ever be written outside it.
QString WorldFolder();

// Call at the start of every input: forgets the boxes and error-log entries
// of the last one, so that a long run stays in constant memory.
void NextInput();
// A new settings owner in place of the run's: the next use reads the settings
// file again, as a new start of the program does.
void RenewSettings();

QByteArray Bytes(const uint8_t* data, size_t size);
// Writes the bytes into a file (folders are made) and returns its path.
QString WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// Every file and folder below the folder, relative to it, sorted.
QStringList Listing(const QString& folder);

// An invariant does not hold: says which and stops the process, which
// libFuzzer reports as a crash with the input and the replay as a failed test.
[[noreturn]] void Fail(const char* invariant, const QString& detail = QString());

} // namespace kvxfuzz

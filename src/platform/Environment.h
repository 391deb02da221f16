#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace kvx {

// Facts about the machine and the run that the program asks for. Tests set
// overrides and reset them with ResetOverrides().
class Environment {
public:
    // Four numbers joined by ".", set by the build.
    static QString ProgramVersion();

    // The folder of the program file, ending in "/".
    static QString ProgramFolder();
    // The temporary folder, ending in "/": TMP, else TMPDIR, else the system's.
    static QString TempFolder();
    // The login name: USERNAME, else USER, else LOGNAME, else the account's.
    static QString UserName();
    // Dots per inch of the primary screen (96 without a screen).
    static double ScreenDpiX();
    static double ScreenDpiY();
    // The current local time.
    static QDateTime Now();

    // Overrides for tests; an empty folder, zero DPI or an empty clock ends
    // the override.
    static void SetProgramFolder(const QString& folder);
    static void SetTempFolder(const QString& folder);
    static void SetScreenDpi(double x, double y);
    static void SetClock(std::function<QDateTime()> clock);
    static void ResetOverrides();
};

} // namespace kvx

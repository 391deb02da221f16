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
    // The folder of the program's own files below the temporary folder (the
    // graphic library and its unpack folders, the save backups), ending in
    // "/": the temporary folder itself when it is the user's own and no one
    // else may write into it, else its sub-folder "korvanex-<user id>". A
    // temporary folder that every user shares, as /tmp, must not hold them
    // directly: another user could put links or folders of their own there.
    // Only names the folder.
    static QString PrivateFolder();
    // The same folder, made with mode 0700 when missing (a missing temporary
    // folder is made too). Throws kvx::FileError naming it and why when it
    // is a link, another user's folder, or one that others may write into,
    // or when the temporary folder belongs to another user who could swap it.
    static QString MakePrivateFolder();
    // Whether PrivateFolder is there and fit for use, as MakePrivateFolder
    // checks it; nothing is made.
    static bool PrivateFolderReady();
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

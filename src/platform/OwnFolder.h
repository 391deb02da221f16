#pragma once

#include <QString>

namespace kvx {

// The folders the program keeps for the user below the temporary folder: the
// unpacked graphic library, its unpack folders, the save backups. The
// temporary folder may be shared by every user of the machine, as /tmp is,
// and there another user can put a link or a folder of their own where the
// program expects one of its folders. So a folder counts as the program's
// only when it is a real folder (no link) of the user running the program,
// and a removal never follows a link.
class OwnFolder {
public:
    enum class State {
        Missing,
        Own,          // a real folder of the user
        Link,         // a symbolic link, whatever it points to
        NotAFolder,   // a file or something else
        Foreign,      // a folder of another user
        OpenToOthers, // the user's folder, but others may write into it
    };

    // What lies at the path; a link there is not followed. With
    // othersMayNotWrite a folder that others may write into is OpenToOthers.
    static State Examine(const QString& path, bool othersMayNotWrite = false);

    // Whether users besides the one running the program may write into a
    // folder with this mode and group: every user may, or its group may and
    // that is not the user's own group (a user's private group, as a umask
    // of 002 goes with, holds the user alone).
    static bool OthersMayWrite(unsigned mode, unsigned group);

    // The German sentence that says why the folder cannot be used:
    // "Der Ordner "..." wird nicht verwendet: er ist eine Verknüpfung."
    static QString RefusalText(const QString& path, State state);

    // Makes the folder with mode 0700 when nothing is there (the folder
    // above must exist) and checks what is there then, as Examine does.
    // Throws kvx::FileError with RefusalText, or naming the folder and the
    // system's reason when it cannot be made.
    static void Make(const QString& path, bool othersMayNotWrite = false);

    // Removes a file, a link or a folder with everything in it. A link is
    // removed itself, at the path or anywhere below it: what it points to
    // stays as it is. True when nothing is left at the path; else *error
    // (when given) names what could not be removed and why.
    static bool Remove(const QString& path, QString* error = nullptr);
};

} // namespace kvx

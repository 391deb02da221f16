#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "poster/VLCertificateData.h"

class TVLEPS;
namespace kvx {
class LockFile;
}
class VLUpdateWizard;

// Brings the unpacked graphic library up to date at start. The constructor
// does all the work: it makes the program-update wizard run on its own,
// compares the installed library (VOD_TMP) with the newest archive of the
// published folder and installs the archive when it is newer. The archive is
// unpacked into a fresh folder below VOD_UNZIP and checked there; only a
// complete library of the version its name promises replaces the installed
// one, and the replacement swaps whole folders, so that a failure at any
// point leaves a usable library behind. Failures go into the error log; the
// start goes on.
//
// Both folders lie in the program's own folder below TMP
// (kvx::Environment::PrivateFolder). Only folders of the user are used there:
// a link or another user's folder in their place is removed (a link itself,
// never what it points to) and the user is told. A start also removes what
// earlier starts left behind: the unpack folders of a run that was killed,
// the old library of a swap that was cut off. While a start works on the
// folders it holds a lock file, so that a second start of the user at the
// same time leaves them alone.
class VLUpdater {
public:
    // eps: the post-processor that unpacks the library, not owned.
    // wizard: the main window's program-update wizard, not owned; may be null.
    // sourceFolder: the published library folder (setting LibraryPath).
    // installStep: called at each step of the folder swap with the step's
    // name ("moved-away", "moved-in"); an exception thrown there is a
    // failure in the middle of the installation (tests). May be empty.
    using InstallStepHook = std::function<void(const QString& step)>;
    VLUpdater(TVLEPS& eps, VLUpdateWizard* wizard, const QString& sourceFolder,
              InstallStepHook installStep = {});
    ~VLUpdater();
    VLUpdater(const VLUpdater&) = delete;
    VLUpdater& operator=(const VLUpdater&) = delete;

    // True when a library should be installed: none is installed yet, or the
    // newest archive's name promises a higher version than the installed one.
    bool checkForNewerLibrary();
    // Unpacks the newest archive and installs it when it is valid and newer.
    void updateLibrary();

    VLUpdateWizard* Wizard = nullptr;
    QString SourceFolder;
    std::unique_ptr<VLCertificateData> Certificate;
    int InstalledVersion = -1;
    int OfferedVersion = -1;

    // Whether a box has told the user why no library could be set up (the
    // first start, or one after the library was lost): the start then names
    // no missing file of the library besides.
    bool LibraryFailureTold() const { return failureTold_; }

private:
    // Makes the program's own folder, takes the lock and clears the folders
    // as said above. False when this start cannot work on the library.
    bool prepareFolders();
    // Removes every unpack folder below VOD_UNZIP that earlier runs left.
    void removeEarlierUnpackFolders();
    // Puts the unpacked library in place of the installed one.
    void installFolder(const QString& unpackFolder);
    // A swap that was cut off between its two steps left the installed
    // library in the side folder and none in its place: put it back.
    void restoreInterruptedSwap();

    // Called at each step of the folder swap.
    void Step(const QString& name) const;

    TVLEPS& eps_;
    InstallStepHook installStep_;
    std::unique_ptr<kvx::LockFile> lock_;
    bool failureTold_ = false;
};

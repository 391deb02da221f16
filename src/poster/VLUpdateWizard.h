#pragma once

// What the graphic-library updater needs of the main window's program-update
// wizard: once the main window's update check finds a newer program, the
// wizard is to start and run through on its own, and the update component's
// own log file is not wanted. The main window's update stand-in implements it.
class VLUpdateWizard {
public:
    virtual ~VLUpdateWizard() = default;

    // Start the wizard by itself when an update is found.
    virtual void SetAutoStart(bool value) = 0;
    // Run all steps without waiting for the user.
    virtual void SetAutoRun(bool value) = 0;
    // Write the update component's log file ("WUPDATE.LOG").
    virtual void SetLogging(bool value) = 0;
};

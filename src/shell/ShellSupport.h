#pragma once

#include <QString>

#include <functional>

class QLabel;

// Small helpers of the shell's windows.
namespace kvxshell {

// The four numbers of the program's version (major, minor, release, build);
// false when the version text does not hold four numbers (they are then 0).
// Stands in for the controller's version reader until it has one.
bool ReadProgramVersion(int& major, int& minor, int& release, int& build);
// The four numbers joined by ".".
QString VersionText(int major, int minor, int release, int build);

// Runs the callback when the label is clicked with the left button.
void OnLabelClick(QLabel* label, std::function<void()> callback);

} // namespace kvxshell

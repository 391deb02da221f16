#pragma once

#include <QString>

#include <functional>

class QLabel;

// Small helpers of the shell's windows.
namespace kvxshell {

// The four numbers of the program's version (TVLMain::ReadProgramVersion)
// joined by ".".
QString VersionText(int major, int minor, int release, int build);

// A caption as a tool tip shows it: "&&" stands for "&", any other "&"
// only marks the next letter as the key of a menu item and goes.
QString WithoutMnemonics(const QString& caption);

// Runs the callback when the label is clicked with the left button.
void OnLabelClick(QLabel* label, std::function<void()> callback);

} // namespace kvxshell

#pragma once

#include <memory>

class TMainForm;

// The program's start: the main window first (its constructor runs the
// start-up checks), then the windows made at start, then the main window is
// shown (its first show runs the update check). Null when the start-up
// failed: the program then ends without showing anything.
std::unique_ptr<TMainForm> StartProgram();

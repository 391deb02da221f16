#pragma once

#include <memory>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLMover.h"
#include "document/VLStation.h"

namespace kvxtest {

// A station of the test's own with the controller that works on it (and the
// controller's renderer and mover), as the main window's document owns
// them. Both are made on first use, after the fixture has written the
// settings that the controller reads, and go with the test: no test sees
// the station of the one before.
class TestStation {
public:
    // Usable from const helpers of a fixture: the objects are the test's,
    // not part of the fixture's state.
    TVLStation& Station() const {
        Make();
        return *station_;
    }
    TVLMain& Controller() const {
        Make();
        return *controller_;
    }
    TVLDataToGrid& Renderer() const { return Controller().Renderer(); }
    TVLMove& Mover() const { return Controller().Mover(); }

    // Throws the station and its controller away; the next use makes new
    // ones, as a new start of the program would.
    void ThrowAwayStation() {
        controller_.reset();
        station_.reset();
    }

private:
    void Make() const {
        if (station_)
            return;
        station_ = std::make_unique<TVLStation>();
        controller_ = std::make_unique<TVLMain>(*station_);
    }

    mutable std::unique_ptr<TVLStation> station_;
    mutable std::unique_ptr<TVLMain> controller_;
};

} // namespace kvxtest

#pragma once

#include "MainGridTestSupport.h"

namespace kvxtest {

// The program started in the staged program folder (moved into the
// sandbox), the sample station opened from the tool bar.
class SampleStationTest : public MainGridTest {
protected:
    const TVLTrack* Track(const QString& name) const { return Controller().FindTrack(name); }
};

} // namespace kvxtest

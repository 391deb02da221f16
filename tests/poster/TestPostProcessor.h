#pragma once

#include <memory>

#include "poster/VLEPS.h"
#include "poster/VLPrinterToolBox.h"

namespace kvxtest {

// The post-processor of a test's poster jobs with its printer service, as
// the main window owns them. Made on first use and gone with the test: an
// empty library folder goes and the library version of the run is
// forgotten, as when the window closes.
class TestPostProcessor {
public:
    TVLEPS& PostProcessor() const {
        Make();
        return *eps_;
    }
    VLPrinterToolBox& Printers() const {
        Make();
        return *printers_;
    }

    // The post-processor goes (as when the window closes); the next use
    // makes a new one.
    void ForgetPostProcessor() {
        eps_.reset();
        printers_.reset();
    }

private:
    void Make() const {
        if (eps_)
            return;
        printers_ = std::make_unique<VLPrinterToolBox>();
        eps_ = std::make_unique<TVLEPS>(*printers_);
    }

    mutable std::unique_ptr<VLPrinterToolBox> printers_;
    mutable std::unique_ptr<TVLEPS> eps_;
};

} // namespace kvxtest

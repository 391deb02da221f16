// Raw-data import: any bytes as the raw-data file a station delivers, read
// by the controller and drawn into track pages as after "Rohdaten
// importieren". Input must never crash; a file that holds no station is
// refused with a message.

#include "FuzzWorld.h"

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/PageControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    static kvx::PageControl* pages = new kvx::PageControl;
    const QString file = kvxfuzz::WriteFile(kvxfuzz::ProgramFolder() + QStringLiteral("Rohdaten/roh.csv"),
                                            kvxfuzz::Bytes(data, size));
    // The station and its controller live as long as the run, as the main
    // window's do.
    static TVLStation* station = new TVLStation;
    static TVLMain* controller = new TVLMain(*station);
    controller->ClearPages(pages);
    station->FreeTrackList();
    if (controller->OpenRawData(file)) {
        if (!station->Tracks)
            kvxfuzz::Fail("a raw-data file that was read gives a track list");
        controller->Renderer().BuildPages(pages, 1);
    }
    controller->ClearPages(pages);
    station->FreeTrackList();
    station->OrderHeader.reset();
    // Nothing of this input is kept for the next: libFuzzer then sees the
    // memory of each input come back and looks for leaks only where some
    // did not.
    controller->RawLines.clear();
    controller->RawRow1.clear();
    controller->RawRow2.clear();
    return 0;
}

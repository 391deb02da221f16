// Station list: any bytes as "DS100.csv" (lines of code ";" name), loaded
// whole at start and looked up when a destination is typed and when the
// order header is made from raw data. Input must never crash; every station
// of the file is found by its code and its name.

#include "FuzzWorld.h"

#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    const QStringList lines = kvx::TextCodec::SplitLines(kvx::TextCodec::Decode(kvxfuzz::Bytes(data, size)));
    TVLStation station;
    TVLMain controller(station);
    controller.SetStationCodes(lines);
    for (const QString& line : lines) {
        const QString code = line.section(u';', 0, 0);
        const QString name = line.section(u';', 1, 1);
        controller.StationNameOfCode(code);
        controller.StationCodeOfName(name);
    }
    controller.StationNameOfCode(QStringLiteral("LUM"));
    controller.StationCodeOfName(QString());
    return 0;
}

// EPS car pictures of the graphic library: any bytes as a picture file,
// read as the poster's post-processor reads it: its lines, the size from its
// first "%%BoundingBox:" line, and the picture put onto a poster page.
// Input must never crash; a bounding box that is no number is refused with
// the conversion error that the poster job reports.

#include "FuzzWorld.h"

#include "platform/Exception.h"
#include "platform/TextCodec.h"
#include "poster/VLEPS.h"
#include "poster/VLPrinterToolBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    const QStringList eps = kvx::TextCodec::SplitLines(kvx::TextCodec::Decode(kvxfuzz::Bytes(data, size)));
    double width = -1, height = -1;
    try {
        TVLEPS::getBoundingBox(eps, width, height);
    } catch (const kvx::Exception&) {
        return 0;
    }
    if (width == -1 || height == -1 || width == 0 || height == 0)
        return 0;
    // The post-processor lives as long as the run, as the main window's does.
    static VLPrinterToolBox* printers = new VLPrinterToolBox;
    static TVLEPS* post = new TVLEPS(*printers);
    post->PosterWidth = 1065;
    QString ps = QStringLiteral("%!PS\r\n") + TVLEPS::PageMarker(1) + QStringLiteral("\r\n");
    post->insertWaggonGraphic(ps, 1, kvx::TextCodec::JoinLines(eps), 40, 12, 0.5 / width, 0.25 / height);
    if (!ps.contains(QStringLiteral("VALDERN EPS IMPORT ENDE")))
        kvxfuzz::Fail("a picture with a usable bounding box is put onto the page");
    return 0;
}

// Transfer file reader: any bytes as a transfer file mailed from another
// station. Input must never crash; a file that is read must survive the
// round trip: saved, read and saved again it gives the same file, so that
// read, save and read again give the same document. The document read is
// drawn into track pages as after "Transferdaten öffnen".

#include "FuzzWorld.h"

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "showcases/VLClassVitrineData.h"
#include "transfer/VLXML_Data.h"

namespace {

bool Read(const QString& file) {
    bool read = false;
    TVLXML_Data data(read, file, kvxfuzz::ProgramFolder(), nullptr);
    return read;
}

QByteArray Save(const QString& file) {
    bool written = false;
    TVLXML_Data data(written, file, kvxfuzz::ProgramFolder(), TVLDataToGrid::Instance()->Tracks.get());
    if (!written || !data.Save())
        kvxfuzz::Fail("a document that was read can be saved", file);
    return kvxfuzz::ReadFile(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    static kvx::PageControl* pages = new kvx::PageControl;
    const QString folder = kvxfuzz::ProgramFolder() + QStringLiteral("Transferdaten/");
    const QString input = kvxfuzz::WriteFile(folder + QStringLiteral("eingang.xml"), kvxfuzz::Bytes(data, size));
    TVLMain* controller = TVLMain::Instance();
    TVLDataToGrid* renderer = TVLDataToGrid::Instance();
    controller->ClearPages(pages);
    if (Read(input)) {
        const QByteArray first = Save(folder + QStringLiteral("erste.xml"));
        if (!Read(folder + QStringLiteral("erste.xml")))
            kvxfuzz::Fail("a saved transfer file can be read again", QString::fromLatin1(first));
        const QByteArray second = Save(folder + QStringLiteral("zweite.xml"));
        if (first != second)
            kvxfuzz::Fail("read, save, read and save give the same file",
                          QStringLiteral("first:\n%1\nsecond:\n%2")
                              .arg(QString::fromLatin1(first), QString::fromLatin1(second)));
        renderer->BuildPages(pages, 2);
        controller->ClearPages(pages);
    }
    renderer->NewTrackList();
    renderer->OrderHeader.reset();
    return 0;
}

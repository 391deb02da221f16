// Transfer file reader: any bytes as a transfer file mailed from another
// station. Input must never crash; a file that is read must survive the
// round trip: saved, read and saved again it gives the same file, so that
// read, save and read again give the same document. The document read is
// drawn into track pages as after "Transferdaten öffnen".

#include "FuzzWorld.h"

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/PageControl.h"
#include "transfer/VLXML_Data.h"

namespace {

// The station and its controller live as long as the run, as the main
// window's do; each read and save goes through a data module of its own.
TVLStation& Station() {
    static TVLStation* station = new TVLStation;
    return *station;
}

TVLMain& Controller() {
    static TVLMain* controller = new TVLMain(Station());
    return *controller;
}

bool Read(const QString& file) {
    bool read = false;
    TVLXML_Data data(read, file, kvxfuzz::ProgramFolder(), Station(), TVLXML_Data::Read);
    return read;
}

QByteArray Save(const QString& file) {
    bool written = false;
    TVLXML_Data data(written, file, kvxfuzz::ProgramFolder(), Station(), TVLXML_Data::Write);
    if (!written || !data.Save())
        kvxfuzz::Fail("a document that was read can be saved", file);
    return kvxfuzz::ReadFile(file);
}

// The first save may differ from the second only in values that reading or
// writing settles on purpose, once: a time is padded to two-digit hours and
// minutes ("7.5" reads as "07.05", ".05" as "0.05" and then "00.05"); a
// showcase's position line that the showcase rules refuse (the black colour
// and the width 0 of a showcase whose values could not be read) reads as red
// and 2, with a warning; an empty station name, occasion, material or
// language is written as its default ("Bahnhofsname", ...), which then also
// goes into the header lines of the tracks. Every other value, and every
// element, must come back as it was.
bool OnlyNormalised(const QByteArray& first, const QByteArray& second) {
    static const QList<QByteArray> settled = {
        "Time",          "PositionLineColor", "PositionLineWidth", "StationName",
        "OrderOccasion", "Material",          "Language",          "Row1"};
    const auto elementOf = [](const QByteArray& line) {
        const QByteArray text = line.trimmed();
        if (!text.startsWith('<'))
            return QByteArray();
        qsizetype end = 1;
        while (end < text.size() && text[end] != '>' && text[end] != '/' && text[end] != ' ')
            ++end;
        return text.mid(1, end - 1);
    };
    const QList<QByteArray> a = first.split('\n'), b = second.split('\n');
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const QByteArray element = elementOf(a[i]);
        if (element.isEmpty() || element != elementOf(b[i]) || !settled.contains(element))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    static kvx::PageControl* pages = new kvx::PageControl;
    const QString folder = kvxfuzz::ProgramFolder() + QStringLiteral("Transferdaten/");
    const QString input =
        kvxfuzz::WriteFile(folder + QStringLiteral("eingang.xml"), kvxfuzz::Bytes(data, size));
    TVLMain* controller = &Controller();
    controller->ClearPages(pages);
    if (Read(input)) {
        const QByteArray first = Save(folder + QStringLiteral("erste.xml"));
        if (!Read(folder + QStringLiteral("erste.xml")))
            kvxfuzz::Fail("a saved transfer file can be read again", QString::fromLatin1(first));
        const QByteArray second = Save(folder + QStringLiteral("zweite.xml"));
        if (!OnlyNormalised(first, second))
            kvxfuzz::Fail("read, save, read and save give the same file",
                          QStringLiteral("first:\n%1\nsecond:\n%2")
                              .arg(QString::fromLatin1(first), QString::fromLatin1(second)));
        // From here on the file is the program's own: it reads back to the
        // same document, byte for byte.
        if (!Read(folder + QStringLiteral("zweite.xml")))
            kvxfuzz::Fail("a saved transfer file can be read again", QString::fromLatin1(second));
        const QByteArray third = Save(folder + QStringLiteral("dritte.xml"));
        if (third != second)
            kvxfuzz::Fail("a file the program wrote reads back to the same document",
                          QStringLiteral("second:\n%1\nthird:\n%2")
                              .arg(QString::fromLatin1(second), QString::fromLatin1(third)));
        controller->Renderer().BuildPages(pages, 2);
        controller->ClearPages(pages);
    }
    // Nothing of this input is kept for the next (see fuzz_rawimport.cpp).
    Station().NewTrackList();
    Station().OrderHeader.reset();
    Station().FreeVitrineList();
    return 0;
}

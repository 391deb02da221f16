// Graphic library archive: any bytes as the newest archive ("2.ZIP") in the
// published library folder at a start that finds library version 1
// installed. Input must never crash, and:
// - nothing is written outside the library folders below TMP (an entry
//   "../x", "/x" or "C:\x" never lands anywhere else);
// - the installed library is either the one the program had, untouched, or
//   a complete library (state 1) of a higher version: never half of one;
// - it stays within the limits of what an archive may unpack. The harness
//   sets them far below the program's own (500 entries, 16 MB), so that an
//   input that gets past them costs milliseconds, not minutes; its seeds
//   hold archives beyond both (and a bzip2 bomb of 1 GB beyond the program's
//   own limits too).
// The showcase tables of whatever library is installed afterwards are read,
// and the train count of every print size in them is computed.

#include "FuzzWorld.h"

#include <QDir>
#include <QDirIterator>

#include <utility>

#include "document/VLClassVitrineData.h"
#include "platform/IniFile.h"
#include "platform/ZipArchive.h"
#include "poster/VLEPS.h"
#include "poster/VLPrinterToolBox.h"
#include "poster/VLUpdater.h"

namespace {

const QByteArray kOldCertificate = "[IDENT]\r\nversion=1\r\nstate=1\r\ncreated=alt\r\n";

// The library version 1 as installed before the start.
void InstallOldLibrary() {
    const QString installed = TVLEPS::getTempPath();
    QDir(installed).removeRecursively();
    kvxfuzz::WriteFile(installed + QStringLiteral("Certificate.INI"), kOldCertificate);
    kvxfuzz::WriteFile(installed + QStringLiteral("Global/VODGlobal.ini"),
                       "[SUPPORT]\r\nmail=alt@example.org\r\n");
    kvxfuzz::WriteFile(installed + QStringLiteral("Vitrines/Vitrines.INI"), "[VITRINES]\r\nA=1\r\n");
}

kvx::ZipArchive::Limits HarnessLimits() {
    kvx::ZipArchive::Limits limits = kvx::ZipArchive::DefaultLimits();
    limits.entries = 500;
    limits.totalSize = 16 << 20;
    return limits;
}

// Files and bytes below the folder.
std::pair<qint64, qint64> Size(const QString& folder) {
    qint64 entries = 0;
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++entries;
        bytes += it.fileInfo().isFile() ? it.fileInfo().size() : 0;
    }
    return {entries, bytes};
}

// Everything below the world but the library folders, which the update may change.
QStringList Outside() {
    QStringList outside;
    for (const QString& entry : kvxfuzz::Listing(kvxfuzz::WorldFolder())) {
        if (entry.startsWith(QLatin1String("tmp/VOD_TMP")) ||
            entry.startsWith(QLatin1String("tmp/VOD_UNZIP")))
            continue;
        // The error log of the run, beside the program.
        if (entry.startsWith(QLatin1String("program/ERROR_")))
            continue;
        outside.append(entry);
    }
    return outside;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool limited = [] {
        kvx::ZipArchive::SetDefaultLimits(HarnessLimits());
        return true;
    }();
    Q_UNUSED(limited);
    kvxfuzz::NextInput();
    const QString published = kvxfuzz::ProgramFolder() + QStringLiteral("Library/");
    QDir(published).removeRecursively();
    kvxfuzz::WriteFile(published + QStringLiteral("2.ZIP"), kvxfuzz::Bytes(data, size));
    InstallOldLibrary();
    const QString installed = TVLEPS::getTempPath();
    const QStringList oldLibrary = kvxfuzz::Listing(installed);
    const QStringList outsideBefore = Outside();

    {
        // The post-processor lives as long as the run, as the main window's does.
        static VLPrinterToolBox* printers = new VLPrinterToolBox;
        static TVLEPS* eps = new TVLEPS(*printers);
        VLUpdater updater(*eps, nullptr, published);
    }

    const QStringList outsideAfter = Outside();
    if (outsideAfter != outsideBefore)
        kvxfuzz::Fail("nothing is written outside the library folders",
                      QStringLiteral("before:\n%1\nafter:\n%2")
                          .arg(outsideBefore.join(u'\n'), outsideAfter.join(u'\n')));
    const QByteArray certificate = kvxfuzz::ReadFile(installed + QStringLiteral("Certificate.INI"));
    if (certificate == kOldCertificate) {
        if (kvxfuzz::Listing(installed) != oldLibrary)
            kvxfuzz::Fail("a library that was not replaced stays as it was",
                          kvxfuzz::Listing(installed).join(u'\n'));
    } else {
        const kvx::IniFile ini(installed + QStringLiteral("Certificate.INI"));
        bool number = false;
        const int version =
            ini.ReadString(QStringLiteral("IDENT"), QStringLiteral("version")).trimmed().toInt(&number);
        if (!number || version <= 1 ||
            ini.ReadInteger(QStringLiteral("IDENT"), QStringLiteral("state"), -1) != 1)
            kvxfuzz::Fail("only a complete library of a higher version replaces the installed one",
                          QString::fromLatin1(certificate));
    }
    const auto [entries, bytes] = Size(installed);
    if (entries > HarnessLimits().entries || bytes > HarnessLimits().totalSize)
        kvxfuzz::Fail("the installed library stays within the limits of an archive",
                      QStringLiteral("%1 entries, %2 bytes").arg(entries).arg(bytes));
    const QStringList unpacking = kvxfuzz::Listing(TVLEPS::getUnzipPath());
    if (!unpacking.isEmpty())
        kvxfuzz::Fail("the unpack folders are removed after the update", unpacking.join(u'\n'));

    // The showcase tables of the library now installed, and the train
    // counts the showcase editor shows for each print size in them.
    VLClassVitrineData vitrine(QStringLiteral("Gleis 1"));
    const QStringList widths = vitrine.GetDimensionsOfPrintWidth();
    for (const QString& width : widths) {
        const QStringList heights = vitrine.GetDimensionsOfPrintHeight(width);
        for (const QString& height : heights)
            vitrine.GetMaxPrintTrainCountFromHightAndWidth(height.toInt(), width.toInt());
    }
    VLClassVitrineData::getWidth1065Table();
    return 0;
}

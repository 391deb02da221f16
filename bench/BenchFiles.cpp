/*
 * Makes benchmark input of a wanted size and reads the kernel's memory figures for this process.
 * The sized files start from a small probe: its bytes per train give the train count for the real
 * data. Transfer files pass through TVLXML_Data both ways, while raw data comes from
 * RawDataGenerator as bytes in memory.
 */
#include "BenchFiles.h"

#include <QFile>
#include <QFileInfo>

#include "common/LargeStation.h"
#include "common/RawDataGenerator.h"
#include "document/VLStation.h"
#include "platform/Environment.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"
#include "transfer/VLXML_Data.h"

namespace kvxbench {

void StageProgramFolder(const QString& folder) {
    kvx::Environment::SetProgramFolder(folder);
    kvx::Environment::SetTempFolder(folder);
    // The name is appended as it stands, so the folder must end with a slash. An ini file already
    // there is kept.
    if (!QFileInfo::exists(folder + QStringLiteral("Lumetra.ini"))) {
        kvx::TextFile::WriteBytes(
            folder + QStringLiteral("Lumetra.ini"),
            kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini")));
    }
    VLConfigurationData::Instance();
}

bool SaveTransferFile(TVLStation& station, const QString& path) {
    bool ok = false;
    TVLXML_Data data(ok, path, QFileInfo(path).absolutePath() + QStringLiteral("/"), station,
                     TVLXML_Data::Write);
    // Save runs only when the constructor has set ok.
    return ok && data.Save();
}

bool OpenTransferFile(TVLStation& station, const QString& path) {
    bool ok = false;
    TVLXML_Data data(ok, path, QFileInfo(path).absolutePath() + QStringLiteral("/"), station,
                     TVLXML_Data::Read);
    return ok;
}

bool WriteLargeStationFile(const QString& path, qint64 bytes) {
    constexpr int kTracks = 20;
    constexpr int kProbeTrains = 10;
    TVLStation station;
    // A small station first gives the bytes of a train.
    kvxtest::BuildLargeStation(station, kTracks, kProbeTrains);
    if (!SaveTransferFile(station, path))
        return false;
    const double perTrain = double(QFileInfo(path).size()) / (kTracks * kProbeTrains);
    // If the 200 probe trains take 200,000 bytes, a train counts 1,000, and 10,000,000 bytes give
    // 500 trains on each of the 20 tracks. A tiny target still gets one.
    const int trainsPerTrack = qMax(1, int(double(bytes) / perTrain / kTracks + 0.5));
    kvxtest::BuildLargeStation(station, kTracks, trainsPerTrack);
    return SaveTransferFile(station, path);
}

QByteArray RawDataOfSize(qint64 bytes) {
    using kvxtest::RawDataGenerator;
    // The trains differ in length; sixty of them give the average.
    constexpr int kProbe = 60;
    const qint64 header = RawDataGenerator::FileBytes(RawDataGenerator::Lines(0)).size();
    const double perTrain =
        double(RawDataGenerator::FileBytes(RawDataGenerator::Lines(kProbe)).size() - header) / kProbe;
    // The fixed header is taken off both sizes so that it does not inflate the average; the cast
    // rounds down.
    const int trains = qMax(1, int(double(bytes - header) / perTrain));
    return RawDataGenerator::FileBytes(RawDataGenerator::Lines(trains));
}

QByteArray RawDataWithLongLine(qint64 lineBytes) {
    using kvxtest::RawDataGenerator;
    QStringList lines = RawDataGenerator::Lines(3);
    // A train block whose cars all stand on its second line.
    QStringList block = RawDataGenerator::TrainBlock(3);
    const QString car = QStringLiteral(";'2.Kl17'");
    QString line = block[1];
    line.reserve(lineBytes + 64);
    // Each car adds nine characters, so the line passes lineBytes by eight at most.
    while (line.size() < lineBytes)
        line += car;
    block[1] = line;
    lines += block;
    lines += RawDataGenerator::TrainBlock(4);
    return RawDataGenerator::FileBytes(lines);
}

qint64 StatusBytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmRSS:  1234 kB" yields 1234, times 1024. The key needs its colon.
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

bool ResetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace kvxbench

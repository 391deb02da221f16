#pragma once

#include <QByteArray>
#include <QString>

class TVLStation;

// The large files the benchmarks and the bounds measurement read, made by
// the program's own writers from the shared generators, and what the kernel
// says of this process's memory.
namespace kvxbench {

// Makes the folder the program folder (and temp folder) with the staged
// sample settings in it.
void StageProgramFolder(const QString& folder);

// Saves the station's document into a transfer file through the program's
// writer.
bool SaveTransferFile(TVLStation& station, const QString& path);
// Reads a transfer file through the program's reader into the station,
// whose document it replaces.
bool OpenTransferFile(TVLStation& station, const QString& path);

// A transfer file of the large station (20 tracks of trains of ten items)
// with so many trains per track that it comes to about `bytes`. The
// program folder must be staged. False when it could not be saved.
bool WriteLargeStationFile(const QString& path, qint64 bytes);

// Raw data of about `bytes` in the stations' layout: short lines, one block
// per train.
QByteArray RawDataOfSize(qint64 bytes);
// Raw data of a few trains and one more whose formation stands on a single
// line of about `lineBytes`.
QByteArray RawDataWithLongLine(qint64 lineBytes);

// A figure of /proc/self/status ("VmRSS:", "VmHWM:") in bytes; 0 when
// unknown.
qint64 StatusBytes(const char* key);
// Forgets the peak resident set so far: from here on VmHWM is the peak of
// what follows. False where the kernel does not allow it.
bool ResetPeakRss();

} // namespace kvxbench

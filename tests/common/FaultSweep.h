#pragma once

#include <QString>

#include <functional>
#include <vector>

// Sweeps of the file layer's fault seam (platform/FileFaults.h): a write
// path is run once to count its steps on the disk, then once for each step
// with that step failing, and each run is checked.
namespace kvxtest {

// An error the disk gives, with the German reason the program names for it.
struct DiskError {
    int code;
    const char* name;
    QString reason;
};
// Full disk, input/output error, no permission, quota used up.
const std::vector<DiskError>& DiskErrors();

// One failing step of a sweep.
struct Fault {
    long step; // from 1
    DiskError error;
    bool persistent; // every step after it fails as well
};

// Whether the boxes tell of the fault: its reason, or for a step that
// removes, what could not be removed (the reason for a missing right to
// remove differs from the one for a missing right to write).
bool Told(const QStringList& boxes, const Fault& fault, const QString& struckStep);

// The steps of a run: `run` once with the seam counting.
long CountSteps(const std::function<void()>& run);

// Every step of a run of `count` steps, each with the next error in turn;
// a long run is sampled: the first and last steps always, in between every
// k-th, about `limit` in all. With `persistent`, each fault also persists.
std::vector<Fault> Faults(long count, long limit = 80, bool persistent = false);

// For each fault: arrange (when given), run with the seam armed (turned off
// after it), then check inside a SCOPED_TRACE that names the fault; check
// hears which step failed ("Sync /path", empty when the run had fewer).
void Sweep(const std::vector<Fault>& faults, const std::function<void(const Fault&)>& arrange,
           const std::function<void()>& run,
           const std::function<void(const Fault&, const QString& struckStep)>& check);

} // namespace kvxtest

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kvx {

// The kinds of change the program makes on the disk, and reading a file
// (which changes nothing: it is never counted, and fails only by FailOn).
enum class FileStep { Open, Write, Sync, Rename, Remove, MakeFolder, Read };

// The seam through which tests make the disk fail. Every change the program
// makes on the disk goes through one of the calls of DiskCalls.h (open for
// writing, write, flush, rename, remove, make a folder), and each of them
// asks here first whether it is to fail. Off, as the program runs, that
// costs the load of one flag.
//
// A test counts the steps of a write path once, then runs it again with the
// n-th step failing: the steps before it happen, that one fails as the
// system would fail it (nothing done, errno set to the chosen error), and
// the steps after it happen again (a disk that had a moment's trouble) or,
// persistent, fail as well (a disk that stays full).
class FileFaults {
public:
    // From now on counts the steps and fails none.
    static void Count();
    // From now on the n-th step (1: the next one) fails with the error.
    static void FailAt(long step, int error, bool persistent = false);
    // From now on the first step of that kind on exactly that path fails
    // with the error (a rename names its target); the others happen. With
    // after, that many steps of the kind on the path happen first (a read
    // that fails in the middle of a file).
    static void FailOn(FileStep step, const QString& path, int error, long after = 0);
    // Neither counts nor fails any more.
    static void Off();

    // Steps counted since Count or FailAt.
    static long Steps();
    // Whether the step armed by FailAt has come (and failed).
    static bool Struck();
    // The step that failed first ("Write /path/to/file"), empty before.
    static QString StruckStep();
    // The steps counted since Count, in order ("MakeFolder /tmp/x/VOD_TMP"),
    // so that a test can find the one to fail. Empty after FailAt.
    static QStringList CountedSteps();

    // Asked by every call of DiskCalls before it changes anything: true,
    // with errno set to the chosen error, when this step is to fail. The
    // path (or what the step works on) only names the step for a test.
    static bool Fails(FileStep step, QStringView path = {});
};

// Arms the seam for one scope (tests): Count or FailAt when made, Off when
// it goes.
class FileFaultScope {
public:
    FileFaultScope() { FileFaults::Count(); }
    FileFaultScope(long step, int error, bool persistent = false) {
        FileFaults::FailAt(step, error, persistent);
    }
    FileFaultScope(FileStep step, const QString& path, int error, long after = 0) {
        FileFaults::FailOn(step, path, error, after);
    }
    ~FileFaultScope() { FileFaults::Off(); }
    FileFaultScope(const FileFaultScope&) = delete;
    FileFaultScope& operator=(const FileFaultScope&) = delete;
};

} // namespace kvx

/*
 * Decides for each disk step whether it should fail on purpose, and keeps a record of the steps
 * for tests. Arm sets one of three plans: only count and list the steps, fail the step with a
 * given number, or fail a step of one kind on one path. The code that touches the disk asks Fails
 * before it acts; on true, errno already holds the armed error and the real call is left out. The
 * record outlives Off and is cleared by the next arming.
 */
#include "platform/FileFaults.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace kvx {

namespace {

// What the seam is armed with. The flag is read on every step; the rest
// only while it is on.
struct Armed {
    std::atomic<bool> on{false};
    std::atomic<long> steps{0};
    long failAt = 0; // 0: count only
    // With a path: the first step of that kind on it fails instead.
    FileStep failOnStep = FileStep::Open;
    // When not empty, it selects the plan by path, and failAt plays no part.
    QString failOnPath;
    int error = 0;
    // Steps of that kind on that path still to happen before one fails.
    std::atomic<long> before{0};
    bool persistent = false;
    std::atomic<bool> struck{false};
    std::mutex mutex; // guards struckStep and counted
    QString struckStep;
    QStringList counted;
};

Armed& State() {
    static Armed armed;
    return armed;
}

QString StepName(FileStep step) {
    switch (step) {
    case FileStep::Open:
        return QStringLiteral("Open");
    case FileStep::Write:
        return QStringLiteral("Write");
    case FileStep::Sync:
        return QStringLiteral("Sync");
    case FileStep::Rename:
        return QStringLiteral("Rename");
    case FileStep::Remove:
        return QStringLiteral("Remove");
    case FileStep::MakeFolder:
        return QStringLiteral("MakeFolder");
    case FileStep::Read:
        return QStringLiteral("Read");
    }
    return {};
}

void Arm(long failAt, int error, bool persistent, FileStep failOnStep = FileStep::Open,
         const QString& failOnPath = {}, long before = 0) {
    Armed& state = State();
    // Off while the plan changes and on again as the last act. The plain fields are read without
    // the lock, so arm only while no other thread is taking steps.
    state.on.store(false);
    state.steps.store(0);
    state.failAt = failAt;
    state.failOnStep = failOnStep;
    state.failOnPath = failOnPath;
    state.error = error;
    state.before.store(before);
    state.persistent = persistent;
    state.struck.store(false);
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.struckStep.clear();
        state.counted.clear();
    }
    state.on.store(true);
}

} // namespace

void FileFaults::Count() {
    Arm(0, 0, false);
}

void FileFaults::FailAt(long step, int error, bool persistent) {
    Arm(step, error, persistent);
}

// With after = 2, the first two matching steps pass and the third fails; later ones pass again.
void FileFaults::FailOn(FileStep step, const QString& path, int error, long after) {
    Arm(0, error, false, step, path, after);
}

void FileFaults::Off() {
    State().on.store(false);
}

long FileFaults::Steps() {
    return State().steps.load();
}

bool FileFaults::Struck() {
    return State().struck.load();
}

QStringList FileFaults::CountedSteps() {
    Armed& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.counted;
}

QString FileFaults::StruckStep() {
    Armed& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.struckStep;
}

bool FileFaults::Fails(FileStep step, QStringView path) {
    Armed& state = State();
    if (!state.on.load(std::memory_order_relaxed))
        return false;
    // A read changes nothing: the sweeps of the steps that change the disk
    // never see one.
    if (step == FileStep::Read && (state.failOnStep != step || state.failOnPath.isEmpty()))
        return false;
    // The first step has the number 1. A read gets this far only when armed by path, and it leaves
    // the count alone.
    const long n = step == FileStep::Read ? state.steps.load() : ++state.steps;
    if (!state.failOnPath.isEmpty()) {
        // The order matters: before goes down only for a step that matches in kind and path, and
        // exchange lets just one step strike. Paths are compared as plain text, so a write asked
        // for as "fd 7" must be armed by that text.
        if (step != state.failOnStep || path != state.failOnPath || state.before-- > 0 ||
            state.struck.exchange(true))
            return false;
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.struckStep = StepName(step) + u' ' + path.toString();
        errno = state.error;
        return true;
    }
    if (state.failAt <= 0) {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.counted.append(StepName(step) + u' ' + path.toString());
        return false;
    }
    // With failAt = 3, step 3 alone fails; if persistent, steps 3, 4, 5 and so on fail as well.
    if (n < state.failAt || (n > state.failAt && !state.persistent))
        return false;
    // Under a persistent fault, only the first step that failed is recorded.
    if (!state.struck.exchange(true)) {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.struckStep = StepName(step) + u' ' + path.toString();
    }
    // Set last, as the lock and the text built above could change errno.
    errno = state.error;
    return true;
}

} // namespace kvx

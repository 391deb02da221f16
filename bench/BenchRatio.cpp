#include "BenchRatio.h"

#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace kvxbench {

namespace {

int g_runs = 9;
bool g_cpuTime = false;
bool g_coldHeap = false;
bool g_coldCaches = false;

struct SummaryLine {
    QString what;
    QString floorName;
    double goal = 0;
    double program = 0;
    double floor = 0;
    QString unit;
    double floorAlone = 0;
};

std::vector<SummaryLine>& Summary() {
    static std::vector<SummaryLine> lines;
    return lines;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString Figure(double value, const QString& unit) {
    if (unit == QLatin1String("s"))
        return value >= 1      ? QStringLiteral("%1 s").arg(value, 0, 'f', 2)
               : value >= 1e-3 ? QStringLiteral("%1 ms").arg(value * 1e3, 0, 'f', 2)
                               : QStringLiteral("%1 µs").arg(value * 1e6, 0, 'f', 1);
    if (unit == QLatin1String("B"))
        return QStringLiteral("%1 MB").arg(value / (1024.0 * 1024.0), 0, 'f', 1);
    return QString::number(value) + u' ' + unit;
}

} // namespace

int Runs() {
    return g_runs;
}

void SetRuns(int runs) {
    g_runs = std::max(1, runs);
}

void SetCpuTime(bool cpuTime) {
    g_cpuTime = cpuTime;
}

void SetColdHeap(bool coldHeap) {
    g_coldHeap = coldHeap;
}

void SetColdCaches(bool coldCaches) {
    g_coldCaches = coldCaches;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double SecondsOf(const std::function<void()>& step) {
    if (g_cpuTime) {
        const double start = ThreadCpuSeconds();
        step();
        return ThreadCpuSeconds() - start;
    }
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e9;
}

void KeepFreedMemory() {
    // Without this, glibc hands the top of the heap back to the system when
    // a large block is freed (the import's document, the floor's buffers)
    // and the next run faults every page in again: the kernel's page work
    // then goes to whichever side runs next. 32 MB is the most glibc takes.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// glibc sorts the small blocks freed since the last large request into its
// bins only at the next large request: after a whole document is freed, the
// next side's first large buffer would pay for sorting tens of thousands of
// them. A large request here, untimed, has that done before either side runs.
void SettleHeap() {
    void* volatile block = std::malloc(1 << 20);
    std::free(block);
}

// With --korvanex_cold_caches every timed run starts with caches that hold
// nothing of either side. Writing a buffer larger than the processor's
// caches pushes out everything else.
void EmptyCaches() {
    static std::vector<char> buffer(size_t(64) << 20);
    static char round = 0;
    ++round;
    for (size_t at = 0; at < buffer.size(); at += 64)
        buffer[at] = round;
    benchmark::DoNotOptimize(buffer.data());
}

Ratio MeasureRatio(benchmark::State& state, const QString& what, const QString& floorName, double goal,
                   const Step& program, const Step& floor) {
    Ratio ratio;
    // With --korvanex_cold_heap each run starts from a heap that has given
    // its free memory back to the system, as in a process just started:
    // both sides then pay alike for every page they take, whatever the
    // other side freed before.
    const auto once = [](const Step& step, bool timed) {
        if (step.prepare)
            step.prepare();
        if (g_coldHeap)
            malloc_trim(0);
        if (g_coldCaches)
            EmptyCaches();
        double seconds = 0;
        if (timed)
            seconds = SecondsOf(step.run);
        else
            step.run();
        if (step.cleanUp)
            step.cleanUp();
        SettleHeap();
        return seconds;
    };
    // Each timed run follows an untimed run of the same side: it finds the
    // caches, the heap and the pools as that side leaves them, as in a loop
    // of its own, whatever the other side did before. (With cold caches,
    // each finds them empty instead.)
    const auto run = [&once](const Step& step) {
        if (!g_coldCaches)
            once(step, false);
        return once(step, true);
    };
    for (auto _ : state) {
        // First runs fill caches and pools; they are not counted.
        once(program, false);
        once(floor, false);
        std::vector<double> programTimes;
        std::vector<double> floorTimes;
        for (int round = 0; round < Runs(); ++round) {
            if (round % 2 == 0) {
                programTimes.push_back(run(program));
                floorTimes.push_back(run(floor));
            } else {
                floorTimes.push_back(run(floor));
                programTimes.push_back(run(program));
            }
        }
        // The floor alone: what it takes when nothing else runs between its
        // runs.
        std::vector<double> aloneTimes;
        for (int round = 0; round < Runs(); ++round)
            aloneTimes.push_back(run(floor));
        ratio.program = Median(programTimes);
        ratio.floor = Median(floorTimes);
        ratio.floorAlone = Median(aloneTimes);
        state.SetIterationTime(ratio.program);
    }
    state.counters["floor_ms"] = ratio.floor * 1e3;
    state.counters["floor_alone_ms"] = ratio.floorAlone * 1e3;
    state.counters["ratio"] = ratio.Value();
    state.counters["goal"] = goal;
    state.SetLabel(
        QStringLiteral("%1 %2× %3").arg(what).arg(ratio.Value(), 0, 'f', 2).arg(floorName).toStdString());
    RecordRatio(what, floorName, goal, ratio.program, ratio.floor, QStringLiteral("s"), ratio.floorAlone);
    return ratio;
}

void RecordRatio(const QString& what, const QString& floorName, double goal, double programValue,
                 double floorValue, const QString& unit, double floorAlone) {
    Summary().push_back({what, floorName, goal, programValue, floorValue, unit, floorAlone});
}

void PrintSummary() {
    if (Summary().empty())
        return;
    std::printf("\nRatios (medians of %d alternating runs of %s%s; memory: peak RSS above the start;\n"
                "the floor also timed alone, %d runs back to back):\n",
                Runs(), g_cpuTime ? "the thread's CPU time" : "wall-clock time",
                g_coldHeap && g_coldCaches ? ", each on a cold heap with empty caches"
                : g_coldHeap               ? ", each on a cold heap"
                : g_coldCaches             ? ", each with empty caches"
                                           : "",
                Runs());
    for (const SummaryLine& line : Summary()) {
        const double ratio = line.floor > 0 ? line.program / line.floor : 0;
        const QString head =
            QStringLiteral("%1 %2× %3").arg(line.what).arg(ratio, 0, 'f', 2).arg(line.floorName);
        // A goal of 0: a part of another step, measured to show its share.
        const QString goal = line.goal <= 0
                                 ? QStringLiteral("no goal of its own")
                                 : QStringLiteral("goal ≤ %1×%2")
                                       .arg(line.goal)
                                       .arg(ratio <= line.goal ? QString() : QStringLiteral(" MISSED"));
        QString detail = QStringLiteral("%1   %2 vs %3")
                             .arg(goal, Figure(line.program, line.unit), Figure(line.floor, line.unit));
        if (line.floorAlone > 0)
            detail += QStringLiteral(" (floor alone %1)").arg(Figure(line.floorAlone, line.unit));
        std::printf("  %s %s\n", head.leftJustified(50).toUtf8().constData(), detail.toUtf8().constData());
    }
    std::fflush(stdout);
}

} // namespace kvxbench

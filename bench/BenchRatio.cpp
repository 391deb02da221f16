#include "BenchRatio.h"

#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace kvxbench {

namespace {

int g_runs = 9;
bool g_cpuTime = false;
bool g_coldHeap = false;

struct SummaryLine {
    QString what;
    QString floorName;
    double goal = 0;
    double program = 0;
    double floor = 0;
    QString unit;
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
        return value >= 1 ? QStringLiteral("%1 s").arg(value, 0, 'f', 2)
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

Ratio MeasureRatio(benchmark::State& state, const QString& what, const QString& floorName, double goal,
                   const std::function<void()>& program, const std::function<void()>& floor,
                   const std::function<void()>& beforeProgram) {
    Ratio ratio;
    // With --korvanex_cold_heap each run starts from a heap that has given
    // its free memory back to the system, as in a process just started:
    // both sides then pay alike for every page they take, whatever the
    // other side freed before.
    const auto runProgram = [&] {
        if (beforeProgram)
            beforeProgram();
        if (g_coldHeap)
            malloc_trim(0);
        return SecondsOf(program);
    };
    const auto runFloor = [&] {
        if (g_coldHeap)
            malloc_trim(0);
        return SecondsOf(floor);
    };
    for (auto _ : state) {
        // First runs fill caches and pools; they are not counted.
        runProgram();
        floor();
        std::vector<double> programTimes;
        std::vector<double> floorTimes;
        for (int round = 0; round < Runs(); ++round) {
            if (round % 2 == 0) {
                programTimes.push_back(runProgram());
                floorTimes.push_back(runFloor());
            } else {
                floorTimes.push_back(runFloor());
                programTimes.push_back(runProgram());
            }
        }
        ratio.program = Median(programTimes);
        ratio.floor = Median(floorTimes);
        state.SetIterationTime(ratio.program);
    }
    state.counters["floor_ms"] = ratio.floor * 1e3;
    state.counters["ratio"] = ratio.Value();
    state.counters["goal"] = goal;
    state.SetLabel(QStringLiteral("%1 %2× %3").arg(what).arg(ratio.Value(), 0, 'f', 2).arg(floorName).toStdString());
    RecordRatio(what, floorName, goal, ratio.program, ratio.floor, QStringLiteral("s"));
    return ratio;
}

void RecordRatio(const QString& what, const QString& floorName, double goal, double programValue,
                 double floorValue, const QString& unit) {
    Summary().push_back({what, floorName, goal, programValue, floorValue, unit});
}

void PrintSummary() {
    if (Summary().empty())
        return;
    std::printf("\nRatios (medians of %d alternating runs of %s%s; memory: peak RSS above the start):\n", Runs(),
                g_cpuTime ? "the thread's CPU time" : "wall-clock time", g_coldHeap ? ", each on a cold heap" : "");
    for (const SummaryLine& line : Summary()) {
        const double ratio = line.floor > 0 ? line.program / line.floor : 0;
        const QString head = QStringLiteral("%1 %2× %3").arg(line.what).arg(ratio, 0, 'f', 2).arg(line.floorName);
        const QString detail = QStringLiteral("goal ≤ %1×%2   %3 vs %4")
                                   .arg(line.goal)
                                   .arg(ratio <= line.goal ? QString() : QStringLiteral(" MISSED"))
                                   .arg(Figure(line.program, line.unit), Figure(line.floor, line.unit));
        std::printf("  %s %s\n", head.leftJustified(50).toUtf8().constData(), detail.toUtf8().constData());
    }
    std::fflush(stdout);
}

} // namespace kvxbench

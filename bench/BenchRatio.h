#pragma once

#include <benchmark/benchmark.h>

#include <QString>

#include <functional>

// Side-by-side measurements: a step of the program and its floor (what the
// step cannot be faster than: libxml2's own parse or write, reading and
// decoding the file, Ghostscript) run on the same input in the same process,
// alternating, so that a loaded machine slows both alike. What counts is
// the ratio of the two medians.
namespace kvxbench {

// Rounds of each side (the median is taken); --korvanex_runs=N, default 9.
int Runs();
void SetRuns(int runs);
// Times are wall-clock time, or with --korvanex_cpu_time the thread's CPU
// time (steadier on a loaded machine; waiting for the disk is left out).
void SetCpuTime(bool cpuTime);
// With --korvanex_cold_heap the heap gives its free memory back to the
// system before every run of either side (as in a process just started).
void SetColdHeap(bool coldHeap);

struct Ratio {
    double program = 0; // median seconds
    double floor = 0;
    double Value() const { return floor > 0 ? program / floor : 0; }
};

// Runs one warm-up of each side, then Runs() rounds of both, alternating
// which goes first. Reports the ratio as the benchmark's counters, the
// program's median as its time (use ->UseManualTime()->Iterations(1)), and
// remembers a summary line "what 1.42× floorName" for PrintSummary.
// beforeProgram (when given) runs untimed before every run of the program.
Ratio MeasureRatio(benchmark::State& state, const QString& what, const QString& floorName, double goal,
                   const std::function<void()>& program, const std::function<void()>& floor,
                   const std::function<void()>& beforeProgram = {});

// A figure measured otherwise (memory), for the summary.
void RecordRatio(const QString& what, const QString& floorName, double goal, double programValue,
                 double floorValue, const QString& unit);

// The summary of every ratio measured in this run, one line each, with its
// goal; printed after the benchmarks.
void PrintSummary();

// Seconds of one run of the step.
double SecondsOf(const std::function<void()>& step);

} // namespace kvxbench

namespace kvxbench {

// The measuring side of the peak-memory benchmark, in a process of its own:
// "open" or "parse" the transfer file, print how many bytes the resident
// set rose above what it was before. 0 on success.
int PeakRssChild(const QString& mode, const QString& file);

} // namespace kvxbench

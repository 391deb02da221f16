#pragma once

#include <benchmark/benchmark.h>

#include <QString>

#include <functional>

// Side-by-side measurements: a step of the program and its floor (the least
// work that gives the same result: reading and decoding the file, libxml2
// building the same tree or writing it, Ghostscript) run on the same input in
// the same process, alternating, so that a loaded machine slows both alike.
// What counts is the ratio of the two medians.
//
// Each side is timed free of the other's after-effects: what a run leaves
// behind is freed untimed (Step::cleanUp), the process keeps the memory it
// frees (see KeepFreedMemory), so that neither side pays for pages the other
// gave back to the system, and every timed run follows an untimed run of the
// same side, so that it finds the caches as that side leaves them. The floor
// is also timed alone, back to back, and printed beside the floor timed in
// the ratio: the two agree when the floor is really measured as itself.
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
// Without --korvanex_cold_caches each timed run follows an untimed run of
// the same side, so that it finds the processor's caches as that side leaves
// them; with it, each timed run finds them emptied instead (a step done once,
// as the user does it).
void SetColdCaches(bool coldCaches);
// Freed memory stays with the process instead of going back to the system
// after every large free: a run then finds the pages the run before it used,
// whichever side that was. Called once at the start of the benchmarks.
void KeepFreedMemory();

struct Ratio {
    double program = 0;    // median seconds
    double floor = 0;      // median seconds of the floor, alternating with the program
    double floorAlone = 0; // median seconds of the floor run back to back
    double Value() const { return floor > 0 ? program / floor : 0; }
};

// One side of a ratio: run is timed; prepare (before every run) and cleanUp
// (after every run, e.g. freeing what the run made) are not.
struct Step {
    std::function<void()> run;
    std::function<void()> prepare = {};
    std::function<void()> cleanUp = {};
};

// Runs one warm-up of each side, then Runs() rounds of both, alternating
// which goes first, then Runs() rounds of the floor alone. Reports the
// ratio as the benchmark's counters, the program's median as its time (use
// ->UseManualTime()->Iterations(1)), and remembers a summary line
// "what 1.42× floorName" for PrintSummary. A goal of 0 marks a part of
// another step, measured only to show its share.
Ratio MeasureRatio(benchmark::State& state, const QString& what, const QString& floorName, double goal,
                   const Step& program, const Step& floor);

// A figure measured otherwise (memory), for the summary.
void RecordRatio(const QString& what, const QString& floorName, double goal, double programValue,
                 double floorValue, const QString& unit, double floorAlone = 0);

// The summary of every ratio measured in this run, one line each, with its
// goal; printed after the benchmarks.
void PrintSummary();

// Seconds of one run of the step.
double SecondsOf(const std::function<void()>& step);

} // namespace kvxbench

namespace kvxbench {

// The measuring side of the peak-memory benchmarks, in a process of its own:
// "open" or "parse" the transfer file, or "import" the raw-data file with its
// pages; print how many bytes the resident set rose above what it was
// before. 0 on success.
int PeakRssChild(const QString& mode, const QString& file);

} // namespace kvxbench

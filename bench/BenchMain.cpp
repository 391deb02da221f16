#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

// Benchmarks run inside one QApplication (offscreen platform) like the tests,
// with a scripted Ui: no benchmark can ever wait for a click on a box.
//
// Options of our own, besides Google Benchmark's:
//   --korvanex_runs=N                 rounds of each side of a ratio (default 9)
//   --korvanex_cpu_time               time the thread's CPU time, not the wall clock
//   --korvanex_cold_heap              every run starts from a heap given back to the system
//   --korvanex_cold_caches            every timed run starts with the processor's caches emptied
//   --korvanex_peak_rss=MODE FILE     the peak-memory benchmark's measuring process
int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::vector<char*> arguments;
    const char* peakMode = nullptr;
    const char* peakFile = nullptr;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* kRuns = "--korvanex_runs=";
        constexpr const char* kPeak = "--korvanex_peak_rss=";
        if (std::strcmp(argv[i], "--korvanex_cpu_time") == 0) {
            kvxbench::SetCpuTime(true);
        } else if (std::strcmp(argv[i], "--korvanex_cold_heap") == 0) {
            kvxbench::SetColdHeap(true);
        } else if (std::strcmp(argv[i], "--korvanex_cold_caches") == 0) {
            kvxbench::SetColdCaches(true);
        } else if (std::strncmp(argv[i], kRuns, std::strlen(kRuns)) == 0) {
            kvxbench::SetRuns(std::atoi(argv[i] + std::strlen(kRuns)));
        } else if (std::strncmp(argv[i], kPeak, std::strlen(kPeak)) == 0 && i + 1 < argc) {
            peakMode = argv[i] + std::strlen(kPeak);
            peakFile = argv[++i];
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);

    QApplication app(count, arguments.data());
    kvx::ScriptedUi ui;
    kvx::setUi(&ui);
    if (peakMode != nullptr) {
        const int result =
            kvxbench::PeakRssChild(QString::fromLocal8Bit(peakMode), QString::fromLocal8Bit(peakFile));
        kvx::setUi(nullptr);
        return result;
    }
    // The peak-memory process above measures the heap as the program has it;
    // the timed benchmarks keep freed memory (see BenchRatio.h).
    kvxbench::KeepFreedMemory();
    ::benchmark::Initialize(&count, arguments.data());
    if (::benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    kvxbench::PrintSummary();
    kvx::setUi(nullptr);
    return 0;
}

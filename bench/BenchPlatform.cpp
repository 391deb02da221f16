#include <benchmark/benchmark.h>

#include "platform/Environment.h"

static void BM_ProgramVersion(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kvx::Environment::ProgramVersion());
}
BENCHMARK(BM_ProgramVersion);

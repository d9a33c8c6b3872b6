// The cost of sharing a pixel loop among threads, without the pixels: the 2300 columns of
// the start-up detector in steps of 50, as the ring image takes them.
#include <benchmark/benchmark.h>

#include "diffraction/steps.hpp"

namespace {

void BM_InStepsOverhead(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int steps = 0;
    velmor::diffraction::inSteps(
        2300, 50, threads, [&](int) { ++steps; },
        [](int first, int end) { benchmark::DoNotOptimize(first + end); });
    benchmark::DoNotOptimize(steps);
  }
}
BENCHMARK(BM_InStepsOverhead)
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

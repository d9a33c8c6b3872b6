// Number texts: every value a text image holds goes through these once.
#include <benchmark/benchmark.h>

#include "common/numbers.hpp"

namespace {

void BM_LeadingBlankText(benchmark::State& state) {
  float v = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor::leadingBlankText(v));
    v += 0.37f;
  }
}
BENCHMARK(BM_LeadingBlankText);

void BM_NumericValue(benchmark::State& state) {
  const char* texts[] = {" 1146.5", "345 mm", " .97354", "1.5E+07", "Text1"};
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(velmor::numericValue(texts[i++ % 5]));
}
BENCHMARK(BM_NumericValue);

}  // namespace

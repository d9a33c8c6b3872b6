// The orientation-distribution fit of a cubic crystal from five images at sample tilts 0°,
// 15°, 30°, 45° and 60°: five reflections, 360 azimuth bins each, kernels 5° apart (cube,
// Goss and a uniform part, Poisson counts, background observations beside each window).
// Timed: the whole fit, its design matrix alone, and the results (the Euler grid at 5°,
// the texture index, the components with their volume fractions).
#include <benchmark/benchmark.h>

#include "odf/components.hpp"
#include "odf/odffit.hpp"
#include "tests/odf/synthetic.hpp"

namespace {

using namespace velmor::odf;

const CellParameters copper{3.615, 3.615, 3.615, 90, 90, 90};

FitInput series(SampleSymmetry sample) {
  const RotationGroup crystal = crystalRotations(test::spaceGroup(225), copper);
  const KernelOdf truth =
      test::trueOdf(crystal, sampleRotations(sample), 10, {{0, 0, 0, 0.3}, {0, 45, 0, 0.25}});
  test::Series s;
  s.chiBins = 360;
  return test::syntheticInput(truth, copper, 225, sample,
                              {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}}, s);
}

void fitFiveTilts(benchmark::State& state) {
  const SampleSymmetry sample = SampleSymmetry(state.range(0));
  const FitInput input = series(sample);
  int iterations = 0;
  for (auto _ : state) {
    const OdfFit fit = fitOdf(input);
    iterations = fit.iterations;
    benchmark::DoNotOptimize(fit.chiSquare);
  }
  state.counters["iterations"] = iterations;
  state.counters["observations"] = double(input.observations.size());
}
BENCHMARK(fitFiveTilts)
    ->Arg(int(SampleSymmetry::triclinic))
    ->Arg(int(SampleSymmetry::orthorhombic))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void fitResults(benchmark::State& state) {
  const OdfFit fit = fitOdf(series(SampleSymmetry::triclinic));
  for (auto _ : state) {
    const EulerGrid grid = eulerGrid(fit.odf, radians(5));
    const std::vector<Component> found = findComponents(fit.odf, grid);
    benchmark::DoNotOptimize(textureIndex(grid));
    benchmark::DoNotOptimize(found.size());
  }
}
BENCHMARK(fitResults)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

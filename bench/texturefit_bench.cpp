// The texture fit on synthetic images of the workbench's start-up detector (2300 × 2300
// pixels of 0.15 mm, 123.8 mm away, tilted by 3° and 2°): platinum with one preferred pole
// or three, made by the model itself with counting noise, fitted from a start 5° off each
// pole with the widths doubled. The whole fit is timed, the cake's table included; and the
// model image the fit paints.
#include <benchmark/benchmark.h>

#include "tests/texturefit/fitfixture.hpp"
#include "texturefit/texturefit.hpp"

namespace {

using namespace velmor;
using texture::PreferredPole;

geometry::DetectorGeometry startUpDetector() {
  geometry::DetectorGeometry g;
  g.distance = 0.1238;
  g.pixel1 = g.pixel2 = 1.5e-4;
  g.poni1 = g.poni2 = 1150 * 1.5e-4;
  g.rot1 = 0.05;
  g.rot2 = -0.035;
  g.wavelength = 0.97354e-10;
  return g;
}

struct Setting {
  texturefit::FitCrystal crystal;
  geometry::DetectorGeometry geometry = startUpDetector();
  Image image;
  texturefit::FitOptions options;
};

// Counts up to about 2000 at the strongest pixel over a background of 20.
Setting made(const std::vector<PreferredPole>& truth, const std::vector<PreferredPole>& start) {
  Setting s;
  s.crystal = testsupport::fitPlatinum();
  s.crystal.crsz = 80;
  const Image clean =
      texturefit::modelImage(s.crystal, truth, 25, 1, 1, s.geometry, 2300, 2300, true);
  const Image scaled = testsupport::countsImage(clean, s.geometry, 2000, 20);
  s.image = testsupport::withCountingNoise(scaled, 11);
  for (const PreferredPole& p : start) s.options.poles.push_back({p, true, 20});
  s.options.rotationDeg = 28;
  return s;
}

const Setting& onePole() {
  static const Setting s = made({{1, 1, 1, 5, 1}}, {{1, 1, 0.82521f, 10, 1}});
  return s;
}

const Setting& threePoles() {
  static const Setting s =
      made({{1, 1, 1, 3, 1}, {1, 0, 0, 6, 0.5f}, {1, 1, 0, 10, 0.3f}},
           {{1, 1, 0.82521f, 6, 1}, {1, 0, 0.08749f, 12, 0.5f}, {1, 1, 0.12373f, 20, 0.3f}});
  return s;
}

void fit(benchmark::State& state, const Setting& s) {
  texturefit::FitResult result;
  for (auto _ : state)
    result = texturefit::fitTexture(s.image, {}, s.geometry, s.crystal, s.options);
  state.counters["iterations"] = result.iterations;
  state.counters["bins"] = double(result.bins);
  state.counters["chi2"] = result.reducedChiSquare;
  state.counters["rotation"] = result.rotationDeg;
  state.counters["width1"] = result.poles[0].width;
  state.counters["offset1"] = result.poles[0].offsetDeg;
}

void fitOnePole(benchmark::State& state) {
  fit(state, onePole());
}
BENCHMARK(fitOnePole)->Unit(benchmark::kMillisecond)->Iterations(3);

void fitThreePoles(benchmark::State& state) {
  fit(state, threePoles());
}
BENCHMARK(fitThreePoles)->Unit(benchmark::kMillisecond)->Iterations(3);

void modelImage(benchmark::State& state) {
  const Setting& s = onePole();
  for (auto _ : state)
    benchmark::DoNotOptimize(texturefit::modelImage(s.crystal, {{1, 1, 1, 5, 1}}, 25, 1, 1,
                                                    s.geometry, 2300, 2300, true));
}
BENCHMARK(modelImage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

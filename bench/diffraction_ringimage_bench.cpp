// The ring image of a powder profile at the start-up detector geometry: 2300 × 2300
// pixels, beam centre (1146.5, 1144.9), 6.6666665 pixels per mm, 123.8 mm away. The
// whole disc is computed ("UpHalf" off), as the peer's full image is.
#include <benchmark/benchmark.h>

#include <cmath>

#include "diffraction/controls/ringimage.hpp"
#include "diffraction/peak.hpp"
#include "diffraction_benchscreen.hpp"

namespace {

velmor::experiment::Experiment startUpGeometry() {
  velmor::experiment::Experiment rec;
  rec.detectorWidth = 2300;
  rec.detectorHeight = 2300;
  rec.beamX = 1146.5f;
  rec.beamY = 1144.9f;
  rec.pixelsPerMm = 6.6666665f;
  rec.detectorDistance = 123.8f;
  rec.wavelength = 0.97354f;
  return rec;
}

void BM_RingImage(benchmark::State& state) {
  const velmor::experiment::Experiment rec = startUpGeometry();
  const std::vector<float> grid = velmor::diffraction::makeTthgrid();
  std::vector<float> profile(grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i)
    profile[i] = static_cast<float>(1 + 100 * std::exp(-std::pow(std::fmod(grid[i], 7.0f) - 3, 2)));
  velmor::bench::BenchCaption status;
  velmor::bench::BenchStrip strip;
  for (auto _ : state) {
    auto image =
        velmor::diffraction::ringImage(rec, state.range(0) != 0, grid, profile, status, strip);
    benchmark::DoNotOptimize(image.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 2300 * 2300);
}
BENCHMARK(BM_RingImage)->Arg(0)->Arg(1)->ArgName("upHalf")->Unit(benchmark::kMillisecond);

}  // namespace

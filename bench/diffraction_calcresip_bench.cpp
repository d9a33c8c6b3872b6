// One repaint of the reciprocal-lattice view after calcresip, as the rotation cycle makes
// it 120 × 22 times: platinum (fcc, a = 3.9242 Å) turned off its axes, the default box of
// 343 reflections, the start-up detector geometry, Picgr and Picmodel at their opening
// sizes. Labels are not rasterised here (no fonts in the core). "recording" adds an open
// recording in Laue mode with an image loaded, the costliest case: every reflection that
// reaches the detector goes through strfact.
#include <benchmark/benchmark.h>

#include <cmath>

#include "common/numbers.hpp"
#include "crystal/geometry.hpp"
#include "diffraction/cellhandoff.hpp"
#include "diffraction/redresip.hpp"
#include "diffraction/resippaint.hpp"
#include "diffraction/spotrecording.hpp"
#include "platform/raster.hpp"
#include "tests/support/platinum.hpp"

namespace {

using namespace velmor;
using namespace velmor::diffraction;

class BenchArea : public platform::RasterCanvas {
 public:
  BenchArea(int width, int height) : RasterCanvas(width, height) {}
  void text(std::string_view) override {}
  double textWidth(std::string_view) const override { return 0; }
  double textHeight(std::string_view) const override { return 0; }
};

void BM_CalcresipRepaint(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  experiment::Experiment rec;
  rec.symdir = VELMOR_SOURCE_DIR "/data";
  rec.detectorRadius = 172.5f;
  rec.detectorDistance = 123.8f;
  rec.wavelength = 0.97354f;
  rec.pixelsPerMm = 2300 / 345.0f;
  rec.angstp = static_cast<float>(pi / 180.0);
  experiment::SharedSettings shared;
  shared.imagePresent = recording;

  Redresip w;
  CellHandoff handoff(w.cell, rec);
  const float a = 3.9242f;
  velmor::testsupport::handOverPlatinum(handoff, a);

  // The cell turned by 20° about Z, then 35° about X.
  Vec3 v[3] = {{a, 0, 0}, {0, a, 0}, {0, 0, a}};
  for (Vec3& vec : v) {
    crystal::rotZ(vec, 20 * pi / 180);
    crystal::rotX(vec, 35 * pi / 180);
  }
  ReciprocalLattice lattice;
  BenchArea picgr(446, 446), picmodel(160, 160);
  SpotList spots;
  for (auto _ : state) {
    w.cell.vol = setCellVectors(lattice, v[0], v[1], v[2]);
    datbegn(spots);
    RecordingSink sink(spots, w.cell, rec.wavelength, 1);
    paintResip({lattice, w.hkl, rec, shared, {.hkl = true, .laue = recording, .trace = true}},
               {picgr, picmodel, nullptr, recording ? &sink : nullptr});
    benchmark::DoNotOptimize(picgr.bits());
  }
  state.counters["spots"] = spots.nspot;
  state.SetItemsProcessed(state.iterations() * 343);
}
BENCHMARK(BM_CalcresipRepaint)->Arg(0)->Arg(1)->ArgName("recording")->Unit(benchmark::kMicrosecond);

}  // namespace

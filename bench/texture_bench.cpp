// The textured model as users wait for it: start-up geometry (2300 × 2300, "UpHalf"),
// the default platinum cell, the default box and one preferred pole (1 1 1) of width 3 at
// resolution 280. Times the pole, the profiles of all reflections, the pixel loop of each
// variant and the whole "All PF and XRD" run down to the written xrd3d.dat.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "bench/diffraction_benchscreen.hpp"
#include "diffraction/cellhandoff.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/peak.hpp"
#include "experiment/applyconfig.hpp"
#include "tests/support/platinum.hpp"
#include "textured/controls/textrpol.hpp"
#include "textured/texturedimage.hpp"
#include "textured/texturedreflections.hpp"

namespace {

using namespace velmor;

// The screen and the other windows, reduced to what the calculation touches.
struct QuietDialogs : platform::Dialogs {
  platform::Answer message(std::string_view, platform::Buttons) override {
    return platform::Answer::Ok;
  }
  std::optional<std::string> input(std::string_view, std::string_view) override { return {}; }
  void beep() override {}
};
struct QuietPicker : platform::PickerRequest {
  void showPicker(const std::string&) override {}
};
using QuietProfile = profile::IgnoredProfile;
struct QuietModel : imageview::ModelReceiver {
  void loadModel(const std::string&) override {}
  void showModel(Image, const std::string&) override {}
};

struct Workbench {
  std::filesystem::path folder;
  experiment::StartupState start;
  bench::BenchStrip progress, pictask, picprogr;
  QuietDialogs dialogs;
  bench::BenchCaption status;
  QuietPicker picker;
  QuietProfile cut1d;
  QuietModel model;
  texture::PoleFigureControls polefigr{start.rec, dialogs, picker, pictask};
  diffraction::Redresip w;
  textured::TexturedState t;

  Workbench()
      : folder(std::filesystem::temp_directory_path() /
               ("velmor-texture-bench-" + std::to_string(::getpid()))),
        start(experiment::startUp(folder.string())) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path data = std::filesystem::path(VELMOR_SOURCE_DIR) / "data";
    for (const char* name : {"f_d_atm.dat", "mass_atm.dat", "g221.sym"})
      std::filesystem::copy_file(data / name, folder / name,
                                 std::filesystem::copy_options::overwrite_existing);
    // The default crystal: platinum, expanded to its four atoms.
    diffraction::CellHandoff to(w.cell, start.rec);
    testsupport::handOverPlatinum(to);
    testsupport::handOverPlatinumCell(polefigr);
    polefigr.addpole();
  }
  ~Workbench() { std::filesystem::remove_all(folder); }

  platform::Screen screen() { return {dialogs, status, progress, picker}; }
  diffraction::RedresipLinks links() { return {start.rec, start.shared, cut1d, model, picprogr}; }
};

Workbench& workbench() {
  static Workbench b;
  return b;
}

void BM_Addpole(benchmark::State& state) {
  Workbench& b = workbench();
  for (auto _ : state) {
    b.polefigr.model.grid = texture::emptyGrid(280);
    b.polefigr.addpole();
  }
}
BENCHMARK(BM_Addpole)->Unit(benchmark::kMillisecond);

// Reflections, pole table and peak widths as a run prepares them.
struct Prepared {
  diffraction::ReflectionList ref;
  textured::PoleTable table;
  std::vector<float> tthgrid = diffraction::makeTthgrid(), refprof, w2;

  explicit Prepared(Workbench& b) {
    diffraction::celmetr(b.w.cell, b.start.rec.symdir);
    ref = textured::texturedReflections(b.w.cell, b.start.rec.wavelength, b.w.hkl.box);
    table = textured::PoleTable(b.polefigr.model.grid.nbin, int(ref.nscan()));
    b.polefigr.model.numhkl(float(ref.nscan()));
    for (std::size_t n = 0; n < ref.nscan(); ++n)
      b.polefigr.model.polhkl(ref.refh[n], ref.refk[n], ref.refl[n], float(n + 1));
    b.polefigr.calcpol(table);
    refprof.assign(ref.nscan() * tthgrid.size(), 1.0f);
    for (std::size_t n = 0; n < ref.nscan(); ++n) {
      w2.push_back(
          diffraction::peakWidth2(ref.reftth[n], b.start.rec.wavelength, b.w.bri, b.w.crsz));
      diffraction::addPeak(std::span(refprof).subspan(n * tthgrid.size(), tthgrid.size()), tthgrid,
                           ref.reftth[n], ref.refint[n], w2[n]);
    }
  }
};

void BM_CalcpolAllReflections(benchmark::State& state) {
  Workbench& b = workbench();
  Prepared p(b);
  for (auto _ : state) b.polefigr.calcpol(p.table);
  state.counters["reflections"] = double(p.ref.nscan());
}
BENCHMARK(BM_CalcpolAllReflections)->Unit(benchmark::kMillisecond);

void pixelLoop(benchmark::State& state, bool grid) {
  Workbench& b = workbench();
  Prepared p(b);
  textured::PeakSource peaks;
  peaks.grid = grid;
  peaks.tthgrid = p.tthgrid;
  peaks.refprof = p.refprof;
  peaks.w2 = p.w2;
  for (auto _ : state)
    benchmark::DoNotOptimize(textured::texturedImage(b.start.rec, b.start.shared.upHalf, p.ref,
                                                     p.table, 0, peaks, {}, int(state.range(0))));
}
void BM_PixelLoopGrid(benchmark::State& state) {
  pixelLoop(state, true);
}
void BM_PixelLoopExact(benchmark::State& state) {
  pixelLoop(state, false);
}
BENCHMARK(BM_PixelLoopGrid)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelLoopExact)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_AllPfAndXrdExpress(benchmark::State& state) {
  Workbench& b = workbench();
  for (auto _ : state)
    textured::textrpol(b.w, b.t, b.polefigr, b.links(), b.screen(), int(state.range(0)));
}
BENCHMARK(BM_AllPfAndXrdExpress)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The pole-figure window on the offscreen platform at the initial resolution 280: drawing
// the inverse pole figure (about 39,000 map strokes and 78,000 surface lines, shown on
// its three areas) of an empty grid and of a cubic (1 1 1) texture, and the whole
// "Pref Pole" event around it. The drawing should stay under 0.3 s, where a button
// stops feeling immediate.
#include <QLineEdit>
#include <QPushButton>

#include "bench/gui/guibenchmain.hpp"
#include "platform/scripted/scripted.hpp"
#include "tests/support/platinum.hpp"
#include "texture/gui/polefigurewindow.hpp"
#include "texture/ipfdrawing.hpp"

using namespace velmor;

namespace {

constexpr float platinum = 3.9231f;

// The window, shown, with a cubic cell taken in from the data folder of the sources.
struct Workbench {
  Workbench() {
    window.show();
    testsupport::handOverPlatinumCell(window, platinum);
  }

  static experiment::Experiment& record(experiment::Experiment& rec) {
    rec.symdir = VELMOR_SOURCE_DIR "/data";
    return rec;
  }
  platform::CanvasWidget* area(const char* name) {
    return window.findChild<platform::CanvasWidget*>(QString::fromLatin1(name));
  }
  void click(const char* button) {
    window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }

  // drawipf onto the window's areas, each shown afterwards as the buttons do.
  void drawAndShow() {
    platform::CanvasWidget *pic3d = area("Pic3d"), *picPole = area("PicPole"),
                           *pictask = area("pictask");
    texture::drawipf(window.model().grid, pic3d->canvas(), picPole->canvas(), pictask->canvas());
    for (auto* a : {pic3d, picPole, pictask}) a->canvas().refresh();
  }

  experiment::Experiment rec;
  experiment::SharedSettings shared;
  platform::ScriptedScreen screen;
  texture::PoleFigureWindow window{record(rec), shared, screen.screen()};
};

Workbench& workbench() {
  return bench::sharedWorkbench<Workbench>();
}

// The picture after "Restart IPF": every cell 0, every stroke yellow.
void BM_DrawipfEmptyGrid(benchmark::State& state) {
  Workbench& bench = workbench();
  bench.click("cmdresl");
  for (auto _ : state) bench.drawAndShow();
}
BENCHMARK(BM_DrawipfEmptyGrid)->Unit(benchmark::kMillisecond);

// The picture after "Pref Pole" (1 1 1): eight blue spots and the surface raised there.
void BM_DrawipfPreferredPole(benchmark::State& state) {
  Workbench& bench = workbench();
  bench.click("cmdresl");
  bench.click("cmdsympic");
  if (!bench.screen.dialogs.shown.empty()) state.SkipWithError("no preferred pole was added");
  for (auto _ : state) bench.drawAndShow();
}
BENCHMARK(BM_DrawipfPreferredPole)->Unit(benchmark::kMillisecond);

// The whole button: a fresh grid, the Gaussians of the equivalent poles, the drawing.
void BM_RestartAndPrefPole(benchmark::State& state) {
  Workbench& bench = workbench();
  for (auto _ : state) {
    bench.click("cmdresl");
    bench.click("cmdsympic");
  }
}
BENCHMARK(BM_RestartAndPrefPole)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return velmor::bench::runGuiBenchmarks<Workbench>(argc, argv);
}

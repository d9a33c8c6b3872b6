// The image windows at full detector size (2300 x 2300) on the offscreen platform: a
// pointer move with a cut mode on (cut, path on the image, replot of the profile window)
// and a zoom step (both windows laid out again and painted). Each should stay far below
// the 30 ms at which a pointer stops feeling instant.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <cmath>
#include <utility>

#include "bench/gui/guibenchmain.hpp"
#include "imageview/gui/hybridwindow.hpp"
#include "imageview/gui/modelwindow.hpp"
#include "platform/scripted/scripted.hpp"
#include "profile/gui/cut1dwindow.hpp"

using namespace velmor;

namespace {

// Both windows with a textured-looking 2300 x 2300 image, and the profile window, each
// in a sub-window of one area as in the workbench.
struct Workbench {
  Workbench() {
    rec.pixelsPerMm = 6.6666665f, rec.detectorDistance = 123.8f, rec.wavelength = 0.97354f;
    Image image(2300, 2300);
    for (int y = 1; y <= 2300; ++y)
      for (int x = 1; x <= 2300; ++x) {
        const double r = std::hypot(x - rec.beamX, y - rec.beamY);
        image.at(x, y) = static_cast<float>(100 + 900 * std::pow(std::cos(r / 40), 8));
      }
    bench.setModelImage(image);
    bench.setMeasuredImage(std::move(image));
    area.resize(1600, 1000);
    QMdiSubWindow* h = area.addSubWindow(&hybrid);
    QMdiSubWindow* m = area.addSubWindow(&model);
    QMdiSubWindow* c = area.addSubWindow(&cut1d);
    hybrid.setPartner(&model);
    model.setPartner(&hybrid);
    area.show();
    h->setGeometry(0, 0, 800, 800);
    m->setGeometry(800, 0, 780, 800);
    c->setGeometry(0, 800, 600, 200);
    hybrid.unzoom();
  }
  ~Workbench() {
    for (QMdiSubWindow* sub : area.subWindowList()) sub->setWidget(nullptr);
  }

  imageview::ImageLinks links() {
    return {benchSignals, screen.screen(), cut1d, [this](float a) { cut1d.arrays().angmax = a; }};
  }

  // A pointer move over the Hybrid image at image pixel (x, y), no button held.
  void move(double x, double y) {
    platform::CanvasWidget* image = hybrid.image();
    const QPointF local(image->canvas().toPixelX(x), image->canvas().toPixelY(y));
    QMouseEvent event(QEvent::MouseMove, local, image->mapToGlobal(local), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(image, &event);
  }

  workbench::Workbench bench{"/data"};
  workbench::WorkbenchSignals benchSignals{bench};
  experiment::Experiment& rec = bench.record();
  platform::ScriptedScreen screen;
  QMdiArea area;
  profile::Cut1dWindow cut1d;
  imageview::HybridWindow hybrid{links()};
  imageview::ModelWindow model{links()};
};

Workbench& workbench() {
  return bench::sharedWorkbench<Workbench>();
}

// The pointer moves around the centre at about 1000 pixels with a cut following it.
void pointerMoveWithCut(benchmark::State& state, const char* mode) {
  Workbench& bench = workbench();
  bench.hybrid.unzoom();
  bench.hybrid.findChild<QPushButton*>(QString::fromLatin1(mode))->click();
  int step = 0;
  for (auto _ : state) {
    const double a = 0.01 * (step++ % 300);
    bench.move(bench.rec.beamX + 1000 * std::sin(a), bench.rec.beamY + 1000 * std::cos(a));
  }
  bench.hybrid.core().radcut = bench.hybrid.core().arccut = false;
}

void BM_PointerMoveRadialCut(benchmark::State& state) {
  pointerMoveWithCut(state, "cmdradcut");
}
BENCHMARK(BM_PointerMoveRadialCut)->Unit(benchmark::kMillisecond);

void BM_PointerMoveArcCut(benchmark::State& state) {
  pointerMoveWithCut(state, "cmdarccut");
}
BENCHMARK(BM_PointerMoveArcCut)->Unit(benchmark::kMillisecond);

// "Zoom Prev" between the whole image and a quarter of it: both windows laid out and
// painted.
void BM_ZoomStep(benchmark::State& state) {
  Workbench& bench = workbench();
  bench.hybrid.unzoom();
  imageview::zoomto(bench.rec, 400, 500, 1500, 1300);
  bench.hybrid.relayout();
  bench.model.dualzoom();
  for (auto _ : state) bench.hybrid.zoomPrev();
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return velmor::bench::runGuiBenchmarks<Workbench>(argc, argv);
}

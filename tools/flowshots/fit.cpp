// velmor_fitshots OUTDIR: the workbench with a 300 × 300 detector, platinum committed and
// the preferred pole (1 1 1) added, a measured image the model paints for other poles (a
// tilted, wider (1 1 1) and a weaker (1 0 0) the start lacks, the figure turned by 10°) over
// a background with Poisson-like noise, then "Fit to Experiment" and "Apply"; the residual
// shows the pole left out. Saves the PF &
// IPF window with the fit's table, the Cake window with the residual, and Hybrid beside
// Model after Apply into OUTDIR. Run on a virtual display as tools/screenshots.sh does.
#include <QProcess>
#include <cmath>
#include <cstdio>
#include <random>

#include "tests/support/workbench.hpp"
#include "texturefit/texturefit.hpp"

using namespace flows;

namespace {

void settle() {
  for (int k = 0; k < 5; ++k) QApplication::processEvents();
}

void save(QWidget* widget, const QString& path) {
  settle();
  QTest::qWait(200);
  if (!widget->grab().save(path)) qFatal("cannot write %s", qPrintable(path));
  std::printf("picture %s\n", qPrintable(path));
}

constexpr int side = 300;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmor_fitshots OUTDIR\n");
    return 2;
  }
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(out);
  const WorkFolder folder;
  Workbench wb;
  auto& window = wb.window;
  QWidget* config = window.configWindow();
  type(config, "xmaxtxt", QString::number(side));
  type(config, "ymaxtxt", QString::number(side));
  type(config, "txtxc", QString::number(side / 2));
  type(config, "txtyc", QString::number(side / 2));
  press(config, "cmdapply");

  // The start: the preferred pole (1 1 1) at the fields' width and height.
  preparePreferredPole(window);
  QWidget* pole = window.polefigr();

  velmor::workbench::Workbench& bench = window.bench();
  const velmor::diffraction::Redresip& w = bench.diffraction();
  const velmor::texturefit::FitCrystal crystal{w.cell, window.polefigr()->model(), w.hkl.box, w.bri,
                                               w.crsz, bench.record().symdir};
  velmor::Image image =
      velmor::texturefit::modelImage(crystal, {{1.08f, 1, 0.93f, 5, 1}, {1, 0, 0, 6, 0.7f}}, 10,
                                     5e-4, 1, bench.geometry(), side, side, true);
  std::mt19937 random(7);
  for (float& p : image.pixels()) {
    const double mean = p + 20;
    p = float(std::max(0.0, mean + std::sqrt(mean) * std::normal_distribution<>()(random)));
  }
  bench.setMeasuredImage(std::move(image));
  waitForJobs(pole);  // the Hybrid window paints it as a job

  {
    // A refusal or an error of the fit is printed, not waited on.
    Answers answers;
    answers.then(QMessageBox::Ok);
    press(pole, "cmdfit");
    waitForJobs(pole);
    settle();
    if (const auto& fit = window.polefigr()->fit())
      std::printf("fit: cost %g from %g, %d iterations, %s\n", fit->cost, fit->startCost,
                  fit->iterations, fit->converged ? "converged" : "not converged");
    for (const QString& asked : answers.asked()) std::printf("message: %s\n", qPrintable(asked));
  }
  QMdiSubWindow* poleSub = window.child("polefigr");
  poleSub->showNormal();
  poleSub->move(0, 0);
  poleSub->raise();
  save(poleSub, out + QStringLiteral("/fit-polefigure.png"));
  QMdiSubWindow* cakeSub = window.child("cake");
  cakeSub->showNormal();
  cakeSub->raise();
  save(cakeSub, out + QStringLiteral("/fit-residual.png"));

  press(pole, "cmdfitapply");
  waitForJobs(pole);
  for (const char* name : {"polefigr", "cake"}) window.child(name)->showMinimized();
  const QRect area = window.mdiArea()->viewport()->rect();
  const int half = area.width() / 2;
  window.child("Hibrid")->showNormal();
  window.child("model")->showNormal();
  window.child("Hibrid")->setGeometry(0, 0, half, area.height() * 3 / 4);
  window.child("model")->setGeometry(half, 0, half, area.height() * 3 / 4);
  press(window.hybrid(), "cmdunzoom");
  save(window.mdiArea(), out + QStringLiteral("/fit-applied.png"));
  poleSub->showNormal();
  poleSub->raise();
  save(poleSub, out + QStringLiteral("/fit-polefigure-applied.png"));

  if (QApplication::platformName() == QLatin1String("xcb")) {
    QTest::qWait(300);
    const QString screen = out + QStringLiteral("/fit-screen.png");
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), screen}) == 0)
      std::printf("picture %s\n", qPrintable(screen));
  }
  return 0;
}

// velmor_uistall [SHOTDIR]: how long the UI thread stalls during "All PF and XRD". Starts the
// workbench at its start-up size in a copy of the data folder, commits the crystal, takes
// the preferred pole 1 1 1, then clicks "All PF and XRD" (express, full, express) while a 1 ms
// timer notes the longest gap between its ticks, and prints the time from the click to the
// painted model and that gap. With SHOTDIR, and on a display with ImageMagick's import, it
// saves the screen once the caption shows the pixel loop half done (the shot itself stalls).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <algorithm>
#include <cstdio>

#include "tests/support/workbench.hpp"

using namespace flows;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString shots = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const WorkFolder folder;
  velmor::shell::MainWindow window;
  window.startUp();
  for (int k = 0; k < 5; ++k) QApplication::processEvents();

  preparePreferredPole(window);
  QWidget* pole = window.polefigr();
  for (int k = 0; k < 5; ++k) QApplication::processEvents();

  QLineEdit* shownFile = window.model()->txtfil();
  const QString written = folder.filePath(QStringLiteral("xrd3d.dat"));
  for (bool express : {true, false, true}) {
    control<QCheckBox>(window.configWindow(), "presitchk")->setChecked(express);
    shownFile->clear();
    QEventLoop loop;
    QElapsedTimer clock, tick;
    qint64 longest = 0, last = 0;
    bool shot = shots.isEmpty() || QApplication::platformName() != QLatin1String("xcb");
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      last = tick.nsecsElapsed();
      longest = std::max(longest, last);
      if (!shot && window.windowTitle().startsWith(QStringLiteral("Calc-Paint  5"))) {
        shot = true;
        const QString path = shots + (express ? QStringLiteral("/job-express.png")
                                              : QStringLiteral("/job-full.png"));
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), path});
        std::printf("picture %s\n", qPrintable(path));
      }
      tick.start();
      if (shownFile->text() == written) loop.quit();
    });
    timer.start(1);
    clock.start();
    tick.start();
    control<QPushButton>(pole, "cmdxrd")->click();
    loop.exec();
    timer.stop();
    window.model()->repaint();
    const qint64 painted = clock.elapsed();
    waitForJobs(&window);  // xrd3d.dat is written after the picture shows
    std::printf(
        "All PF and XRD (%s) at %g x %g: click to painted model %lld ms, longest UI "
        "stall %.1f ms (the last, with the results kept and shown: %.1f ms)\n",
        express ? "Express Calc" : "full", double(window.record().detectorWidth),
        double(window.record().detectorHeight), painted, double(longest) / 1e6, double(last) / 1e6);
    std::fflush(stdout);
  }
  return 0;
}

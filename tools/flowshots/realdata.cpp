// velmor_realshots REALDIR OUTDIR: the workbench on the measured data of REALDIR (the CeO2
// Pilatus image, its PONI file, the Lambda NeXus frames), read where they lie at run time,
// driven through the first hour of a scientist's session: each step's window saved into
// OUTDIR with the texts the boxes said printed, for looking at them. The README's
// pictures of the real image (ceo2-rings.png, ceo2-cake.png) come from here. Run on a
// virtual display as tools/screenshots.sh does (its --real option).
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <cmath>
#include <cstdio>
#include <utility>

#include "cake/gui/cakewindow.hpp"
#include "shell/gui/pickerwindow.hpp"
#include "tests/support/workbench.hpp"

using namespace flows;

namespace {

QString out;

void settle() {
  for (int k = 0; k < 5; ++k) QApplication::processEvents();
}

void save(QWidget* widget, const char* name) {
  settle();
  QTest::qWait(150);
  const QString path = out + QLatin1Char('/') + QString::fromLatin1(name) + ".png";
  if (!widget->grab().save(path)) qFatal("cannot write %s", qPrintable(path));
  std::printf("picture %s\n", qPrintable(path));
}

void screen(const char* name) {
  if (QApplication::platformName() != QLatin1String("xcb")) return;
  QTest::qWait(400);  // the display catches up with the last repaints
  const QString path = out + QLatin1Char('/') + QString::fromLatin1(name) + ".png";
  if (QProcess::execute(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0)
    std::printf("picture %s\n", qPrintable(path));
}

void said(const Answers& answers) {
  for (const QString& text : answers.asked())
    std::printf("  box: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), " | ")));
}

void step(const char* text) {
  std::printf("\n== %s\n", text);
  std::fflush(stdout);
}

// Through the picker in a mode, as a user types the path and presses Ok.
void pick(velmor::shell::MainWindow& window, const char* item, const QString& path,
          bool rowsReversed = false) {
  window.findChild<QAction*>(QString::fromLatin1(item))->trigger();
  settle();
  if (rowsReversed) control<QCheckBox>(window.picker(), "chkrowsrev")->setChecked(true);
  control<QLineEdit>(window.picker(), "txtfile")->setText(path);
  press(window.picker(), "cmdok");
  waitForJobs(window.hybrid());
}

void place(velmor::shell::MainWindow& window, const char* name, double left, double top,
           double width, double height) {
  const QRect area = window.mdiArea()->viewport()->rect();
  QMdiSubWindow* sub = window.child(name);
  sub->showNormal();
  sub->setGeometry(int(area.width() * left), int(area.height() * top), int(area.width() * width),
                   int(area.height() * height));
  sub->raise();
  settle();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmor_realshots REALDIR OUTDIR\n");
    return 2;
  }
  const QDir real(QString::fromLocal8Bit(argv[1]));
  out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  QDir().mkpath(out);
  const QString tiff = real.filePath(QStringLiteral("CeO2_Pilatus1M.tif"));
  const QString poni = real.filePath(QStringLiteral("CeO2_Pilatus1M.poni"));
  const QString lambda = real.filePath(QStringLiteral("lambda_m1_frames.nxs"));
  for (const QString& f : {tiff, poni, lambda})
    if (!QFile::exists(f)) qFatal("%s is absent", qPrintable(f));

  const WorkFolder folder;
  velmor::shell::MainWindow window;
  window.startUp();
  settle();
  auto& hybrid = *window.hybrid();

  step("1. CeO2 TIFF, its PONI imported with rows reversed, the calibrant's rings");
  {
    Answers answers;
    answers.then(QMessageBox::Yes).then(QMessageBox::No);
    pick(window, "mnuopenimg", tiff);
    said(answers);
  }
  {
    Answers answers;
    answers.then(QMessageBox::Ok);
    pick(window, "mnuimportgeo", poni, true);
    said(answers);
  }
  save(window.child("cdmdiag"), "step1-picker");
  place(window, "Hibrid", 0, 0, 0.55, 1);
  control<QComboBox>(&hybrid, "cmbcolmap")->setCurrentIndex(1);
  control<QCheckBox>(&hybrid, "chklogauto")->setChecked(true);
  {
    Answers answers;
    answers.then(QMessageBox::Ok);
    control<QComboBox>(&hybrid, "cmbringsrc")->setCurrentIndex(1);
    control<QCheckBox>(&hybrid, "chkrings")->setChecked(true);
    settle();
    said(answers);
  }
  press(&hybrid, "cmdunzoom");
  save(window.child("Hibrid"), "ceo2-rings");
  // Closer: the rings against the measured ones near the beam.
  dragZoom(hybrid, 560, 470, 680, 590);
  save(window.child("Hibrid"), "step1-rings-zoomed");

  step("3. the cake, a ring's chi profile in Show Cut");
  window.findChild<QAction*>(QStringLiteral("mnucake"))->trigger();
  place(window, "cake", 0.3, 0, 0.7, 0.75);
  waitForJobs(window.cakeWindow());
  settle();
  save(window.child("cake"), "ceo2-cake");
  {
    // A click on the strongest ring of CeO2 at 0.4066 Å, near 2θ 7.45°; the cake's user
    // coordinates are its bins.
    auto* cake = window.cakeWindow();
    const std::vector<double>& bins = cake->cake()->twoThetaDeg;
    std::size_t t = 0;
    for (std::size_t k = 0; k < bins.size(); ++k)
      if (std::abs(bins[k] - 7.45) < std::abs(bins[t] - 7.45)) t = k;
    velmor::platform::CanvasWidget* picture = cake->picture();
    const QPointF at(picture->canvas().toPixelX(double(t) + 0.5),
                     picture->canvas().toPixelY(180.5));
    for (auto [type, held] : {std::pair{QEvent::MouseMove, Qt::MouseButtons(Qt::NoButton)},
                              std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}}) {
      QMouseEvent event(type, at, picture->mapToGlobal(at),
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(picture, &event);
    }
    save(window.child("cake"), "step3-cake-pointer");
  }
  place(window, "cut1d", 0.05, 0.45, 0.6, 0.5);
  save(window.child("cut1d"), "step3-chi-profile");

  step("5. Crystal's rings without a reflection list");
  {
    Answers answers;
    answers.then(QMessageBox::Ok);
    control<QComboBox>(&hybrid, "cmbringsrc")->setCurrentIndex(0);
    settle();
    said(answers);
  }

  step("9. the Calibration window: Pick Rings and Refine");
  window.findChild<QAction*>(QStringLiteral("mnucalib"))->trigger();
  settle();
  press(window.calibwin(), "cmdpick");
  press(window.calibwin(), "cmdrefine");
  screen("step9-calibration-screen");
  save(window.child("calibwin"), "step9-calibration");
  save(window.child("Hibrid"), "step9-hybrid-points");
  window.child("calibwin")->hide();
  settle();
  save(window.child("Hibrid"), "step9-hybrid-hidden");

  step("6. Cascade and Tile");
  window.findChild<QAction*>(QStringLiteral("mnuCascade"))->trigger();
  screen("step6-cascade");
  window.findChild<QAction*>(QStringLiteral("mnuTile"))->trigger();
  screen("step6-tile");

  step("2. the Lambda frames, then the 2300 x 2300 text image through Apply - Load ASC");
  {
    Answers answers;
    answers.then(QMessageBox::Yes).then(QMessageBox::No);
    pick(window, "mnuopenimg", lambda);
    said(answers);
  }
  place(window, "Hibrid", 0, 0, 0.55, 1);
  press(&hybrid, "cmdunzoom");
  save(window.child("Hibrid"), "step8-lambda-screen-resolution");
  {
    Answers answers;
    answers.then(QMessageBox::No);
    type(window.configWindow(), "filetxt",
         QStringLiteral(VELMOR_BINARY_DIR "/data/Platinum_2D_XRD.asc"));
    press(window.configWindow(), "cmdload");
    said(answers);
  }
  place(window, "configwin", 0.3, 0.3, 0.5, 0.3);
  window.child("configwin")->resize(velmor::shell::ConfigWindow::normalSize());
  waitForJobs(window.configWindow());
  press(window.configWindow(), "cmdreset");
  waitForJobs(window.configWindow());
  save(window.child("configwin"), "step2-reset");

  step("10. Lambda 0 applied, refused; the field shows the value in use");
  {
    Answers answers;
    answers.then(QMessageBox::Ok);
    waitForJobs(window.configWindow());
    type(window.configWindow(), "txtlambd", QStringLiteral("0"));
    press(window.configWindow(), "cmdapply");
    said(answers);
  }
  std::printf("  Lambda field after the refusal: %s\n",
              qPrintable(control<QLineEdit>(window.configWindow(), "txtlambd")->text()));

  step("4. Pref Pole 1 1 1, All PF and XRD, Pref Pole 1 0 0");
  preparePreferredPole(window);
  press(window.polefigr(), "cmdxrd");
  settle();
  for (const char* field : {"txtk", "txtl"}) type(window.polefigr(), field, QStringLiteral("0"));
  press(window.polefigr(), "cmdsympic");
  auto* poles = control<QComboBox>(window.polefigr(), "cmbpoles");
  for (int i = 0; i < poles->count(); ++i)
    std::printf("  pole: %s\n", qPrintable(poles->itemText(i)));
  place(window, "polefigr", 0.1, 0.05, 0.6, 0.8);
  window.child("polefigr")->resize(velmor::texture::PoleFigureWindow::normalSize());
  save(window.child("polefigr"), "step4-poles");
  return 0;
}

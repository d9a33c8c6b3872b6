// The Cake window in the whole workbench on the offscreen platform: opened from the menu,
// computed as a job and again when the image or the geometry change, cancelled, the
// pointer's χ profile and the 1D profile into Show Cut, and Show Cut's "Save…".
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>

#include "cake/gui/cakewindow.hpp"
#include "shell/gui/pickerwindow.hpp"
#include "tests/support/workbench.hpp"

using flows::control;
using velmor::cake::CakeWindow;

namespace {

CakeWindow* openCake(flows::Workbench& wb) {
  wb.window.menuBar()->findChild<QAction*>(QStringLiteral("mnucake"))->trigger();
  auto* cake = wb.window.cakeWindow();
  control<QSpinBox>(cake, "spncaketth")->setValue(200);
  control<QSpinBox>(cake, "spncakechi")->setValue(90);
  return cake;
}

void pointerAt(CakeWindow* cake, QEvent::Type type, double x, double y, Qt::MouseButtons held) {
  velmor::platform::CanvasWidget* pic = cake->picture();
  const QPointF local(pic->canvas().toPixelX(x), pic->canvas().toPixelY(y));
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, pic->mapToGlobal(local), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(pic, &event);
}

}  // namespace

class CakeWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void computedAgainWhenImageOrGeometryChange() {
    flows::Workbench wb;
    wb.loadImage(flows::writeSample(wb.folder));
    CakeWindow* cake = openCake(wb);
    QVERIFY(wb.window.child("cake")->isVisible());
    QCOMPARE(cake->windowTitle(), QStringLiteral("Cake"));
    flows::press(cake, "cmdcake");
    QVERIFY(cake->cake().has_value());
    QCOMPARE(cake->cake()->twoThetaDeg.size(), std::size_t(200));
    QCOMPARE(cake->cake()->chiDeg.size(), std::size_t(90));
    QCOMPARE(cake->tablesBuilt(), 1);
    // The rings show as many colours, the reflections' lines and labels among them.
    QVERIFY(flows::colours(cake->picture()).size() > 20);

    // A new image of the same size: computed again through the same table.
    const float before = cake->cake()->intensity[90 * 100];
    velmor::Image brighter = wb.window.bench().measuredImage();
    for (float& p : brighter.pixels()) p = 2 * p + 1;
    wb.window.bench().setMeasuredImage(std::move(brighter));
    QVERIFY(QTest::qWaitFor([&] { return cake->cake()->intensity[90 * 100] != before; }));
    flows::waitForJobs(cake);
    QCOMPARE(cake->tablesBuilt(), 1);

    // Another distance: a new table.
    flows::type(wb.window.configWindow(), "txtdistdet", QStringLiteral("100"));
    flows::press(wb.window.configWindow(), "cmdapply");
    QVERIFY(QTest::qWaitFor([&] { return cake->tablesBuilt() == 2; }));
    flows::waitForJobs(cake);

    // The model image chosen while there is none: said, nothing changed.
    flows::Answers answers;
    answers.then(QMessageBox::Ok);
    control<QComboBox>(cake, "cmbcakesource")->setCurrentIndex(1);
    QVERIFY(QTest::qWaitFor([&] { return !answers.asked().isEmpty(); }));
    QVERIFY(answers.asked().first().contains(QStringLiteral("no model image")));
    QCOMPARE(cake->cake()->twoThetaDeg.size(), std::size_t(200));
  }

  // A fit's residual opens the window on "Fit residual": 0 white, negative blue, positive
  // red; asked for before any fit, it is refused with a message.
  void fitResidualShownOnASignedScale() {
    flows::Workbench wb;
    CakeWindow* cake = wb.window.cakeWindow();
    auto* source = control<QComboBox>(cake, "cmbcakesource");
    QCOMPARE(source->itemText(2), QStringLiteral("Fit residual"));
    {
      flows::Answers answers;
      answers.then(QMessageBox::Ok);
      source->setCurrentIndex(2);
      QVERIFY(QTest::qWaitFor([&] { return !answers.asked().isEmpty(); }));
      QVERIFY(answers.asked().first().contains(QStringLiteral("no fit residual")));
      QVERIFY(!cake->cake());
      source->setCurrentIndex(0);
    }

    velmor::azimuthal::Cake residual;
    for (int t = 0; t < 40; ++t) residual.twoThetaDeg.push_back(20 + 0.1 * t);
    for (int c = 0; c < 36; ++c) residual.chiDeg.push_back(-175 + 10.0 * c);
    for (int c = 0; c < 36; ++c)
      for (int t = 0; t < 40; ++t) {
        residual.intensity.push_back(t < 10 ? -50.0f : t >= 30 ? 50.0f : 0.0f);
        residual.count.push_back(1);
      }
    wb.window.bench().setFitResidual(residual);
    QVERIFY(wb.window.child("cake")->isVisible());
    QCOMPARE(source->currentIndex(), 2);
    QVERIFY(cake->cake().has_value());
    QCOMPARE(cake->cake()->intensity, residual.intensity);
    const std::set<QRgb> shown = flows::colours(cake->picture());
    QVERIFY(shown.count(0xffffff) == 1);
    QVERIFY(shown.count(0xb2182b) == 1);  // red, +50
    QVERIFY(shown.count(0x2166ac) == 1);  // blue, −50
  }

  void cancelledLeavesNoCake() {
    flows::Workbench wb;
    wb.loadImage(flows::writeSample(wb.folder));
    CakeWindow* cake = openCake(wb);
    auto* run = control<QPushButton>(cake, "cmdcake");
    run->click();
    QVERIFY(wb.window.jobs()->busy());
    QVERIFY(!run->isEnabled());  // no second cake while one runs
    wb.window.jobs()->cancel();
    flows::waitForJobs(cake);
    QVERIFY(!cake->cake().has_value());
    QVERIFY(run->isEnabled());
  }

  void pointerZoomAndProfiles() {
    flows::Workbench wb;
    wb.loadImage(flows::writeSample(wb.folder));
    CakeWindow* cake = openCake(wb);
    flows::press(cake, "cmdcake");
    // The pointer: its 2θ and χ read out, the ring's profile beside the cake.
    pointerAt(cake, QEvent::MouseMove, 100.5, 45.5, Qt::NoButton);
    const QString readout = control<QLabel>(cake, "lablcakeread")->text();
    QVERIFY2(readout.startsWith(QStringLiteral("2θ = ")), qPrintable(readout));
    QVERIFY(flows::colours(cake->profilePicture()).size() > 1);
    // A click sends that profile to Show Cut.
    pointerAt(cake, QEvent::MouseButtonPress, 100.5, 45.5, Qt::LeftButton);
    pointerAt(cake, QEvent::MouseButtonRelease, 100.5, 45.5, Qt::NoButton);
    QCOMPARE(wb.window.cut1d()->imgpnt(), std::string("arc"));
    // A drag zooms to the band; "Zoom Prev" and "Un Zoom" come back.
    pointerAt(cake, QEvent::MouseMove, 20, 80, Qt::NoButton);
    pointerAt(cake, QEvent::MouseButtonPress, 20, 80, Qt::LeftButton);
    pointerAt(cake, QEvent::MouseMove, 20, 80, Qt::LeftButton);  // the band's anchor
    pointerAt(cake, QEvent::MouseMove, 50, 60, Qt::LeftButton);
    pointerAt(cake, QEvent::MouseMove, 80, 40, Qt::LeftButton);
    pointerAt(cake, QEvent::MouseButtonRelease, 80, 40, Qt::NoButton);
    const velmor::cake::Region zoomed = cake->view().shown;
    QVERIFY(std::abs(zoomed.xmin - 20) < 1 && std::abs(zoomed.xmax - 80) < 1);
    QVERIFY(std::abs(zoomed.ymin - 40) < 1 && std::abs(zoomed.ymax - 80) < 1);
    QCOMPARE(wb.window.cut1d()->imgpnt(), std::string("arc"));  // the drag sent nothing
    flows::press(cake, "cmdcakezoomprv");
    QCOMPARE(cake->view().shown, (velmor::cake::Region{0, 0, 200, 90}));
    flows::press(cake, "cmdcakezoomprv");
    QCOMPARE(cake->view().shown, zoomed);
    flows::press(cake, "cmdcakeunzoom");
    QCOMPARE(cake->view().shown, (velmor::cake::Region{0, 0, 200, 90}));
  }

  void showCutSavesWhatItShows() {
    flows::Workbench wb;
    wb.loadImage(flows::writeSample(wb.folder));
    CakeWindow* cake = openCake(wb);
    flows::press(cake, "cmdprofile1d");
    QCOMPARE(wb.window.cut1d()->imgpnt(), std::string("itr"));
    QVERIFY(cake->accurateProfile().has_value());
    QWidget* cut = wb.window.cut1d();
    // "Save…" chooses its file through the picker, which shows where it writes.
    const auto saveAs = [&](const QString& path) {
      control<QPushButton>(cut, "cmdsave")->click();
      QCOMPARE(wb.window.child("cdmdiag")->windowTitle(), QStringLiteral("Profile Save"));
      control<QLineEdit>(wb.window.picker(), "txtfile")->setText(path);
      control<QPushButton>(wb.window.picker(), "cmdok")->click();
    };
    const QString xye = wb.dataFile("profile.xye");
    saveAs(xye);
    QVERIFY(QFileInfo::exists(xye));
    QVERIFY(!flows::fileLines(xye).isEmpty());

    // Show Cut's integration of the Hybrid window has no σ: .xye is refused, naming the file.
    flows::press(wb.window.hybrid(), "cmdlineintg");
    const QString refused = wb.dataFile("cut.xye");
    flows::Answers answers;
    answers.then(QMessageBox::Ok);
    saveAs(refused);
    QVERIFY(QTest::qWaitFor([&] { return answers.asked().size() == 1; }));
    QVERIFY2(answers.asked()[0].contains(refused), qPrintable(answers.asked()[0]));
    QVERIFY(!QFileInfo::exists(refused));
  }
};

QTEST_MAIN(CakeWindowTest)
#include "cakewindow_test.moc"

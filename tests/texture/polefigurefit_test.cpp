// "Fit to Experiment" in the PF & IPF window on the offscreen platform: its controls, the
// refusals and the fit's errors as messages with nothing changed, a fit of a synthetic image
// made by the model itself (table, marks, residual), Apply, and a cancelled fit.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "diffraction/cellhandoff.hpp"
#include "platform/qt/jobrunner.hpp"
#include "platform/scripted/scripted.hpp"
#include "tests/diffraction/support.hpp"
#include "tests/support/platinum.hpp"
#include "texture/gui/polefigurewindow.hpp"
#include "texture/stereoprojection.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::texture {
namespace {

constexpr float platinum = 3.9231f;
constexpr int side = 300;  // pixels of the synthetic detector

// The window linked to a workbench as the main window links it: a 300 × 300 detector
// seeing platinum's first rings, platinum handed to the lattice and the figure, the
// preferred pole (1 1 1) at the fields' start values, and a runner of its jobs.
struct FitBench {
  diffraction::testing::DataFolder data;
  workbench::Workbench bench{data.path()};
  platform::ScriptedScreen screen;
  diffraction::testing::ProfileRecorder cut1d;
  diffraction::testing::ModelRecorder model;
  platform::ScriptedCanvas picprogr{100, 10};
  PoleFigureWindow window;
  platform::JobRunner jobs{&window};

  FitBench() : window(setUp(), bench.settings(), screen.screen()) {
    window.setJobs(&jobs);
    window.setTexturedModel(bench.diffraction(), bench.texturedState(),
                            {bench.record(), bench.settings(), cut1d, model, picprogr,
                             [this] { bench.reflectionsChanged(); }});
    window.setWorkbench(bench);
    diffraction::CellHandoff to(bench.diffraction().cell, bench.record());
    testsupport::handOverPlatinum(to, platinum);
    testsupport::handOverPlatinumCell(window, platinum);
    click("cmdsympic");
  }

  experiment::Experiment& setUp() {
    const std::filesystem::path tables = std::filesystem::path(VELMOR_SOURCE_DIR) / "data";
    for (const char* name : {"f_d_atm.dat", "mass_atm.dat", "g221.sym"})
      std::filesystem::copy_file(tables / name, data.file(name),
                                 std::filesystem::copy_options::overwrite_existing);
    experiment::Experiment& rec = bench.record();
    static_cast<experiment::Instrument&>(rec) = diffraction::testing::smallDetector(data.path());
    rec.symdir = data.path();
    rec.detectorWidth = rec.detectorHeight = side;
    rec.beamX = rec.beamY = side / 2 + 0.5f;
    rec.detectorRadius = side / 2;
    rec.pixelsPerMm = side / 120.0f;
    bench.settings().upHalf = false;
    return rec;
  }

  // The model's image of the given poles and rotation as the measured one.
  void measure(const std::vector<PreferredPole>& poles, double rotationDeg) {
    const diffraction::Redresip& w = bench.diffraction();
    const texturefit::FitCrystal crystal{w.cell, window.model(), w.hkl.box,
                                         w.bri,  w.crsz,         bench.record().symdir};
    bench.setMeasuredImage(texturefit::modelImage(crystal, poles, rotationDeg, 1000, 1,
                                                  bench.geometry(), side, side, true));
  }

  template <typename T>
  T* find(const char* name) const {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }
  void click(const char* button) const {
    QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
  }
  void waitForJob() const { QTRY_VERIFY_WITH_TIMEOUT(!jobs.busy(), 120000); }
};

}  // namespace

class PoleFigureFitTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAreLabelledAndWaitForTheirLinks();
  void refusalsAndFitErrorsChangeNothing();
  void fitOfTheModelsOwnImageThenApply();
  void cancelledFitChangesNothing();
};

void PoleFigureFitTest::controlsAreLabelledAndWaitForTheirLinks() {
  diffraction::testing::DataFolder data;
  experiment::SharedSettings shared;
  platform::ScriptedScreen screen;
  PoleFigureWindow alone(data.rec(), shared, screen.screen());
  for (const char* name : {"cmdfit", "cmdfitapply"})
    QVERIFY2(!alone.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(), name);

  FitBench b;
  QCOMPARE(b.find<QPushButton>("cmdfit")->text(), QStringLiteral("Fit to Experiment"));
  QCOMPARE(b.find<QPushButton>("cmdfitapply")->text(), QStringLiteral("Apply"));
  QVERIFY(b.find<QPushButton>("cmdfit")->isEnabled());
  QVERIFY(!b.find<QPushButton>("cmdfitapply")->isEnabled());  // until a fit ends
  const struct {
    const char* name;
    bool checked;
  } options[] = {{"chkfitdirection", true},
                 {"chkfitrotation", true},
                 {"chkfitbackground", true},
                 {"chkfitrobust", true},
                 {"chkfitsolidangle", true}};
  for (const auto& o : options) {
    auto* box = b.find<QCheckBox>(o.name);
    QCOMPARE(box->isChecked(), o.checked);
    QVERIFY2(!box->text().isEmpty(), o.name);
  }
  QCOMPARE(b.find<QLabel>("lblfitcone")->buddy(), b.find<QLineEdit>("txtfitcone"));
  QCOMPARE(b.find<QLineEdit>("txtfitcone")->text(), QStringLiteral("20"));
  QCOMPARE(b.find<QLabel>("lblfit")->buddy(), b.find<QTableWidget>("tblfit"));
  QCOMPARE(b.find<QTableWidget>("tblfit")->accessibleName(), QStringLiteral("Fit results"));
  QCOMPARE(b.find<QTableWidget>("tblfit")->rowCount(), 0);
  // The panel sits below the figures, inside the window.
  const QRect panel = b.find<QTableWidget>("tblfit")->geometry();
  QVERIFY(panel.top() >= b.find<QWidget>("Pic3d")->geometry().bottom());
  QVERIFY(panel.bottom() < PoleFigureWindow::normalSize().height());
}

// No image, Apply before a fit, and fits the core refuses:
// one message each, and the poles, the rotation, the table and the residual as they were.
void PoleFigureFitTest::refusalsAndFitErrorsChangeNothing() {
  FitBench b;
  const std::vector<float> grid = b.window.model().grid.ipfgrid;
  b.click("cmdfit");
  QVERIFY(!b.jobs.busy());
  QCOMPARE(b.screen.dialogs.shown.size(), 1u);
  QVERIFY(b.screen.dialogs.shown[0].text.find("no measured image") != std::string::npos);
  b.window.applyFit();
  QCOMPARE(b.screen.dialogs.shown.size(), 2u);

  // The core's errors: no reflection to fit, and a direction held to a cone too narrow
  // for where the image has it.
  b.measure({{1.08f, 1, 0.93f, 4, 1}}, 0);
  const diffraction::ScanBox box = b.bench.diffraction().hkl.box;
  b.bench.diffraction().hkl.box = {0, 0, 0, 0, 0, 0};
  b.click("cmdfit");
  b.waitForJob();
  QCOMPARE(b.screen.dialogs.shown.size(), 3u);
  QVERIFY(b.screen.dialogs.shown[2].text.find("reflection") != std::string::npos);
  b.bench.diffraction().hkl.box = box;
  b.find<QLineEdit>("txtfitcone")->setText(QStringLiteral("0.2"));
  b.click("cmdfit");
  b.waitForJob();
  QCOMPARE(b.screen.dialogs.shown.size(), 4u);
  QVERIFY2(b.screen.dialogs.shown[3].text.find("bound") != std::string::npos,
           b.screen.dialogs.shown[3].text.c_str());
  QVERIFY(!b.window.fit());
  QVERIFY(!b.bench.fitResidual());
  QCOMPARE(b.find<QTableWidget>("tblfit")->rowCount(), 0);
  QCOMPARE(b.window.model().poles.size(), 1u);
  QVERIFY(b.window.model().grid.ipfgrid == grid);
  QCOMPARE(b.find<QLineEdit>("txtfigrot")->text(), QStringLiteral("0.0"));
  QVERIFY(b.find<QPushButton>("cmdfit")->isEnabled());
}

// The image the model paints for a wider (1 1 1) pole turned by 8°, fitted from the pole
// added so far: the table, the marks and the residual come at the end; the pole set
// changes only with Apply, which then runs "All PF and XRD".
void PoleFigureFitTest::fitOfTheModelsOwnImageThenApply() {
  FitBench b;
  b.measure({{1, 1, 1, 5, 1}}, 8);
  const std::vector<float> grid = b.window.model().grid.ipfgrid;
  QSignalSpy done(&b.jobs, &platform::JobRunner::finished);
  b.click("cmdfit");
  QVERIFY(b.jobs.busy());
  for (const char* name : {"cmdfit", "cmdxrd", "cmdsympic", "cmdfitapply"})
    QVERIFY2(!b.find<QPushButton>(name)->isEnabled(), name);
  QVERIFY(!b.find<QCheckBox>("chkfitrobust")->isEnabled());
  b.waitForJob();
  QVERIFY2(b.screen.dialogs.shown.empty(),
           b.screen.dialogs.shown.empty() ? "" : b.screen.dialogs.shown[0].text.c_str());
  QVERIFY(b.window.fit());
  const texturefit::FitResult& fit = *b.window.fit();
  QVERIFY(fit.converged);
  QCOMPARE(fit.poles.size(), 1u);
  QVERIFY(std::abs(fit.poles[0].width - 5) < 0.5);
  // The iterations showed on the caption.
  bool shown = false;
  for (const std::string& caption : b.screen.status.history)
    shown = shown || caption.rfind("Fit ", 0) == 0;
  QVERIFY(shown);

  auto* table = b.find<QTableWidget>("tblfit");
  QCOMPARE(table->rowCount(), int(fit.names.size()) + 5);
  QCOMPARE(table->item(0, 0)->text(), QString::fromStdString(fit.names[0]));
  QVERIFY(!table->item(0, 2)->text().isEmpty());
  QCOMPARE(table->item(table->rowCount() - 1, 1)->text(), QStringLiteral("yes"));
  QVERIFY(b.bench.fitResidual());
  QCOMPARE(b.bench.fitResidual()->intensity.size(), fit.residual.intensity.size());
  // The fitted directions marked in red on the map.
  const platform::ImageCanvas& picPole = b.find<platform::CanvasWidget>("PicPole")->canvas();
  bool marked = false;
  for (int y = 0; y < picPole.pixelHeight() && !marked; ++y)
    for (int x = 0; x < picPole.pixelWidth() && !marked; ++x)
      marked = picPole.pixel(x, y) == fittedPoleColour;
  QVERIFY(marked);

  // Nothing of the pole set has changed yet.
  QCOMPARE(b.window.model().poles.size(), 1u);
  QCOMPARE(b.window.model().poles[0].width, 3.0f);
  QVERIFY(b.window.model().grid.ipfgrid == grid);
  QCOMPARE(b.find<QLineEdit>("txtfigrot")->text(), QStringLiteral("0.0"));
  QVERIFY(b.model.shown.empty());

  QVERIFY(b.find<QPushButton>("cmdfitapply")->isEnabled());
  b.click("cmdfitapply");
  b.waitForJob();
  QVERIFY(b.screen.dialogs.shown.empty());
  QCOMPARE(b.window.model().poles.size(), 1u);
  QCOMPARE(b.window.model().poles[0].width, fit.poles[0].fitted.width);
  QCOMPARE(b.window.model().poles[0].h, fit.poles[0].fitted.h);
  QVERIFY(b.window.model().grid.ipfgrid != grid);
  QCOMPARE(b.find<QLineEdit>("txtfigrot")->text(),
           QString::fromStdString(textured::rotationText(fit)));
  QCOMPARE(b.model.shown.size(), 1u);  // "All PF and XRD" ran on the fitted set
}

void PoleFigureFitTest::cancelledFitChangesNothing() {
  FitBench b;
  b.measure({{1, 1, 1, 5, 1}}, 8);
  const std::vector<float> grid = b.window.model().grid.ipfgrid;
  QSignalSpy cancelled(&b.jobs, &platform::JobRunner::cancelled);
  b.click("cmdfit");
  b.jobs.cancel();
  b.waitForJob();
  QCOMPARE(cancelled.size(), 1);
  QVERIFY(b.screen.dialogs.shown.empty());
  QVERIFY(!b.window.fit());
  QVERIFY(!b.bench.fitResidual());
  QCOMPARE(b.find<QTableWidget>("tblfit")->rowCount(), 0);
  QVERIFY(!b.find<QPushButton>("cmdfitapply")->isEnabled());
  QVERIFY(b.window.model().grid.ipfgrid == grid);
  QCOMPARE(b.find<QLineEdit>("txtfigrot")->text(), QStringLiteral("0.0"));
  QVERIFY(b.find<QPushButton>("cmdfit")->isEnabled());
}

}  // namespace velmor::texture

QTEST_MAIN(velmor::texture::PoleFigureFitTest)
#include "polefigurefit_test.moc"

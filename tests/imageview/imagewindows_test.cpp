// The Hybrid and Model windows side by side in a multiple-document area, on the offscreen
// platform: painting, the paired zoom, the mirrored cross, the beam-centre frame and the
// cuts, driven by pointer events on the real image widgets.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "imageview/colourmaps.hpp"
#include "imageview/controls/imagepresent.hpp"
#include "imageview/controls/ringconics.hpp"
#include "imageview/gui/hybridwindow.hpp"
#include "imageview/gui/modelwindow.hpp"
#include "imageview/painting.hpp"
#include "platform/qt/jobrunner.hpp"
#include "platform/scripted/scripted.hpp"
#include "profile/profilearrays.hpp"
#include "tests/support/edfimage.hpp"

using namespace velmor;
using imageview::HybridWindow;
using imageview::ModelWindow;
using imageview::PatternWindow;

namespace {

// A text image of the record's size: value 1 + (x + 2y) mod 50, so that no pixel is 0.
std::string writeImage(const QTemporaryDir& dir, const char* name, int columns, int rows) {
  const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
  std::ofstream out(path, std::ios::binary);
  for (int k = 0; k < 6; ++k) out << "header\r\n";
  for (int y = 1; y <= rows; ++y)
    for (int x = 1; x <= columns; ++x) out << 1 + (x + 2 * y) % 50 << "\r\n";
  return path;
}

// Both windows in one area, paired as the workbench pairs them.
struct Bench {
  Bench() {
    rec.detectorWidth = 400, rec.detectorHeight = 300;
    rec.beamX = 200, rec.beamY = 150, rec.pixelsPerMm = 2, rec.detectorDistance = 100,
    rec.wavelength = 1;
    area.resize(1400, 900);
    hybridSub = area.addSubWindow(&hybrid);
    modelSub = area.addSubWindow(&model);
    hybrid.setPartner(&model);
    model.setPartner(&hybrid);
    area.show();
    hybridSub->setGeometry(0, 0, 600, 500);
    modelSub->setGeometry(620, 0, 600, 500);
    path = writeImage(dir, "pattern.asc", 400, 300);
  }
  ~Bench() {
    // The windows are members: take them out of the area before it goes.
    hybridSub->setWidget(nullptr);
    modelSub->setWidget(nullptr);
  }
  void loadBoth() {
    hybrid.loadpatrn(path);
    model.txtfil()->setText(QString::fromStdString(path));
    QVERIFY(model.load());
  }

  imageview::ImageLinks links() {
    return {benchSignals, screen.screen(), cut1d, [this](float a) { cut1d.angmax = a; }};
  }
  // The configuration window's X_Beam Centre and Y_Beam Centre.
  std::pair<std::string, std::string> centreTexts() {
    return {wb.configTexts().txtxc, wb.configTexts().txtyc};
  }

  QTemporaryDir dir;
  workbench::Workbench wb{"/data"};
  workbench::WorkbenchSignals benchSignals{wb};
  experiment::Experiment& rec = wb.record();
  experiment::SharedSettings& shared = wb.settings();
  platform::ScriptedScreen screen;
  profile::ProfileArrays cut1d;
  QMdiArea area;
  HybridWindow hybrid{links()};
  ModelWindow model{links()};
  QMdiSubWindow* hybridSub;
  QMdiSubWindow* modelSub;
  std::string path;
};

// A pointer event on the window's image at image pixel (x, y).
void send(PatternWindow& w, QEvent::Type type, double x, double y, Qt::MouseButton button,
          Qt::MouseButtons held) {
  platform::CanvasWidget* image = w.image();
  const QPointF local(image->canvas().toPixelX(x), image->canvas().toPixelY(y));
  QMouseEvent event(type, local, image->mapToGlobal(local), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(image, &event);
}
void move(PatternWindow& w, double x, double y, Qt::MouseButtons held = Qt::NoButton) {
  send(w, QEvent::MouseMove, x, y, Qt::NoButton, held);
}
void drag(PatternWindow& w, double x0, double y0, double x1, double y1) {
  move(w, x0, y0);
  send(w, QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
  move(w, x0, y0, Qt::LeftButton);
  move(w, (x0 + x1) / 2, (y0 + y1) / 2, Qt::LeftButton);
  move(w, x1, y1, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
}
void click(PatternWindow& w, double x, double y) {
  move(w, x, y);
  send(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}

int countColour(const platform::RasterCanvas& canvas, int paletteIndex) {
  const platform::Rgb c = platform::paletteColour(paletteIndex);
  int n = 0;
  for (int y = 0; y < canvas.pixelHeight(); ++y)
    for (int x = 0; x < canvas.pixelWidth(); ++x) {
      const platform::Rgb p = canvas.pixel(x, y);
      n += p.r == c.r && p.g == c.g && p.b == c.b;
    }
  return n;
}

template <typename T>
T* child(QWidget& w, const char* name) {
  return w.findChild<T*>(QString::fromLatin1(name));
}

void pressButton(QWidget& w, const char* name) {
  QPushButton* b = child<QPushButton>(w, name);
  QVERIFY2(b != nullptr, name);
  b->click();
}

// The shown region as (xmin, ymin, xmax, ymax) and the canvas scale of a window's image.
QRectF region(const experiment::Experiment& rec) {
  return QRectF(QPointF(rec.xmin, rec.ymin), QPointF(rec.xmax, rec.ymax));
}
QRectF imageScale(const PatternWindow& w) {
  const platform::UserScale s = w.image()->canvas().scale();
  return QRectF(QPointF(s.left, s.bottom), QPointF(s.right, s.top));
}

}  // namespace

class ImageWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndTheirTexts_data() {
    QTest::addColumn<bool>("hybrid");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("stepLabel");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Hybrid") << true << "Hybrid"
                            << "3"
                            << "# Points"
                            << "Step"
                            << "50"
                            << "Color Style         Color Code        Scale ";
    QTest::newRow("Model") << false << "Model XRD"
                           << "1"
                           << "# points"
                           << "step"
                           << ""
                           << "Color Stile         Color Code        Scale ";
  }

  void controlsAndTheirTexts() {
    QFETCH(bool, hybrid);
    QFETCH(QString, caption);
    Bench bench;
    PatternWindow& w = hybrid ? static_cast<PatternWindow&>(bench.hybrid) : bench.model;
    QCOMPARE(w.windowTitle(), caption);
    // Each window opens at 4000 x 4000 twips.
    QMdiArea area;
    QCOMPARE(area.addSubWindow(hybrid ? static_cast<QWidget*>(new HybridWindow(bench.links()))
                                      : new ModelWindow(bench.links()))
                 ->size(),
             QSize(266, 266));
    QCOMPARE((hybrid ? bench.hybridSub : bench.modelSub)->windowTitle(), caption);
    QTEST(child<QLineEdit>(w, "txtcolrstil")->text(), "style");
    QCOMPARE(child<QLineEdit>(w, "txtcolrstil")->accessibleName(), QStringLiteral("Color Style"));
    QTEST(child<QLineEdit>(w, "txtnumponits")->accessibleName(), "points");
    QCOMPARE(child<QLineEdit>(w, "txtnumponits")->text(), QStringLiteral("200"));
    QTEST(child<QLineEdit>(w, "txtstp")->accessibleName(), "stepLabel");
    QTEST(child<QLineEdit>(w, "txtstp")->text(), "step");
    QCOMPARE(child<QLineEdit>(w, "txtstp")->isReadOnly(), hybrid);
    QTEST(child<QLabel>(w, "Labcolrstl")->text(), "heading");
    for (const char* label : {"Lnumcolrstl", "Lablclcd", "Lablscl"})
      QCOMPARE(child<QLabel>(w, label)->text(), QStringLiteral("n#"));
    QCOMPARE(child<QGroupBox>(w, "Frpaint")->title(), QStringLiteral("painting"));
    QVERIFY(!w.paintFrame()->isVisible());
    QVERIFY(child<QWidget>(w, "Picprogres1") && child<QWidget>(w, "Picprogres2"));
    QVERIFY(child<QWidget>(w, hybrid ? "Picgraf" : "Pic1") == w.image());
    QVERIFY(child<QWidget>(w, hybrid ? "Picview" : "Piclayr") == w.hidden());
    QVERIFY(!w.hidden()->isVisible());
    const std::pair<const char*, const char*> buttons[] = {{"cmdunzoom", "Un Zoom"},
                                                           {"cmdzoomprv", "Zoom Prev"},
                                                           {"cmdrepinnt", "Re Paint"},
                                                           {"cmdradcut", "Rad Cut"},
                                                           {"cmdarccut", "Arc Cut"}};
    for (auto [name, text] : buttons)
      QCOMPARE(child<QPushButton>(w, name)->text(), QString::fromLatin1(text));
    // The image's top-left corner at 600, 840 twips.
    QCOMPARE(w.image()->pos(), QPoint(40, 56));

    if (hybrid) {
      QCOMPARE(child<QLabel>(w, "Lablpaint")->text(), QStringLiteral("Paint stile ="));
      QCOMPARE(child<QPushButton>(w, "cmdbeam")->text(), QStringLiteral("Beam Centr"));
      QCOMPARE(child<QPushButton>(w, "cmdlineintg")->text(), QStringLiteral("Integrate"));
      QCOMPARE(child<QPushButton>(w, "cmdnolineintg")->text(), QStringLiteral("Integrate / Rad"));
      QCOMPARE(child<QGroupBox>(w, "Frbeam")->title(), QStringLiteral("Beam Center"));
      QVERIFY(!child<QGroupBox>(w, "Frbeam")->isVisible());
      QCOMPARE(child<QLineEdit>(w, "txtxp")->text(), QStringLiteral("Text1"));
      QCOMPARE(child<QLineEdit>(w, "txtxp")->accessibleName(), QStringLiteral("Mouse pointer X Y"));
      QCOMPARE(child<QLineEdit>(w, "txtyp")->text(), QStringLiteral("Text2"));
      const std::pair<const char*, const char*> frame[] = {{"cmddebring", "Debye Ring Point"},
                                                           {"cmdclccentr", "Calc Beam Center"},
                                                           {"cmdclicmnl", "Click Manual"},
                                                           {"cmdcancel", "Cancel"}};
      for (auto [name, text] : frame)
        QCOMPARE(child<QPushButton>(w, name)->text(), QString::fromLatin1(text));
      QCOMPARE(child<QLabel>(w, "Labeldoing")->text(), QString());
      QVERIFY(child<QWidget>(w, "piccut") != nullptr);
    } else {
      QCOMPARE(child<QPushButton>(w, "cmdload")->text(), QStringLiteral("Load"));
      QVERIFY(bench.model.txtfil()->text().endsWith(QStringLiteral("/xrd3d.dat")));
      QVERIFY(child<QWidget>(w, "piccut") == nullptr);
      QVERIFY(child<QWidget>(w, "Frbeam") == nullptr);
    }
  }

  void loadPaintsAndTheOtherWindowFollows() {
    Bench bench;
    bench.rec.xmin = 50, bench.rec.xmax = 60;  // a zoomed region before the load
    // "# Points" blocks, not the screen's resolution.
    bench.hybrid.screenResolution()->setChecked(false);
    child<QLineEdit>(bench.hybrid, "txtnumponits")->setText(QStringLiteral("100"));
    bench.hybrid.loadpatrn(bench.path);
    QVERIFY(bench.hybrid.core().hasImage && bench.shared.imagePresent);
    QCOMPARE(region(bench.rec), QRectF(QPointF(1, 1), QPointF(400, 300)));
    QCOMPARE(imageScale(bench.hybrid), region(bench.rec));
    // 399 pixels over 100 points: blocks of 3.
    QCOMPARE(child<QLineEdit>(bench.hybrid, "txtstp")->text(), QStringLiteral(" 3"));
    QCOMPARE(child<QLabel>(bench.hybrid, "Lablpaint")->text(),
             QStringLiteral("[Color Syle] = fourth  root, Heat"));
    QCOMPARE(child<QLabel>(bench.hybrid, "Lablclcd")->text(), QStringLiteral("Heat"));
    QVERIFY(!bench.hybrid.paintFrame()->isVisible());
    // The painted picture is on the visible image, and the top of the range is white.
    QVERIFY(countColour(bench.hybrid.image()->canvas(), 15) > 0);
    QCOMPARE(countColour(bench.hybrid.image()->canvas(), 15),
             countColour(bench.hybrid.hidden()->canvas(), 15));

    // A failed "Load" of the Model window is shown and changes nothing.
    bench.model.txtfil()->setText(bench.dir.filePath(QStringLiteral("missing.dat")));
    QVERIFY(!bench.model.load());
    QCOMPARE(bench.screen.dialogs.messages().size(), std::size_t{1});
    QVERIFY(!bench.model.core().hasImage);
    QVERIFY_THROWS_EXCEPTION(Error,
                             bench.model.loadModel(bench.model.txtfil()->text().toStdString()));

    // The model hand-over restores a minimised Model window and loads it.
    bench.modelSub->showMinimized();
    bench.model.loadModel(bench.path);
    QVERIFY(!bench.modelSub->isMinimized());
    QCOMPARE(bench.model.txtfil()->text(), QString::fromStdString(bench.path));
    QVERIFY(bench.model.core().hasImage);
    QCOMPARE(child<QLabel>(bench.model, "Lablclcd")->text(), QStringLiteral("Heat"));
  }

  // "Rings" draws the reflections on the painted picture, where the pointer's overlays
  // leave them; they follow the geometry and go with the toggle.
  void ringsFollowTheirToggleAndTheGeometry() {
    Bench bench;
    bench.hybrid.loadpatrn(bench.path);
    QCheckBox* rings = bench.hybrid.ringsBox();
    QCOMPARE(rings->objectName(), QStringLiteral("chkrings"));
    QCOMPARE(rings->text(), QStringLiteral("Rings"));
    QVERIFY(!rings->isChecked());
    // Beside the image, under the colour map's controls.
    const QCheckBox* logAuto = child<QCheckBox>(bench.hybrid, "chklogauto");
    QCOMPARE(rings->x(), logAuto->x());
    QVERIFY(rings->y() > logAuto->geometry().bottom());
    QVERIFY(rings->geometry().bottom() < bench.hybrid.colourBar()->y());
    const auto ringPixels = [&bench] {
      const platform::ImageCanvas& canvas = bench.hybrid.image()->canvas();
      int n = 0;
      for (int y = 0; y < canvas.pixelHeight(); ++y)
        for (int x = 0; x < canvas.pixelWidth(); ++x)
          n += canvas.pixel(x, y) == imageview::ringColour;
      return n;
    };
    // Whether the ring's colour is within a pixel of image point (x, y).
    const auto ringAt = [&bench](double x, double y) {
      const platform::ImageCanvas& canvas = bench.hybrid.image()->canvas();
      const int px = int(canvas.toPixelX(x)), py = int(canvas.toPixelY(y));
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (canvas.pixel(px + dx, py + dy) == imageview::ringColour) return true;
      return false;
    };
    QCOMPARE(ringPixels(), 0);

    // One reflection at 30°: 100 mm × tan 30° × 2 pixels per mm from the centre (200, 150).
    diffraction::ReflectionList& list = bench.wb.diffraction().ref;
    list.refh = {1}, list.refk = {1}, list.refl = {1};
    list.reftth = {30}, list.refint = {10}, list.refoff = {0};
    const double radius = 100 * std::tan(30 * pi / 180) * 2;
    rings->setChecked(true);
    QVERIFY(ringPixels() > 0);
    QVERIFY(ringAt(200 + radius, 150));
    QVERIFY(ringAt(200, 150 - radius));
    move(bench.hybrid, 100, 100);
    QVERIFY(ringAt(200 + radius, 150));

    bench.wb.setBeamCentre(220, 150);
    QVERIFY(ringAt(220 + radius, 150));
    QVERIFY(!ringAt(200 + radius, 150));

    rings->setChecked(false);
    QCOMPARE(ringPixels(), 0);
  }

  // Without a reflection list the rings say what is missing; "Calibrant's rings"
  // draws the lines its provider gives. "Flip Rows" turns the image for painting and for
  // what reads it, and back.
  void ringSourcesAndFlippedRows() {
    Bench bench;
    bench.hybrid.loadpatrn(bench.path);
    QCheckBox* rings = bench.hybrid.ringsBox();
    rings->setChecked(true);
    QCOMPARE(bench.screen.dialogs.messages().size(), std::size_t{1});
    QVERIFY2(bench.screen.dialogs.messages()[0].starts_with("There is no reflection list to draw"),
             bench.screen.dialogs.messages()[0].c_str());
    bool asked = false;
    bench.hybrid.setCalibrantLines([&asked] {
      asked = true;
      return HybridWindow::CalibrantLines{{{"1 1 1", 30}}, {}};
    });
    bench.hybrid.ringSource()->setCurrentIndex(1);
    QVERIFY(asked);
    QCOMPARE(bench.screen.dialogs.messages().size(), std::size_t{1});  // nothing missing now
    const platform::ImageCanvas& canvas = bench.hybrid.image()->canvas();
    const double radius = 100 * std::tan(30 * pi / 180) * 2;
    bool drawn = false;
    for (int d = -1; d <= 1; ++d)
      drawn = drawn || canvas.pixel(int(canvas.toPixelX(200 + radius)) + d,
                                    int(canvas.toPixelY(150))) == imageview::ringColour;
    QVERIFY(drawn);

    const Image before = bench.wb.measuredImage();
    QCheckBox* flip = bench.hybrid.flipRowsBox();
    QCOMPARE(flip->objectName(), QStringLiteral("chkfliprows"));
    flip->setChecked(true);
    QVERIFY(bench.wb.measuredRowsReversed());
    QCOMPARE(bench.wb.measuredImage().at(7, 1), before.at(7, 300));
    QCOMPARE(bench.wb.measuredImage().at(7, 300), before.at(7, 1));
    QVERIFY(bench.hybrid.core().hasImage);
    flip->setChecked(false);
    QVERIFY(bench.wb.measuredImage() == before);
  }

  void binaryLoadAndItsRefusal() {
    Bench bench;
    const std::string missing = bench.dir.filePath(QStringLiteral("none.bin")).toStdString();
    QVERIFY_THROWS_EXCEPTION(Error, bench.hybrid.loadbin(missing));
    QVERIFY(!bench.hybrid.core().hasImage && !bench.shared.imagePresent);
    // 400 x 300 pixels of 2 bytes, the first one 01 2C = 300.
    const std::string path = bench.dir.filePath(QStringLiteral("image.bin")).toStdString();
    std::string bytes(2 * 400 * 300, '\0');
    bytes[0] = 0x01, bytes[1] = 0x2C;
    std::ofstream(path, std::ios::binary) << bytes;
    bench.hybrid.loadbin(path);
    QVERIFY(bench.hybrid.core().hasImage && bench.shared.imagePresent);
    QCOMPARE(bench.hybrid.core().patrn->at(1, 1), 300.0f);
    QCOMPARE(imageScale(bench.hybrid), QRectF(QPointF(1, 1), QPointF(400, 300)));
  }

  void shortDragBeepsAndDoesNotZoom() {
    Bench bench;
    bench.loadBoth();
    drag(bench.hybrid, 100, 100, 105, 280);
    QCOMPARE(bench.screen.dialogs.beeps, 1);
    QCOMPARE(region(bench.rec), QRectF(QPointF(1, 1), QPointF(400, 300)));
    QVERIFY(!imageview::hasPrevious(bench.rec));
  }

  void reversedDragZoomsBothWindows() {
    Bench bench;
    bench.loadBoth();
    move(bench.hybrid, 300, 200);
    send(bench.hybrid, QEvent::MouseButtonPress, 300, 200, Qt::LeftButton, Qt::LeftButton);
    move(bench.hybrid, 300, 200, Qt::LeftButton);
    move(bench.hybrid, 150, 120, Qt::LeftButton);
    // The rubber band: a white outline with dark-blue middle halves.
    QVERIFY(countColour(bench.hybrid.image()->canvas(), 1) > 0);
    move(bench.hybrid, 100, 100, Qt::LeftButton);
    send(bench.hybrid, QEvent::MouseButtonRelease, 100, 100, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(bench.screen.dialogs.beeps, 0);
    const QRectF zoomed(QPointF(100, 100), QPointF(300, 200));
    QCOMPARE(region(bench.rec), zoomed);
    QCOMPARE(
        QRectF(QPointF(bench.rec.x1pr, bench.rec.y1pr), QPointF(bench.rec.x2pr, bench.rec.y2pr)),
        QRectF(QPointF(1, 1), QPointF(400, 300)));
    QCOMPARE(imageScale(bench.hybrid), zoomed);
    QCOMPARE(imageScale(bench.model), zoomed);
    QCOMPARE(countColour(bench.hybrid.image()->canvas(), 1), 0);

    // "Zoom Prev" swaps with the region before, in both windows; twice returns.
    pressButton(bench.model, "cmdzoomprv");
    QCOMPARE(region(bench.rec), QRectF(QPointF(1, 1), QPointF(400, 300)));
    QCOMPARE(imageScale(bench.hybrid), region(bench.rec));
    QCOMPARE(imageScale(bench.model), region(bench.rec));
    pressButton(bench.hybrid, "cmdzoomprv");
    QCOMPARE(region(bench.rec), zoomed);
    QCOMPARE(imageScale(bench.model), zoomed);

    // "Un Zoom" shows the whole image in both and keeps the previous region.
    pressButton(bench.model, "cmdunzoom");
    QCOMPARE(imageScale(bench.hybrid), QRectF(QPointF(1, 1), QPointF(400, 300)));
    QCOMPARE(bench.rec.x2pr, 400.0f);
  }

  void zoomPrevBeforeAnyZoomDoesNothing() {
    Bench bench;
    bench.loadBoth();
    platform::ImageCanvas& image = bench.hybrid.image()->canvas();
    image.clear();  // a repaint would bring the picture back
    pressButton(bench.hybrid, "cmdzoomprv");
    QCOMPARE(region(bench.rec), QRectF(QPointF(1, 1), QPointF(400, 300)));
    QVERIFY(!imageview::hasPrevious(bench.rec));
    QCOMPARE(image.colourAt(200, 150), image.backColour());
    QVERIFY(bench.hybrid.hidden()->canvas().colourAt(200, 150) != image.backColour());
  }

  void smallWindowGrowsBackAndStripMoves() {
    Bench bench;
    bench.loadBoth();
    bench.hybridSub->resize(200, 200);  // 3000 x 3000 twips
    QCOMPARE(bench.hybridSub->size(), QSize(266, 266));

    // A region twice as wide as high in a window of 9000 x 6000 twips. The colour bar and
    // the map's controls take 2200 twips of the width: the image is 5800 x 2900, and the
    // strip starts where it ends, one readout line (450 twips) high.
    bench.rec.xmin = 1, bench.rec.xmax = 201, bench.rec.ymin = 1, bench.rec.ymax = 101;
    bench.hybridSub->resize(600, 400);
    QCOMPARE(bench.hybrid.image()->geometry(), QRect(40, 56, 386, 193));
    QCOMPARE(bench.hybrid.piccut()->geometry(), QRect(40, 249, 386, 30));
    QCOMPARE(bench.hybrid.hidden()->canvas().pixelWidth(), 386);
    // A tall region puts the strip to the right of the image.
    bench.rec.xmax = 51, bench.rec.ymax = 201;
    bench.hybridSub->resize(600, 401);
    const QRect image = bench.hybrid.image()->geometry(), strip = bench.hybrid.piccut()->geometry();
    QCOMPARE(image.height(), 294);  // 6015 - 1600 twips
    QCOMPARE(image.width(), 73);    // a quarter of that
    QVERIFY(strip.left() > bench.hybrid.colourBar()->geometry().right());
    QCOMPARE(strip.top(), image.top());
    QCOMPARE(strip.height(), image.height());
  }

  void pointerIsMirroredOnTheOtherWindow() {
    Bench bench;
    bench.loadBoth();
    move(bench.hybrid, 200, 150);
    QVERIFY(countColour(bench.model.image()->canvas(), 11) > 0);
    QVERIFY(countColour(bench.model.image()->canvas(), 9) > 0);
    QCOMPARE(child<QLineEdit>(bench.hybrid, "txtxp")->text(), QStringLiteral(" 200"));
    // Off the image, the crosses vanish from both windows.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bench.hybrid.image(), &leave);
    QCOMPARE(countColour(bench.model.image()->canvas(), 11), 0);
    // And the other way round.
    move(bench.model, 120, 80);
    QVERIFY(countColour(bench.hybrid.image()->canvas(), 11) > 0);
  }

  void clickManualSetsTheCentre() {
    Bench bench;
    bench.loadBoth();
    auto* frame = child<QGroupBox>(bench.hybrid, "Frbeam");
    pressButton(bench.hybrid, "cmdbeam");
    QVERIFY(frame->isVisible());
    // A click before any button of the frame changes nothing.
    const auto startTexts = bench.centreTexts();
    QSignalSpy instrument(&bench.benchSignals, &workbench::WorkbenchSignals::instrumentChanged);
    click(bench.hybrid, 50, 60);
    QCOMPARE(bench.rec.beamX, 200.0f);
    QVERIFY(frame->isVisible());
    QCOMPARE(bench.centreTexts(), startTexts);
    QCOMPARE(instrument.size(), 0);

    pressButton(bench.hybrid, "cmdclicmnl");
    QCOMPARE(child<QLabel>(bench.hybrid, "Labeldoing")->text(), QStringLiteral("Clic Beam_centr"));
    click(bench.hybrid, 123, 45);
    QCOMPARE(bench.rec.beamX, 123.0f);
    QCOMPARE(bench.rec.beamY, 45.0f);
    QVERIFY(!frame->isVisible());
    QCOMPARE(bench.centreTexts(), std::make_pair(std::string(" 123"), std::string(" 45")));
    QCOMPARE(instrument.size(), 1);
    QCOMPARE(child<QLabel>(bench.hybrid, "Labeldoing")->text(), QString());
  }

  void ringPointsAndTheSearch() {
    Bench bench;
    bench.loadBoth();
    pressButton(bench.hybrid, "cmdbeam");
    pressButton(bench.hybrid, "cmddebring");
    QCOMPARE(child<QLabel>(bench.hybrid, "Labeldoing")->text(), QStringLiteral("Clic D_Ring # 1"));
    click(bench.hybrid, 200, 250);
    QCOMPARE(bench.hybrid.beamFrame().points.nring, 1);
    QVERIFY(countColour(bench.hybrid.image()->canvas(), 11) > 0);
    // A second click without the button stores nothing.
    click(bench.hybrid, 300, 150);
    QCOMPARE(bench.hybrid.beamFrame().points.nring, 1);

    // Two points are too few: a beep, the points stay, marked.
    pressButton(bench.hybrid, "cmdclccentr");
    QCOMPARE(bench.screen.dialogs.beeps, 1);
    QCOMPARE(bench.hybrid.beamFrame().points.nring, 1);
    QVERIFY(!child<QGroupBox>(bench.hybrid, "Frbeam")->isVisible());

    // Three points on a ring of radius 100 around (200, 150), searched from (190, 160).
    bench.rec.beamX = 190, bench.rec.beamY = 160;
    pressButton(bench.hybrid, "cmdbeam");
    for (auto [x, y] : {std::pair{300.0, 150.0}, std::pair{200.0, 50.0}}) {
      pressButton(bench.hybrid, "cmddebring");
      click(bench.hybrid, x, y);
    }
    pressButton(bench.hybrid, "cmdclccentr");
    QVERIFY(std::fabs(bench.rec.beamX - 200) < 0.1 && std::fabs(bench.rec.beamY - 150) < 0.1);
    QCOMPARE(bench.hybrid.beamFrame().points.nring, 0);
    QCOMPARE(bench.centreTexts(),
             std::make_pair(leadingBlankText(bench.rec.beamX), leadingBlankText(bench.rec.beamY)));
    QVERIFY(countColour(bench.hybrid.image()->canvas(), 15) > 0);
  }

  void radialCutFollowsThePointerUntilAClick() {
    Bench bench;
    bench.loadBoth();
    // The centre 10 pixels straight below where the pointer will be.
    move(bench.hybrid, 200.5, 160.5);
    const float x = bench.hybrid.pointerState().xmouse, y = bench.hybrid.pointerState().ymouse;
    bench.rec.beamX = x, bench.rec.beamY = y - 10;
    pressButton(bench.hybrid, "cmdradcut");
    bench.hybrid.paintpict();
    const int whiteBefore = countColour(bench.hybrid.image()->canvas(), 15);
    move(bench.hybrid, 200.5, 160.5);
    QCOMPARE(bench.cut1d.imgpnt(), std::string("lin"));
    QCOMPARE(bench.cut1d.nexp, 10.0f);
    for (int pos = 1; pos <= 10; ++pos) {
      const int px = int(std::floor(x)), py = int(std::floor(bench.rec.beamY + pos));
      QCOMPARE(bench.cut1d.expy[pos - 1], float(1 + (px + 2 * py) % 50));
      const double degrees = std::atan(pos / 2.0 / 100.0) * 180 / M_PI;
      QVERIFY(std::fabs(bench.cut1d.expx[pos - 1] - degrees) < 1e-4);
    }
    QVERIFY(countColour(bench.hybrid.image()->canvas(), 15) > whiteBefore);  // the path

    // "Arc Cut" takes over; a click switches both off.
    pressButton(bench.hybrid, "cmdarccut");
    bench.rec.beamX = 200, bench.rec.beamY = 150;
    move(bench.hybrid, 300, 150.5);
    QCOMPARE(bench.cut1d.imgpnt(), std::string("arc"));
    QCOMPARE(bench.cut1d.nexp, 314.0f);
    click(bench.hybrid, 300, 150);
    bench.cut1d.arnew(1);
    move(bench.hybrid, 250, 150);
    QCOMPARE(bench.cut1d.nexp, 1.0f);

    // The Model window cuts its own image.
    pressButton(bench.model, "cmdradcut");
    move(bench.model, 200.5, 155.5);
    QCOMPARE(bench.cut1d.nexp, 5.0f);
  }

  // Every other button that acts on the image says, without one, where one comes from, and
  // changes nothing: no mode, no frame, the region as it was.
  void buttonsWithoutAnImageSaySo() {
    Bench bench;
    const QRectF before = region(bench.rec);
    const struct {
      PatternWindow* window;
      const char* button;
    } presses[] = {{&bench.hybrid, "cmdunzoom"},   {&bench.hybrid, "cmdzoomprv"},
                   {&bench.hybrid, "cmdrepinnt"},  {&bench.hybrid, "cmdradcut"},
                   {&bench.hybrid, "cmdarccut"},   {&bench.hybrid, "cmdbeam"},
                   {&bench.hybrid, "cmdclccentr"}, {&bench.hybrid, "cmdmask"},
                   {&bench.model, "cmdrepinnt"},   {&bench.model, "cmdradcut"},
                   {&bench.model, "cmdzoomprv"}};
    for (const auto& p : presses) {
      bench.screen.dialogs.shown.clear();
      pressButton(*p.window, p.button);
      QCOMPARE(bench.screen.dialogs.messages(),
               std::vector<std::string>{imageview::noImageMessage(p.window->core().kind)});
      QVERIFY2(!p.window->core().radcut && !p.window->core().arccut, p.button);
    }
    QVERIFY(!child<QGroupBox>(bench.hybrid, "Frbeam")->isVisible());
    QVERIFY(!child<QGroupBox>(bench.hybrid, "Frpaint")->isVisible());
    QCOMPARE(region(bench.rec), before);
    QCOMPARE(bench.screen.dialogs.beeps, 0);

    // With the images they act without a word.
    bench.loadBoth();
    bench.screen.dialogs.shown.clear();
    for (const auto& p : presses) pressButton(*p.window, p.button);
    QVERIFY(bench.screen.dialogs.messages().empty());
    QCOMPARE(bench.screen.picker.shown, std::vector<std::string>{"Mask File Open"});
  }

  // "Load Mask…" hands the picker's file to loadMask: the mask joins the image, is painted
  // in the mask colour and stays for an image of its size; one of another size is refused
  // with the file's name; "Clear Mask" drops it.
  void maskFileLoadedPaintedAndCleared() {
    Bench bench;
    bench.hybrid.loadpatrn(bench.path);
    auto* load = child<QPushButton>(bench.hybrid, "cmdmask");
    auto* clear = child<QPushButton>(bench.hybrid, "cmdnomask");
    QVERIFY(load != nullptr && clear != nullptr);
    QCOMPARE(load->text(), QStringLiteral("Load Mask\u2026"));
    QCOMPARE(clear->text(), QStringLiteral("Clear Mask"));
    QVERIFY(!clear->isEnabled());
    // Columns 99 and 100 masked: a whole painting block at the window's step of 2.
    std::vector<float> gap(400 * 300, 0.0f);
    for (int y = 0; y < 300; ++y)
      gap[std::size_t(y) * 400 + 98] = gap[std::size_t(y) * 400 + 99] = 1;
    const std::string maskPath = bench.dir.filePath(QStringLiteral("gap.edf")).toStdString();
    writeFloatEdf(maskPath, 400, gap);
    std::vector<float> narrow(399 * 300, 1.0f);
    const std::string narrowPath = bench.dir.filePath(QStringLiteral("narrow.edf")).toStdString();
    writeFloatEdf(narrowPath, 399, narrow);

    platform::ImageCanvas& picture = bench.hybrid.hidden()->canvas();
    QVERIFY(picture.colourAt(100, 150) != imageview::maskColour);
    bench.hybrid.loadMask(maskPath);
    QVERIFY(bench.wb.measuredMask().masked(99, 150) && bench.wb.measuredMask().masked(100, 1));
    QVERIFY(!bench.wb.measuredMask().masked(101, 150));
    QCOMPARE(picture.colourAt(100, 150), imageview::maskColour);  // repainted at once
    QVERIFY(clear->isEnabled());
    QCOMPARE(clear->toolTip(), QString::fromStdString(maskPath));

    bench.hybrid.loadMask(narrowPath);
    QCOMPARE(bench.screen.dialogs.messages().size(), std::size_t(1));
    QVERIFY(bench.screen.dialogs.messages().front().find("narrow.edf") != std::string::npos);
    QCOMPARE(bench.wb.maskFile(), maskPath);
    QVERIFY(!bench.wb.measuredMask().masked(101, 150));

    bench.hybrid.loadpatrn(bench.path);  // another image of the mask's size keeps it
    QVERIFY(bench.wb.measuredMask().masked(99, 150));
    pressButton(bench.hybrid, "cmdnomask");
    QVERIFY(bench.wb.measuredMask().empty());
    QVERIFY(picture.colourAt(100, 150) != imageview::maskColour);
    QVERIFY(!clear->isEnabled());
  }

  void integrationNeedsAnImage() {
    Bench bench;
    pressButton(bench.hybrid, "cmdlineintg");
    QCOMPARE(bench.screen.dialogs.messages(), std::vector<std::string>{"no data loaded"});
    QCOMPARE(bench.cut1d.imgpnt(), std::string());
    bench.loadBoth();
    pressButton(bench.hybrid, "cmdnolineintg");
    QCOMPARE(bench.cut1d.imgpnt(), std::string("itr"));
    QVERIFY(!bench.hybrid.core().lin);
    QCOMPARE(bench.cut1d.nexp, 201.0f);
    QCOMPARE(bench.screen.status.caption(), std::string("Velmor 1.0"));
  }

  // Through a runner, the integration gives the profile of the immediate one bit for bit,
  // with the same captions, and hands it over only at the end.
  void integrationAsAJobGivesTheImmediateProfile_data() {
    QTest::addColumn<bool>("lin");
    QTest::newRow("Integrate") << true;
    QTest::newRow("Integrate / Rad") << false;
  }
  void integrationAsAJobGivesTheImmediateProfile() {
    QFETCH(bool, lin);
    const char* button = lin ? "cmdlineintg" : "cmdnolineintg";
    Bench now, job;
    now.loadBoth();
    job.loadBoth();
    platform::JobRunner jobs(&job.hybrid);
    job.hybrid.setJobs(&jobs);
    now.screen.status.history.clear();
    job.screen.status.history.clear();
    pressButton(now.hybrid, button);
    pressButton(job.hybrid, button);
    QVERIFY(jobs.busy());
    QCOMPARE(job.cut1d.imgpnt(), std::string());
    QTRY_VERIFY_WITH_TIMEOUT(!jobs.busy(), 60000);
    QCOMPARE(job.cut1d.imgpnt(), std::string("itr"));
    QCOMPARE(job.hybrid.core().lin, lin);
    const std::vector<float>&a = job.hybrid.core().cut, &b = now.hybrid.core().cut;
    QVERIFY(a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
    QCOMPARE(job.cut1d.nexp, now.cut1d.nexp);
    QCOMPARE(job.screen.status.history, now.screen.status.history);
  }

  // The windows show the workbench's images: each load hands its image to the workbench,
  // and an image set there reaches the window that shows it, and only that one.
  void windowsShowTheWorkbenchImages() {
    Bench bench;
    QSignalSpy measured(&bench.benchSignals, &workbench::WorkbenchSignals::measuredImageChanged);
    QSignalSpy modelled(&bench.benchSignals, &workbench::WorkbenchSignals::modelImageChanged);
    bench.loadBoth();
    QCOMPARE(measured.size(), 1);
    QCOMPARE(modelled.size(), 1);
    QCOMPARE(bench.hybrid.core().patrn, &bench.wb.measuredImage());
    QCOMPARE(bench.model.core().patrn, &bench.wb.modelImage());
    QCOMPARE(bench.wb.measuredImage().at(400, 300), float(1 + (400 + 600) % 50));

    Image handed(400, 300);
    handed.at(10, 20) = 1234;
    bench.wb.setModelImage(handed);
    QCOMPARE(bench.model.core().patrn->at(10, 20), 1234.0f);
    QCOMPARE(bench.hybrid.core().patrn->at(10, 20), float(1 + (10 + 40) % 50));
    QCOMPARE(measured.size(), 1);

    // The diffraction calculation's hand-over moves its image in, without a copy.
    Image written(400, 300);
    const float* pixels = written.pixels().data();
    bench.model.showModel(std::move(written), bench.dir.filePath("xrd3d.dat").toStdString());
    QCOMPARE(bench.model.core().patrn->pixels().data(), pixels);
    QCOMPARE(modelled.size(), 3);

    // A failed load leaves the workbench's image as it was.
    QVERIFY_THROWS_EXCEPTION(Error,
                             bench.hybrid.loadpatrn(bench.dir.filePath("none.asc").toStdString()));
    QCOMPARE(measured.size(), 1);
    QCOMPARE(bench.wb.measuredImage().at(400, 300), float(1 + (400 + 600) % 50));
  }

  // Through a runner, the Model window's "Load" reads on the worker and hands the image
  // over at the end; a failed or cancelled one leaves the shown image as it was.
  void modelLoadAsAJob() {
    Bench now, job;
    now.loadBoth();
    platform::JobRunner jobs(&job.model);
    job.model.setJobs(&jobs);
    job.model.txtfil()->setText(QString::fromStdString(job.path));
    QVERIFY(job.model.load());
    QVERIFY(jobs.busy());
    QVERIFY(!job.model.core().hasImage);
    QTRY_VERIFY_WITH_TIMEOUT(!jobs.busy(), 60000);
    QVERIFY(job.model.core().hasImage && job.shared.imagePresent);
    QVERIFY(job.wb.modelImage() == now.wb.modelImage());
    QCOMPARE(region(job.rec), QRectF(QPointF(1, 1), QPointF(400, 300)));
    QCOMPARE(imageScale(job.model), region(job.rec));

    const Image shown = job.wb.modelImage();
    QSignalSpy modelled(&job.benchSignals, &workbench::WorkbenchSignals::modelImageChanged);
    job.model.txtfil()->setText(job.dir.filePath(QStringLiteral("missing.dat")));
    QVERIFY(job.model.load());
    QTRY_VERIFY_WITH_TIMEOUT(!jobs.busy(), 60000);
    QCOMPARE(job.screen.dialogs.messages().size(), std::size_t{1});
    QVERIFY(job.screen.dialogs.messages()[0].find("missing.dat") != std::string::npos);

    // A wide image, so that the read is still under way when Cancel comes.
    job.rec.detectorWidth = 4000;
    job.model.txtfil()->setText(QString::fromStdString(writeImage(job.dir, "wide.asc", 4000, 300)));
    QSignalSpy cancelled(&jobs, &platform::JobRunner::cancelled);
    QVERIFY(job.model.load());
    jobs.cancel();
    QTRY_VERIFY_WITH_TIMEOUT(!jobs.busy(), 60000);
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(modelled.size(), 0);
    QVERIFY(job.wb.modelImage() == shown);
    QCOMPARE(job.screen.dialogs.messages().size(), std::size_t{1});
  }

  void colourBarBesideTheImageWithItsRange() {
    Bench bench;
    bench.loadBoth();
    for (PatternWindow* w :
         {static_cast<PatternWindow*>(&bench.hybrid), static_cast<PatternWindow*>(&bench.model)}) {
      const QRect bar = w->colourBar()->geometry(), image = w->image()->geometry();
      QVERIFY(w->colourBar()->isVisible());
      QVERIFY(bar.left() > image.right());
      // The map's controls on top, the bar under them down to the image's bottom.
      QCOMPARE(w->colourMap()->geometry().left(), bar.left());
      QVERIFY(bar.top() > w->logAuto()->geometry().bottom());
      QCOMPARE(bar.bottom(), image.bottom());
      // Nothing of the window's own lies under the bar, its labels or the map's controls,
      // and each shows its whole text.
      QLabel* mapLabel = nullptr;
      for (QLabel* label : w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->buddy() == w->colourMap()) mapLabel = label;
      QVERIFY(mapLabel != nullptr);
      QCOMPARE(mapLabel->text(), QStringLiteral("Colour map"));
      for (QWidget* part : {static_cast<QWidget*>(w->colourBar()),
                            static_cast<QWidget*>(child<QLabel>(*w, "lablbartop")),
                            static_cast<QWidget*>(child<QLabel>(*w, "lablbarbottom")),
                            static_cast<QWidget*>(mapLabel), static_cast<QWidget*>(w->colourMap()),
                            static_cast<QWidget*>(w->logAuto())}) {
        QVERIFY(part->isVisible());
        QVERIFY(part->geometry().right() < w->width());
        if (part != w->colourBar())
          QVERIFY2(part->sizeHint().width() <= part->width(), qPrintable(part->objectName()));
        for (QWidget* other : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
          if (other != part && other->isVisible() && other != w->hidden())
            QVERIFY2(!other->geometry().intersects(part->geometry()),
                     qPrintable(other->objectName() + " under " + part->objectName()));
      }
    }
    // The image holds 1 + (x + 2y) mod 50: 1..50, all painted at one point per pixel.
    QLineEdit* points = child<QLineEdit>(bench.hybrid, "txtnumponits");
    points->setText(QStringLiteral("400"));
    pressButton(bench.hybrid, "cmdrepinnt");
    QCOMPARE(child<QLineEdit>(bench.hybrid, "txtstp")->text(), QStringLiteral(" 1"));
    QCOMPARE(child<QLabel>(bench.hybrid, "lablbartop")->text(), QStringLiteral("50"));
    QCOMPARE(child<QLabel>(bench.hybrid, "lablbarbottom")->text(), QStringLiteral("1"));
  }

  // The map beside the style: chosen by the program as by the user, it repaints at once
  // in its colours; "Color Style" gives the style back, 17 painting like 1.
  void colourMapReplacesTheStyleUntilColorStyleComesBack() {
    Bench bench;
    bench.loadBoth();
    HybridWindow& w = bench.hybrid;
    const auto picture = [&w] { return w.image()->canvas().image().copy(); };
    const auto paintText = [&w] { return child<QLabel>(w, "Lablpaint")->text(); };
    QLineEdit* style = child<QLineEdit>(w, "txtcolrstil");
    QComboBox* map = child<QComboBox>(w, "cmbcolmap");
    QCheckBox* logAuto = child<QCheckBox>(w, "chklogauto");
    QCOMPARE(map->count(), 4);
    QCOMPARE(map->itemText(0), QStringLiteral("Color Style"));
    QCOMPARE(map->currentIndex(), 0);
    QVERIFY(!logAuto->isEnabled());  // it means something only with a map
    child<QLineEdit>(w, "txtnumponits")->setText(QStringLiteral("400"));  // every pixel

    style->setText(QStringLiteral("1"));
    pressButton(w, "cmdrepinnt");
    const QImage heat = picture();
    style->setText(QStringLiteral("17"));
    pressButton(w, "cmdrepinnt");
    QCOMPARE(paintText(), QStringLiteral("[Color Syle] = linear, Heat"));
    QVERIFY(picture() == heat);

    // Chosen by the program: painted at once, only with the map's colours.
    map->setCurrentIndex(1);
    QCOMPARE(map->currentText(), QStringLiteral("viridis"));
    QVERIFY(logAuto->isEnabled());
    QCOMPARE(paintText(), QStringLiteral("[Color Syle] = linear, viridis"));
    const auto& viridis = imageview::mapTable(imageview::ColourMap::Viridis);
    const QImage painted = picture();
    QVERIFY(painted != heat);
    int mapped = 0;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x) {
        const QRgb p = painted.pixel(x, y);
        const platform::Rgb rgb{std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)),
                                std::uint8_t(qBlue(p))};
        QVERIFY(std::find(viridis.begin(), viridis.end(), rgb) != viridis.end());
        mapped += rgb == viridis.back();
      }
    QVERIFY(mapped > 0);  // the brightest pixels are the map's top
    // The bar: the map from the middle of its lowest pixel row to that of its highest.
    const platform::ImageCanvas& bar = w.colourBar()->canvas();
    const double rows = bar.pixelHeight();
    QCOMPARE(bar.pixel(0, 0), imageview::mapColour(imageview::ColourMap::Viridis, 1 - 0.5 / rows));
    QCOMPARE(bar.pixel(0, bar.pixelHeight() - 1),
             imageview::mapColour(imageview::ColourMap::Viridis, 0.5 / rows));

    // The check box: logarithmic over the percentiles, painted at once.
    logAuto->setChecked(true);
    QCOMPARE(paintText(), QStringLiteral("[Color Syle] = log, auto, viridis"));
    QVERIFY(w.core().colours.logAuto);
    QVERIFY(picture() != painted);

    // The other window has its own choice.
    QVERIFY(!bench.model.core().colours.map);
    child<QComboBox>(bench.model, "cmbcolmap")->setCurrentIndex(2);
    QVERIFY(bench.model.core().colours.map == imageview::ColourMap::Inferno);
    QVERIFY(w.core().colours.map == imageview::ColourMap::Viridis);

    // "Color Style" again: 17 paints like 1 whatever the check box says.
    map->setCurrentIndex(0);
    QVERIFY(!logAuto->isEnabled());
    QCOMPARE(paintText(), QStringLiteral("[Color Syle] = linear, Heat"));
    QVERIFY(picture() == heat);
  }

  void wheelZoomsBothWindowsAboutThePointer() {
    Bench bench;
    bench.loadBoth();
    platform::CanvasWidget* image = bench.hybrid.image();
    const QPointF at(image->width() * 0.3, image->height() * 0.6);
    const platform::ImageCanvas& canvas = image->canvas();
    const QPointF held(canvas.toUserX(at.x()), canvas.toUserY(at.y()));
    QWheelEvent wheel(at, image->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(image, &wheel);
    // Two notches in: 0.64 of each side, in both windows, the same point under the pointer.
    QVERIFY(std::fabs((bench.rec.xmax - bench.rec.xmin) - 399 * 0.64) < 0.01);
    QCOMPARE(imageScale(bench.hybrid), region(bench.rec));
    QCOMPARE(imageScale(bench.model), region(bench.rec));
    const double pixelWidth = (bench.rec.xmax - bench.rec.xmin) / image->width();
    QVERIFY(std::fabs(canvas.toUserX(at.x()) - held.x()) < pixelWidth);
    QVERIFY(std::fabs(canvas.toUserY(at.y()) - held.y()) < pixelWidth);
    QVERIFY(!bench.hybrid.paintFrame()->isVisible());

    // The middle button, and the left one with Shift, drag the image: the point pressed on
    // follows the pointer, and the other window follows the region.
    for (const auto& [button, modifiers] : {std::pair{Qt::MiddleButton, Qt::NoModifier},
                                            std::pair{Qt::LeftButton, Qt::ShiftModifier}}) {
      const QPointF from(image->width() * 0.5, image->height() * 0.5), to = from + QPointF(-30, 20);
      const QPointF grabbed(canvas.toUserX(from.x()), canvas.toUserY(from.y()));
      QMouseEvent press(QEvent::MouseButtonPress, from, image->mapToGlobal(from), button, button,
                        modifiers);
      QCoreApplication::sendEvent(image, &press);
      QMouseEvent drag(QEvent::MouseMove, to, image->mapToGlobal(to), Qt::NoButton, button,
                       modifiers);
      QCoreApplication::sendEvent(image, &drag);
      QMouseEvent release(QEvent::MouseButtonRelease, to, image->mapToGlobal(to), button,
                          Qt::NoButton, modifiers);
      QCoreApplication::sendEvent(image, &release);
      QVERIFY(std::fabs(canvas.toUserX(to.x()) - grabbed.x()) < 0.01);
      QVERIFY(std::fabs(canvas.toUserY(to.y()) - grabbed.y()) < 0.01);
      QCOMPARE(imageScale(bench.model), region(bench.rec));
      QCOMPARE(bench.screen.dialogs.beeps, 0);  // no rubber band
      QCOMPARE(countColour(canvas, 1), 0);
    }

    // "Zoom Prev" undoes the last pan; before it, the wheel's run was one step.
    const QRectF beforePans(QPointF(bench.rec.x1pr, bench.rec.y1pr),
                            QPointF(bench.rec.x2pr, bench.rec.y2pr));
    pressButton(bench.model, "cmdzoomprv");
    QCOMPARE(region(bench.rec), beforePans);
    QCOMPARE(imageScale(bench.hybrid), beforePans);
    // Zooming out far enough shows the whole image again.
    QWheelEvent out(at, image->mapToGlobal(at), QPoint(), QPoint(0, -1200), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(image, &out);
    QCOMPARE(region(bench.rec), QRectF(QPointF(1, 1), QPointF(400, 300)));
  }

  void gridsOfDifferentSizes() {
    // The Model grid is loaded for a smaller detector; the Hybrid load then shows a region
    // that reaches beyond it.
    Bench bench;
    bench.rec.detectorWidth = 200, bench.rec.detectorHeight = 300;
    bench.model.txtfil()->setText(QString::fromStdString(bench.path));
    QVERIFY(bench.model.load());
    bench.rec.detectorWidth = 400;
    bench.hybrid.loadpatrn(bench.path);
    QCOMPARE(imageScale(bench.model), QRectF(QPointF(1, 1), QPointF(400, 300)));
    // Beyond the model's 200 columns nothing is painted.
    const platform::RasterCanvas& picture = bench.model.hidden()->canvas();
    const platform::Rgb background = picture.colourAt(350, 150);
    QCOMPARE(background.r, platform::windowColour.r);
    QCOMPARE(background.b, platform::windowColour.b);
    pressButton(bench.model, "cmdradcut");
    move(bench.model, 350.5, 150.5);  // from the centre at 200 to the right: 150 samples
    QCOMPARE(bench.cut1d.nexp, 150.0f);
    QVERIFY(bench.cut1d.expy[0] > 0);
    QCOMPARE(bench.cut1d.expy[149], 0.0f);
  }
};

QTEST_MAIN(ImageWindowsTest)
#include "imagewindows_test.moc"

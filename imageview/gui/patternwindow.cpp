#include "imageview/gui/patternwindow.hpp"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "imageview/colourbar.hpp"
#include "imageview/controls/cuts.hpp"
#include "imageview/controls/detectorload.hpp"
#include "imageview/controls/imageload.hpp"
#include "imageview/controls/imagepresent.hpp"
#include "imageview/imagegrid.hpp"
#include "imageview/painting.hpp"
#include "platform/qt/accessiblefields.hpp"
#include "platform/qt/bringforward.hpp"
#include "platform/twips.hpp"

namespace velmor::imageview {

using platform::pixels;

namespace {

QRect pixelRect(const TwipsRect& r) {
  return {pixels(r.left), pixels(r.top), pixels(r.width), pixels(r.height)};
}

// Image and colour bar where the opening size puts them, until an image gives the layout.
WindowLayout openingLayout() {
  experiment::Experiment square;
  square.xmax = square.ymax = 1;
  return windowLayout(smallestWindowTwips, smallestWindowTwips, square, colourBarTwips);
}

}  // namespace

QSize PatternWindow::smallestSize() {
  return {pixels(smallestWindowTwips), pixels(smallestWindowTwips)};
}

PatternWindow::PatternWindow(WindowKind kind, const ImageLinks& links, QWidget* parent)
    : QWidget(parent), links_(links), core_(kind) {
  const bool hybrid = kind == WindowKind::Hybrid;
  // The window follows its workbench image: the measured one or the modelled one.
  core_.patrn = &windowImage(bench(), kind);
  connect(&links_.bench,
          hybrid ? &workbench::WorkbenchSignals::measuredImageChanged
                 : &workbench::WorkbenchSignals::modelImageChanged,
          this, [this] { imageArrived(core_, bench()); });
  setMouseTracking(true);
  resize(smallestSize());

  image_ =
      new platform::CanvasWidget(hybrid ? QStringLiteral("Picgraf") : QStringLiteral("Pic1"), this);
  image_->setGeometry(pixelRect(openingLayout().image));
  image_->installEventFilter(this);
  // The painted picture, kept aside so that one copy erases every overlay.
  hidden_ = new platform::CanvasWidget(
      hybrid ? QStringLiteral("Picview") : QStringLiteral("Piclayr"), this);
  hidden_->hide();

  // The buttons act on the image; without one they say so.
  const auto onImage = [this](QPushButton* b, std::function<void()> act) {
    connect(b, &QPushButton::clicked, this, [this, act = std::move(act)] {
      if (imageToActOn(core_, links_.screen.dialogs)) act();
    });
  };
  onImage(button("cmdunzoom", "Un Zoom", 600, 60, 1000), [this] { unzoom(); });
  onImage(button("cmdzoomprv", "Zoom Prev", 1650, 60, 1000), [this] { zoomPrev(); });
  onImage(button("cmdrepinnt", "Re Paint", 2700, 60, 1000), [this] { paint(); });
  onImage(button("cmdradcut", "Rad Cut", 3750, 60, 900), [this] { radialCutMode(core_); });
  onImage(button("cmdarccut", "Arc Cut", 4700, 60, 900), [this] { arcCutMode(core_); });

  style_ = field("txtcolrstil", "Color Style", hybrid ? "3" : "1", 600, 1000, 400, 450);
  points_ = field("txtnumponits", hybrid ? "# Points" : "# points", "200", 2100, 750, 600, 450);
  // The Hybrid window's step is the program's to set.
  step_ =
      field("txtstp", hybrid ? "Step" : "step", hybrid ? "50" : "", 3500, 500, 600, 450, hybrid);
  style_->setToolTip(QStringLiteral(
      "1-16: Heat, Physical Rainbow, Dark-Bright Rainbow, Gray, each linear, square root, "
      "fourth root, logarithm; any other number paints like 1"));
  points_->setToolTip(QStringLiteral(
      "Without \"Screen resolution\": blocks along the longer side of the shown region; its "
      "size in pixels paints every pixel"));
  buildPaintFrame();
  buildColourBar();

  connect(image_, &platform::CanvasWidget::pointerMoved, this,
          [this](double x, double y, int b) { pointer(float(x), float(y), b); });
  // A press alone is not a move: the first move with the button held anchors the band.
  // The release ends a drag where it happens rather than at the next move.
  connect(image_, &platform::CanvasWidget::pointerReleased, this,
          [this](double x, double y, int b) {
            if (pointer_.lastbtn == 1) pointer(float(x), float(y), b);
          });
  connect(image_, &platform::CanvasWidget::clicked, this, [this] { imageClicked(); });
}

QPushButton* PatternWindow::button(const char* name, const char* caption, int left, int top,
                                   int width) {
  auto* b = new QPushButton(QString::fromUtf8(caption), this);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(pixels(left), pixels(top), pixels(width), pixels(330));
  return b;
}

QLineEdit* PatternWindow::field(const char* name, const char* label, const char* text,
                                int labelLeft, int labelWidth, int fieldWidth, int top,
                                bool readOnly) {
  auto* caption = new QLabel(QString::fromUtf8(label), this);
  caption->setGeometry(pixels(labelLeft), pixels(top), pixels(labelWidth), pixels(300));
  auto* f = readOnly ? new platform::ReadOnlyField(QString::fromUtf8(text), this)
                     : new QLineEdit(QString::fromUtf8(text), this);
  f->setObjectName(QString::fromLatin1(name));
  f->setGeometry(pixels(labelLeft + labelWidth), pixels(top), pixels(fieldWidth), pixels(300));
  caption->setBuddy(f);
  f->setAccessibleName(caption->text());
  return f;
}

void PatternWindow::buildPaintFrame() {
  const bool hybrid = core_.kind == WindowKind::Hybrid;
  frpaint_ = new QGroupBox(QStringLiteral("painting"), this);
  frpaint_->setAutoFillBackground(true);  // drawn over the image
  frpaint_->setObjectName(QStringLiteral("Frpaint"));
  frpaint_->setGeometry(pixels(imageLeftTwips), pixels(imageTopTwips), pixels(4200), pixels(1500));
  bar1_ = new platform::CanvasWidget(QStringLiteral("Picprogres1"), frpaint_);
  bar2_ = new platform::CanvasWidget(QStringLiteral("Picprogres2"), frpaint_);
  bar1_->setGeometry(pixels(120), pixels(300), pixels(225), pixels(1080));
  bar2_->setGeometry(pixels(420), pixels(300), pixels(225), pixels(1080));
  auto* heading =
      new QLabel(hybrid ? QStringLiteral("Color Style         Color Code        Scale ")
                        : QStringLiteral("Color Stile         Color Code        Scale "),
                 frpaint_);
  heading->setObjectName(QStringLiteral("Labcolrstl"));
  heading->setGeometry(pixels(780), pixels(300), pixels(3300), pixels(300));
  numberLabel_ = new QLabel(QStringLiteral("n#"), frpaint_);
  numberLabel_->setObjectName(QStringLiteral("Lnumcolrstl"));
  numberLabel_->setGeometry(pixels(780), pixels(750), pixels(900), pixels(300));
  rampLabel_ = new QLabel(QStringLiteral("n#"), frpaint_);
  rampLabel_->setObjectName(QStringLiteral("Lablclcd"));
  rampLabel_->setGeometry(pixels(1700), pixels(750), pixels(1400), pixels(300));
  scaleLabel_ = new QLabel(QStringLiteral("n#"), frpaint_);
  scaleLabel_->setObjectName(QStringLiteral("Lablscl"));
  scaleLabel_->setGeometry(pixels(3100), pixels(750), pixels(1000), pixels(300));
  frpaint_->hide();
}

void PatternWindow::buildColourBar() {
  mapLabel_ = new QLabel(QStringLiteral("Colour map"), this);
  colourMap_ = new platform::NamedComboBox(this);
  colourMap_->setObjectName(QStringLiteral("cmbcolmap"));
  colourMap_->addItem(QStringLiteral("Color Style"));
  for (ColourMap map : colourMaps) colourMap_->addItem(QString::fromLatin1(mapName(map)));
  colourMap_->setToolTip(
      QStringLiteral("Color Style: the style number paints; a map paints in its place"));
  mapLabel_->setBuddy(colourMap_);
  colourMap_->setAccessibleName(mapLabel_->text());
  logAuto_ = new QCheckBox(QStringLiteral("Log, auto contrast"), this);
  logAuto_->setObjectName(QStringLiteral("chklogauto"));
  logAuto_->setToolTip(
      QStringLiteral("With a map: logarithmic over the 1st to 99.5th percentile of the "
                     "painted values, otherwise linear over all of them"));
  logAuto_->setEnabled(false);
  // A change made by the program repaints as one made by the user does.
  connect(colourMap_, &QComboBox::currentIndexChanged, this, [this](int index) {
    logAuto_->setEnabled(index > 0);
    paint();
  });
  connect(logAuto_, &QCheckBox::toggled, this, [this] { paint(); });
  screenResolution_ = new QCheckBox(QStringLiteral("Screen resolution"), this);
  screenResolution_->setObjectName(QStringLiteral("chkscreenres"));
  screenResolution_->setChecked(true);
  screenResolution_->setToolTip(QStringLiteral(
      "Paints at the picture's own pixels: every image pixel when zoomed in, the mean of the "
      "pixels a screen pixel covers where the image has more; unticked, \"# Points\" blocks"));
  connect(screenResolution_, &QCheckBox::toggled, this, [this] { paint(); });
  colourBar_ = new platform::CanvasWidget(QStringLiteral("piccolorbar"), this);
  colourBar_->setToolTip(
      QStringLiteral("Wheel: zoom about the pointer; middle button or "
                     "Shift with the left button: drag the image"));
  barTop_ = new QLabel(this);
  barTop_->setObjectName(QStringLiteral("lablbartop"));
  barBottom_ = new QLabel(this);
  barBottom_->setObjectName(QStringLiteral("lablbarbottom"));
  barBottom_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  for (QWidget* w : {static_cast<QWidget*>(colourBar_), static_cast<QWidget*>(barTop_),
                     static_cast<QWidget*>(barBottom_)})
    w->hide();
  addMapColumnBox(screenResolution_);
}

void PatternWindow::addMapColumnBox(QWidget* box) {
  mapColumnBoxes_.push_back(box);
  placeColourBar(openingLayout().colourBar);
}

void PatternWindow::placeColourBar(const TwipsRect& place) {
  // The map's controls on top; under them the ramp, a narrow strip, with its end values
  // to its right, at its ends. A short image leaves the ramp a least height below it.
  constexpr int rowTwips = 330, rampTwips = 250, gapTwips = 60, labelTwips = 300;
  mapLabel_->setGeometry(pixelRect({place.left, place.top, place.width, labelTwips}));
  colourMap_->setGeometry(pixelRect({place.left, place.top + labelTwips, place.width, rowTwips}));
  logAuto_->setGeometry(pixelRect(
      {place.left, place.top + labelTwips + rowTwips + gapTwips, place.width, labelTwips}));
  int rampTop = place.top + mapControlsTwips;
  for (QWidget* box : mapColumnBoxes_) {
    const int height = qobject_cast<QComboBox*>(box) != nullptr ? rowTwips : labelTwips;
    box->setGeometry(pixelRect({place.left, rampTop, place.width, height}));
    rampTop += height + gapTwips;
  }
  const int bottom = std::max(place.top + place.height, rampTop + 2 * labelTwips);
  const QRect r = pixelRect({place.left, rampTop, place.width, bottom - rampTop});
  colourBar_->setGeometry(r.left(), r.top(), pixels(rampTwips), r.height());
  colourBar_->canvas().resize(colourBar_->width(), colourBar_->height());
  const int labelLeft = r.left() + pixels(rampTwips + gapTwips);
  const int labelWidth = std::max(r.right() - labelLeft, 1);
  barTop_->setGeometry(labelLeft, r.top(), labelWidth, pixels(labelTwips));
  barBottom_->setGeometry(labelLeft, r.bottom() - pixels(labelTwips), labelWidth,
                          pixels(labelTwips));
}

void PatternWindow::showColourBar() {
  drawColourBar(colourBar_->canvas(), core_.colours);
  const ColourBarLabels labels = colourBarLabels(core_.imin, core_.imax, core_.kind);
  barTop_->setText(QString::fromStdString(labels.top));
  barBottom_->setText(QString::fromStdString(labels.bottom));
  for (QWidget* w : {static_cast<QWidget*>(colourBar_), static_cast<QWidget*>(barTop_),
                     static_cast<QWidget*>(barBottom_)})
    w->show();
  colourBar_->canvas().refresh();
}

QMdiSubWindow* PatternWindow::subWindow() const {
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void PatternWindow::showWindow(bool restore) {
  if (restore) {
    platform::bringForward(this);
    return;
  }
  QMdiSubWindow* sub = subWindow();
  QWidget* shown = sub != nullptr ? static_cast<QWidget*>(sub) : this;
  shown->show();
  if (sub != nullptr && sub->mdiArea() != nullptr) sub->mdiArea()->setActiveSubWindow(sub);
}

void PatternWindow::progbars(double bar1, double bar2) {
  if (quiet_) return;
  imageview::progbars(bar1_->canvas(), bar2_->canvas(), bar1, bar2);
  bar1_->canvas().refresh();
  bar2_->canvas().refresh();
}

void PatternWindow::paint(bool quiet) {
  if (!core_.hasImage) return;
  paintSettings(core_, rec(), points_->text().toStdString(), style_->text().toStdString());
  const int map = colourMap_->currentIndex();
  core_.colours.map = map > 0 ? std::optional(colourMaps[map - 1]) : std::nullopt;
  core_.colours.logAuto = logAuto_->isChecked();
  core_.screenResolution = screenResolution_->isChecked();
  core_.screenWidth = hidden_->canvas().pixelWidth();
  core_.screenHeight = hidden_->canvas().pixelHeight();
  if (core_.screenResolution && core_.screenWidth > 0) {
    // The step shown is the image pixels one screen pixel spans, at least 1.
    const double perPixel = std::max(std::fabs(rec().xmax - rec().xmin) / core_.screenWidth,
                                     std::fabs(rec().ymax - rec().ymin) / core_.screenHeight);
    core_.stp = std::max(1, static_cast<int>(std::floor(perPixel)));
  }
  step_->setText(QString::fromStdString(leadingBlankText(static_cast<float>(core_.stp))));
  quiet_ = quiet;
  if (!quiet) {
    frpaint_->show();
    frpaint_->raise();
    frpaint_->repaint();
  }
  const StyleLabels labels = stylelabels(core_.colours, core_.kind);
  numberLabel_->setText(QString::fromStdString(labels.number));
  rampLabel_->setText(QString::fromStdString(labels.ramp));
  scaleLabel_->setText(QString::fromStdString(labels.scale));
  showLabels(labels);
  scanrange(core_, rec(), [this](double b1, double b2) { progbars(b1, b2); });
  showColourBar();
  brush();
  frpaint_->hide();
  quiet_ = false;
}

void PatternWindow::brush() {
  imageview::brush(core_, rec(), image_->canvas(), hidden_->canvas(),
                   [this](double b1, double b2) { progbars(b1, b2); });
  if (drawOnPicture(hidden_->canvas()))
    imageview::paintpict(rec(), image_->canvas(), hidden_->canvas());
  image_->canvas().refresh();
}

void PatternWindow::paintpict() {
  imageview::paintpict(rec(), image_->canvas(), hidden_->canvas());
  image_->canvas().refresh();
}

void PatternWindow::relayout(bool quiet) {
  QMdiSubWindow* sub = subWindow();
  if (!core_.hasImage || (sub != nullptr && sub->isMinimized())) return;
  QWidget* outer = sub != nullptr ? static_cast<QWidget*>(sub) : this;
  const QSize wanted = outer->size().expandedTo(smallestSize());
  if (wanted != outer->size()) {
    outer->resize(wanted);
    // A shown sub-window comes back here at once with the raised size.
    if (sub != nullptr && sub->isVisible()) return;
  }
  const WindowLayout layout = windowLayout(platform::twips(wanted.width()),
                                           platform::twips(wanted.height()), rec(), colourBarTwips);
  const QRect rect = pixelRect(layout.image);
  image_->setGeometry(rect);
  // Hidden widgets get their resize events late; the pictures take their size now.
  image_->canvas().resize(rect.width(), rect.height());
  hidden_->resize(rect.size());
  hidden_->canvas().resize(rect.width(), rect.height());
  placeColourBar(layout.colourBar);
  if (layout.strip) placeStrip(*layout.strip);
  paint(quiet);
}

void PatternWindow::regionMoved() {
  relayout(true);
  if (partner_ != nullptr) partner_->relayout(true);
}

void PatternWindow::wheelZoom(float x, float y, double notches) {
  if (!core_.hasImage) return;
  wheelzoom(rec(), pointer_, x, y, notches);
  regionMoved();
}

void PatternWindow::panTo(float x, float y) {
  imageview::panTo(rec(), pointer_, x, y);
  regionMoved();
}

bool PatternWindow::navigationEvent(QEvent* event) {
  const platform::ImageCanvas& canvas = image_->canvas();
  const auto at = [&canvas](QPointF p) {
    return std::pair{float(canvas.toUserX(p.x())), float(canvas.toUserY(p.y()))};
  };
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const auto [x, y] = at(wheel->position());
      wheelZoom(x, y, wheel->angleDelta().y() / 120.0);
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      pointer_.runEnd.reset();  // a press ends a run of wheel notches
      const bool pan =
          press->button() == Qt::MiddleButton ||
          (press->button() == Qt::LeftButton && press->modifiers().testFlag(Qt::ShiftModifier));
      if (!pan || !core_.hasImage) return false;
      const auto [x, y] = at(press->position());
      startPan(pointer_, x, y);
      return true;
    }
    case QEvent::MouseMove:
      if (!pointer_.panning) return false;
      {
        const auto [x, y] = at(static_cast<QMouseEvent*>(event)->position());
        panTo(x, y);
      }
      return true;
    case QEvent::MouseButtonRelease:
      if (!pointer_.panning) return false;
      pointer_.panning = false;
      return true;
    default:
      return false;
  }
}

void PatternWindow::unzoom() {
  fullregion(rec());
  relayout();
  if (partner_ != nullptr) partner_->extnzoom();
}

void PatternWindow::extnzoom() {
  fullregion(rec());
  relayout();
}

void PatternWindow::zoomPrev() {
  if (!zoomprev(rec())) return;
  relayout();
  if (partner_ != nullptr) partner_->dualzoomprev();
}

void PatternWindow::dualzoom() {
  relayout();
}

void PatternWindow::dualzoomprev() {
  if (hasPrevious(rec())) relayout();
}

void PatternWindow::linperf(float x, float y) {
  paintpict();
  imageview::linperf(core_, rec(), x, y, links_.cut1d, &image_->canvas());
}

void PatternWindow::arcperf(float x, float y) {
  paintpict();
  imageview::arcperf(core_, rec(), x, y, links_.cut1d, &image_->canvas());
}

void PatternWindow::pointer(float x, float y, int buttons) {
  switch (pointerStep(pointer_, x, y, buttons)) {
    case PointerStep::Press:
      break;
    case PointerStep::Drag:
      imageview::paintpict(rec(), image_->canvas(), hidden_->canvas());
      drawRubberBand(image_->canvas(), pointer_.xanch, pointer_.yanch, x, y);
      break;
    case PointerStep::Release:
      if (wideEnough(pointer_, x, y)) {
        zoomto(rec(), x, y, pointer_.xanch, pointer_.yanch);
        relayout();
        if (partner_ != nullptr) partner_->dualzoom();
      } else {
        links_.screen.dialogs.beep();
        imageview::paintpict(rec(), image_->canvas(), hidden_->canvas());
      }
      break;
    case PointerStep::Hover:
      if (partner_ != nullptr) partner_->crossother(x, y);
      break;
  }
  cutUnderPointer(x, y);
  finishPointer(pointer_, x, y, buttons);
  afterPointer(x, y);
  image_->canvas().refresh();
}

void PatternWindow::cutUnderPointer(float x, float y) {
  if (!cutsFollow() || !(core_.radcut || core_.arccut)) return;
  // The copy erases the path of the cut before.
  imageview::paintpict(rec(), image_->canvas(), hidden_->canvas());
  followPointer(core_, rec(), x, y, links_.cut1d, &image_->canvas());
}

void PatternWindow::crossother(float x, float y) {
  if (!core_.hasImage) return;
  imageview::paintpict(rec(), image_->canvas(), hidden_->canvas());
  drawDoubleCross(image_->canvas(), x, y);
  image_->canvas().refresh();
}

void PatternWindow::offImage() {
  clearStrip();
  if (core_.hasImage) paintpict();
  if (partner_ != nullptr && partner_->core_.hasImage) partner_->paintpict();
}

void PatternWindow::imageClicked() {
  cutsOff(core_);
}

void PatternWindow::mouseMoveEvent(QMouseEvent* event) {
  offImage();
  QWidget::mouseMoveEvent(event);
}

bool PatternWindow::event(QEvent* event) {
  // Inside the workbench the window lives in a sub-window, whose size is the window's; it
  // opens at 4000 x 4000 twips.
  if (event->type() == QEvent::ParentChange)
    if (QMdiSubWindow* sub = subWindow()) {
      sub->installEventFilter(this);
      sub->resize(smallestSize());
    }
  return QWidget::event(event);
}

bool PatternWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image_ && navigationEvent(event)) return true;
  if (watched == image_ && event->type() == QEvent::Leave) {
    offImage();
  } else if (watched == subWindow() && event->type() == QEvent::Resize) {
    relayout();
  } else if (watched == subWindow() && event->type() == QEvent::WindowStateChange &&
             (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)) {
    // Restored from its bar, the window takes its place and size only after this event;
    // the picture is painted again once they are final.
    QTimer::singleShot(0, this, [this] { relayout(); });
  }
  return QWidget::eventFilter(watched, event);
}

void PatternWindow::setJobs(platform::JobRunner* jobs) {
  jobs_ = jobs;
  connect(jobs, &platform::JobRunner::failed, this, [this](const QString& message) {
    if (!loading_) return;
    links_.screen.progress.clear();
    links_.screen.progress.refresh();
    links_.screen.dialogs.message(message.toStdString());
  });
  connect(jobs, &platform::JobRunner::finished, this, [this] {
    if (std::exchange(loading_, false)) loadEnded();
  });
}

bool PatternWindow::runLoad(LoadWork work) {
  if (jobs_ == nullptr) {
    std::function<void()> commit;
    try {
      LoadDisplay display(links_.screen);
      commit = work(Progress([&display](const ProgressStep& step) {
        display.show(step);
        return true;
      }));
    } catch (const Error& e) {
      links_.screen.progress.clear();
      links_.screen.progress.refresh();
      links_.screen.dialogs.message(e.what());
      loadEnded();
      return true;
    }
    commit();
    loadEnded();
    return true;
  }
  if (jobs_->busy()) return false;
  auto display = std::make_shared<LoadDisplay>(links_.screen);
  loading_ = true;
  jobs_->start(
      [work = std::move(work),
       shown = std::weak_ptr<LoadDisplay>(display)](const Progress& progress) {
        // The commit may ask (the size question): no "Loading 100%" stands behind it. Weak,
        // so that the display (the caption's guard) is never let go on the worker.
        return platform::JobRunner::Commit([commit = work(progress), shown] {
          if (const auto display = shown.lock()) display->finish();
          commit();
        });
      },
      {}, [display](const ProgressStep& step) { display->show(step); });
  return true;
}

bool PatternWindow::loadAsJob(const std::string& path, bool binary, std::function<void()> shown) {
  if (jobs_ == nullptr || jobs_->busy()) return false;
  // A text image whose header states another size asks first, as a detector file does.
  if (!binary && !settleTextImageSize(path, bench(), links_.screen.dialogs)) return true;
  const experiment::Instrument instrument = bench().instrument();
  if (binary) {
    try {
      checkBinarySize(path, instrument);
    } catch (const Error& e) {
      // Refused before any read: no job, and the window stays as it was.
      links_.screen.dialogs.message(e.what());
      return true;
    }
  }
  return runLoad([this, path, binary, instrument, shown](const Progress& progress) {
    auto loaded = std::make_shared<LoadedImage>(readImageFile(path, binary, instrument, progress));
    return [this, loaded, shown] {
      keepLoadedImage(core_, std::move(*loaded), bench(), links_.screen);
      links_.screen.progress.refresh();
      showWindow(false);
      unzoom();
      if (shown) shown();
    };
  });
}

}  // namespace velmor::imageview

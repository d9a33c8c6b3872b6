/*
 * Builds and runs the Cake window: a row of controls, the cake picture between its χ axis, the
 * ring's χ profile and a colour bar, a 2θ axis below, and a readout line. Workbench signals and
 * control changes mark the cake stale through invalidate, which recomputes it on a later
 * event-loop turn while the window shows. compute and profile1d run their work on the job runner
 * when one is set, or at once otherwise; the commit they return is what changes the window.
 * takeCake keeps the zoom while the bin counts match, and paint redraws every canvas and saves a
 * copy so that pointer drags can erase the rubber band by copying it back.
 */
#include "cake/gui/cakewindow.hpp"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <utility>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "imageview/colourmaps.hpp"
#include "platform/qt/accessiblefields.hpp"

namespace velmor::cake {

namespace {

QString qtext(const std::string& s) {
  return QString::fromStdString(s);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  // The caption is read as UTF-8 so that θ, χ and … come through; the object name is plain
  // Latin-1.
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// A label and its field, the label the field's buddy and its accessible name.
QLabel* labelFor(QWidget* parent, const char* caption, QWidget* field) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setBuddy(field);
  // The caption also becomes the field's accessible name, so the field is named even apart from
  // its label.
  field->setAccessibleName(label->text());
  return label;
}

}  // namespace

CakeWindow::CakeWindow(const CakeLinks& links, QWidget* parent) : QWidget(parent), links_(links) {
  setObjectName(QStringLiteral("cake"));
  setWindowTitle(QStringLiteral("Cake"));
  resize(900, 560);

  cmdcake_ = button(this, "cmdcake", "Cake");
  cmdcake_->setToolTip(QStringLiteral("Integrate the image into 2θ × χ bins"));
  source_ = new platform::NamedComboBox(this);
  source_->setObjectName(QStringLiteral("cmbcakesource"));
  // The order matters: source() maps indices 0, 1 and 2 to Measured, Model and Residual.
  source_->addItems(
      {QStringLiteral("Measured"), QStringLiteral("Model"), QStringLiteral("Fit residual")});
  source_->setItemData(2, QStringLiteral("The last texture fit's measured minus model cake"),
                       Qt::ToolTipRole);
  tthBins_ = new QSpinBox(this);
  tthBins_->setObjectName(QStringLiteral("spncaketth"));
  tthBins_->setRange(10, 10000);
  tthBins_->setValue(1000);
  // Without keyboard tracking, valueChanged fires only when editing ends, so typing 1000 does not
  // invalidate the cake for 1, 10 and 100 on the way.
  tthBins_->setKeyboardTracking(false);
  chiBins_ = new QSpinBox(this);
  chiBins_->setObjectName(QStringLiteral("spncakechi"));
  chiBins_->setRange(4, 3600);
  chiBins_->setValue(360);
  chiBins_->setKeyboardTracking(false);
  auto* unzoom = button(this, "cmdcakeunzoom", "Un Zoom");
  auto* zoomPrev = button(this, "cmdcakezoomprv", "Zoom Prev");
  colourMap_ = new platform::NamedComboBox(this);
  colourMap_->setObjectName(QStringLiteral("cmbcolmap"));
  // Items are added in the order of imageview::colourMaps, and paint indexes that array with the
  // combo box's current index.
  for (imageview::ColourMap map : imageview::colourMaps)
    colourMap_->addItem(QString::fromLatin1(imageview::mapName(map)));
  logAuto_ = new QCheckBox(QStringLiteral("Log, auto contrast"), this);
  logAuto_->setObjectName(QStringLiteral("chklogauto"));
  logAuto_->setChecked(true);
  lines_ = new QCheckBox(QStringLiteral("Reflections"), this);
  lines_->setObjectName(QStringLiteral("chkcakelines"));
  lines_->setToolTip(QStringLiteral("The current crystal's reflections as lines at their 2θ"));
  lines_->setChecked(true);
  cmdprofile_ = button(this, "cmdprofile1d", "1D Profile");
  cmdprofile_->setToolTip(
      QStringLiteral("The measured image integrated over χ into Show Cut, with its σ"));
  cmdsave_ = button(this, "cmdsavecake", "Save Cake…");

  auto* top = new QHBoxLayout;
  top->addWidget(cmdcake_);
  top->addWidget(labelFor(this, "Image", source_));
  top->addWidget(source_);
  top->addWidget(labelFor(this, "2θ bins", tthBins_));
  top->addWidget(tthBins_);
  top->addWidget(labelFor(this, "χ bins", chiBins_));
  top->addWidget(chiBins_);
  top->addWidget(unzoom);
  top->addWidget(zoomPrev);
  top->addStretch(1);
  auto* second = new QHBoxLayout;
  second->addWidget(labelFor(this, "Colour map", colourMap_));
  second->addWidget(colourMap_);
  second->addWidget(logAuto_);
  second->addWidget(lines_);
  second->addWidget(cmdprofile_);
  second->addWidget(cmdsave_);
  second->addStretch(1);

  piccake_ = new platform::CanvasWidget(QStringLiteral("piccake"), this);
  piccake_->setMinimumSize(300, 240);
  piccake_->setToolTip(
      QStringLiteral("Drag: zoom to the band; wheel: zoom about the pointer; click: the χ "
                     "profile of the ring under the pointer into Show Cut"));
  // The filter takes the wheel events on the cake picture for zooming; see eventFilter.
  piccake_->installEventFilter(this);
  picprofile_ = new platform::CanvasWidget(QStringLiteral("piccakeprofile"), this);
  picprofile_->setFixedWidth(140);
  picprofile_->setToolTip(QStringLiteral("Intensity along the ring under the pointer, against χ"));
  tthAxis_ = new platform::CanvasWidget(QStringLiteral("piccakeaxis2th"), this);
  tthAxis_->setFixedHeight(22);
  chiAxis_ = new platform::CanvasWidget(QStringLiteral("piccakeaxischi"), this);
  chiAxis_->setFixedWidth(44);
  auto* tthTitle = new QLabel(QStringLiteral("2θ (°)"), this);
  auto* chiTitle = new QLabel(QStringLiteral("χ (°)"), this);
  auto* pictures = new QGridLayout;
  pictures->setSpacing(0);
  pictures->addWidget(chiTitle, 0, 0);
  pictures->addWidget(chiAxis_, 1, 0);
  pictures->addWidget(piccake_, 1, 1);
  pictures->addWidget(picprofile_, 1, 2);
  // The colour bar right of the χ strip, with the values of its ends.
  picbar_ = new platform::CanvasWidget(QStringLiteral("piccakebar"), this);
  picbar_->setFixedWidth(14);
  barTop_ = new QLabel(this);
  barTop_->setObjectName(QStringLiteral("lablcakebartop"));
  barBottom_ = new QLabel(this);
  barBottom_->setObjectName(QStringLiteral("lablcakebarbottom"));
  auto* bar = new QVBoxLayout;
  bar->setContentsMargins(6, 0, 0, 0);
  bar->addWidget(barTop_);
  bar->addWidget(picbar_, 1, Qt::AlignHCenter);
  bar->addWidget(barBottom_);
  pictures->addLayout(bar, 1, 3);
  pictures->addWidget(tthAxis_, 2, 1);
  pictures->addWidget(tthTitle, 3, 1, Qt::AlignHCenter);
  // Column 1 and row 1, which hold the cake picture, take all the extra space; the axes and side
  // strips keep their fixed sizes.
  pictures->setColumnStretch(1, 1);
  pictures->setRowStretch(1, 1);
  readout_ = new QLabel(this);
  readout_->setObjectName(QStringLiteral("lablcakeread"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(second);
  layout->addLayout(pictures, 1);
  layout->addWidget(readout_);

  connect(cmdcake_, &QPushButton::clicked, this, [this] { compute(); });
  connect(cmdprofile_, &QPushButton::clicked, this, [this] { profile1d(); });
  connect(cmdsave_, &QPushButton::clicked, this, [this] { saveCakeFiles(); });
  connect(unzoom, &QPushButton::clicked, this, [this] { unzoomView(); });
  connect(zoomPrev, &QPushButton::clicked, this, [this] { zoomPrevView(); });
  // Residual is already computed and is shown directly; Measured or Model needs the cake computed
  // again.
  connect(source_, &QComboBox::currentIndexChanged, this, [this] {
    if (source() == CakeSource::Residual)
      showResidual();
    else
      invalidate();
  });
  connect(tthBins_, &QSpinBox::valueChanged, this, [this] { invalidate(); });
  connect(chiBins_, &QSpinBox::valueChanged, this, [this] { invalidate(); });
  connect(colourMap_, &QComboBox::currentIndexChanged, this, [this] { paint(); });
  connect(logAuto_, &QCheckBox::toggled, this, [this] { paint(); });
  connect(lines_, &QCheckBox::toggled, this, [this] { paint(); });
  connect(piccake_, &platform::CanvasWidget::resized, this, [this] { paint(); });
  connect(tthAxis_, &platform::CanvasWidget::resized, this, [this] { paint(); });
  connect(chiAxis_, &platform::CanvasWidget::resized, this, [this] { paint(); });
  connect(picbar_, &platform::CanvasWidget::resized, this, [this] { paint(); });
  // A resized profile strip is only cleared; it is drawn again on the next pointer move.
  connect(picprofile_, &platform::CanvasWidget::resized, this, [this] {
    picprofile_->canvas().clear();
    picprofile_->canvas().refresh();
  });
  connect(piccake_, &platform::CanvasWidget::pointerMoved, this,
          [this](double x, double y, int b) { pointer(float(x), float(y), b); });
  connect(piccake_, &platform::CanvasWidget::pointerReleased, this,
          [this](double x, double y, int b) {
            // A release is passed on only when the left button was the last held, so that the end
            // of a left drag reaches pointer() and zooms.
            if (pointer_.lastbtn == 1) pointer(float(x), float(y), b);
          });
  connect(piccake_, &platform::CanvasWidget::clicked, this, [this] {
    // A click that ended a drag has zoomed; a plain one sends the ring's profile.
    if (std::exchange(dragEnded_, false) || !cake_) return;
    // The ring is the one at the pointer's last x, the 2θ under it; Show Cut gets its profile only
    // when chiProfileAt yields one.
    if (const auto profile = chiProfileAt(*cake_, pointer_.xmouse))
      handChiProfile(*profile, links_.cut1d);
  });

  // What the cake is computed from: the geometry, the image shown, its mask.
  auto& bench = links_.bench;
  connect(&bench, &workbench::WorkbenchSignals::instrumentChanged, this, [this] { invalidate(); });
  connect(&bench, &workbench::WorkbenchSignals::measuredImageChanged, this, [this] {
    // Only a change to the image the cake is made from matters; a new model image leaves a
    // measured cake alone.
    if (source() == CakeSource::Measured) invalidate();
  });
  connect(&bench, &workbench::WorkbenchSignals::modelImageChanged, this, [this] {
    if (source() == CakeSource::Model) invalidate();
  });
  connect(&bench, &workbench::WorkbenchSignals::reflectionsChanged, this, [this] { paint(); });
  // A fit's end shows its residual.
  connect(&bench, &workbench::WorkbenchSignals::fitResidualChanged, this, [this] {
    // When another source is chosen, setting the combo box to Residual fires its
    // currentIndexChanged handler, which then calls showResidual. So both branches end by showing
    // the residual.
    if (source() == CakeSource::Residual)
      showResidual();
    else
      source_->setCurrentIndex(2);
  });
}

void CakeWindow::setJobs(platform::JobRunner* jobs) {
  jobs_ = jobs;
  connect(jobs, &platform::JobRunner::failed, this, [this](const QString& message) {
    // running_ is set only for jobs this window started, so failures of other windows' jobs are
    // left to them.
    if (!running_) return;
    links_.screen.progress.clear();
    links_.screen.progress.refresh();
    links_.screen.dialogs.message(message.toStdString());
  });
  connect(jobs, &platform::JobRunner::finished, this, [this] {
    running_ = false;
    // The cake went stale while a job held the runner, this window's or another's.
    if (stale_ && isVisible())
      QTimer::singleShot(0, this, [this] {
        if (stale_) compute();
      });
  });
}

CakeSource CakeWindow::source() const {
  switch (source_->currentIndex()) {
    case 1:
      return CakeSource::Model;
    case 2:
      return CakeSource::Residual;
    // Any other index, including -1 for an empty box, counts as Measured.
    default:
      return CakeSource::Measured;
  }
}

azimuthal::CakeSetup CakeWindow::setup() const {
  azimuthal::CakeSetup s;
  s.twoThetaBins = tthBins_->value();
  s.chiBins = chiBins_->value();
  return s;
}

void CakeWindow::invalidate() {
  // What the pointer read off the old cake goes with it.
  readout_->clear();
  picprofile_->canvas().clear();
  picprofile_->canvas().refresh();
  // Before the first cake nothing is computed unasked.
  if (!cake_) return;
  stale_ = true;
  // The zero timer lets several invalidations within one turn, such as both bin counts changing,
  // collapse into one compute: the first clears stale_ and the rest find it false.
  if (isVisible())
    QTimer::singleShot(0, this, [this] {
      if (stale_) compute();
    });
}

void CakeWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Opened on an image, the window shows its cake at once rather than an empty area.
  const workbench::Workbench& bench = links_.bench.bench();
  // Residual is left out, so opening the window never shows the "no fit residual" message unasked.
  if (!cake_ && source() != CakeSource::Residual &&
      !(source() == CakeSource::Measured ? bench.measuredImage() : bench.modelImage()).empty())
    stale_ = true;
  if (stale_)
    QTimer::singleShot(0, this, [this] {
      if (stale_) compute();
    });
}

bool CakeWindow::showResidual() {
  // stale_ is cleared even when there is no residual, so a pending timer does not repeat the
  // message.
  stale_ = false;
  const std::optional<azimuthal::Cake>& residual = links_.bench.bench().fitResidual();
  if (!residual) {
    links_.screen.dialogs.message("There is no fit residual: run Fit to Experiment first.");
    return false;
  }
  residualShown_ = true;
  takeCake(*residual);
  return true;
}

void CakeWindow::takeCake(azimuthal::Cake cake) {
  // An empty cake_ or different bin counts, such as 1000×360 changing to 500×360, resets the zoom;
  // a cake with the same bins keeps the zoomed region.
  const bool sameBins = cake_ && cake_->twoThetaDeg.size() == cake.twoThetaDeg.size() &&
                        cake_->chiDeg.size() == cake.chiDeg.size();
  cake_ = std::move(cake);
  if (!sameBins) unzoom(view_, *cake_);
  paint();
}

bool CakeWindow::compute() {
  // The residual is computed already: taking it needs no job.
  if (source() == CakeSource::Residual) return showResidual();
  // With the runner busy, stale_ stays set so that the finished handler can retry.
  if (jobs_ != nullptr && jobs_->busy()) return false;
  const Image& image = source() == CakeSource::Measured ? links_.bench.bench().measuredImage()
                                                        : links_.bench.bench().modelImage();
  if (image.empty()) {
    stale_ = false;
    links_.screen.dialogs.message(source() == CakeSource::Measured
                                      ? "There is no measured image: open one first."
                                      : "There is no model image: compute or load one first.");
    // This returns true because the request was handled even though nothing was computed; false is
    // reserved for a busy runner.
    return true;
  }
  const CakeRequest request =
      cakeRequest(links_.bench.bench(), source(), links_.measuredMask(), setup());
  stale_ = false;
  // The table is copied into the work, so the work never reads kept_; only the commit replaces it.
  const KeptTable kept = kept_;
  // The work only computes; every change to the window (kept_, tablesBuilt_, residualShown_, the
  // cake) happens in the commit it returns.
  auto work = [this, request, kept](const Progress& progress) -> platform::JobRunner::Commit {
    auto result = std::make_shared<CakeResult>(computeCake(request, kept, progress));
    return [this, result] {
      // tablesBuilt_ rises only when the result reports that a table was built.
      if (result->built) ++tablesBuilt_;
      kept_ = std::move(result->table);
      // A computed cake comes from the measured or model image, so the unsigned colour scale
      // returns.
      residualShown_ = false;
      links_.screen.progress.clear();
      links_.screen.progress.refresh();
      takeCake(std::move(result->cake));
    };
  };
  // Without a runner, the work and then its commit run at once; progress is drawn directly, and an
  // Error becomes a message.
  if (jobs_ == nullptr) {
    try {
      CakeDisplay display(links_.screen);
      work(Progress([&display](const ProgressStep& step) {
        display.show(step);
        return true;
      }))();
    } catch (const Error& e) {
      links_.screen.dialogs.message(e.what());
    }
    return true;
  }
  auto display = std::make_shared<CakeDisplay>(links_.screen);
  // running_ takes the answer from start, so the failed handler reports only jobs this window
  // managed to start.
  running_ = jobs_->start(std::move(work), {cmdcake_, cmdprofile_, source_, tthBins_, chiBins_},
                          [display](const ProgressStep& step) { display->show(step); });
  return running_;
}

bool CakeWindow::profile1d() {
  if (jobs_ != nullptr && jobs_->busy()) return false;
  if (links_.bench.bench().measuredImage().empty()) {
    links_.screen.dialogs.message("There is no measured image: open one first.");
    return true;
  }
  const CakeRequest request =
      cakeRequest(links_.bench.bench(), CakeSource::Measured, links_.measuredMask(), setup());
  // The 2θ bin count is read now and captured by value, so later edits do not reach the running
  // job.
  const int bins = tthBins_->value();
  auto work = [this, request, bins](const Progress& progress) -> platform::JobRunner::Commit {
    auto profile =
        std::make_shared<azimuthal::RadialProfile>(radialProfile(request, bins, progress));
    return [this, profile] {
      links_.screen.progress.clear();
      links_.screen.progress.refresh();
      // The profile and its hand-over count go into accurate_, which accurateProfile() exposes for
      // Show Cut's Save….
      handRadialProfile(*profile, links_.shown, links_.cut1d, accurate_);
    };
  };
  if (jobs_ == nullptr) {
    try {
      // Without a runner, a default Progress is passed and the commit runs at once.
      work({})();
    } catch (const Error& e) {
      links_.screen.dialogs.message(e.what());
    }
    return true;
  }
  auto display = std::make_shared<CakeDisplay>(links_.screen);
  running_ = jobs_->start(std::move(work), {cmdcake_, cmdprofile_, source_, tthBins_, chiBins_},
                          [display](const ProgressStep& step) { display->show(step); });
  return running_;
}

void CakeWindow::saveCakeFiles() {
  // The file-picker route is taken only when a cake exists; with none, saveCake reports that there
  // is nothing to save.
  if (saveRequest_ && cake_) {
    saveRequest_();
    return;
  }
  saveCake(cake_ ? &*cake_ : nullptr, links_.screen.dialogs);
}

void CakeWindow::paint() {
  platform::ImageCanvas& canvas = piccake_->canvas();
  if (!cake_) {
    barTop_->clear();
    barBottom_->clear();
    for (platform::ImageCanvas* c :
         {&canvas, &tthAxis_->canvas(), &chiAxis_->canvas(), &picbar_->canvas()}) {
      c->clear();
      c->refresh();
    }
    return;
  }
  drawTwoThetaAxis(tthAxis_->canvas(), *cake_, view_.shown);
  tthAxis_->canvas().refresh();
  drawChiAxis(chiAxis_->canvas(), *cake_, view_.shown);
  chiAxis_->canvas().refresh();
  imageview::ColourChoice choice;
  // max(0, …) maps an empty selection (-1) to the first colour map.
  choice.map = imageview::colourMaps[std::max(0, colourMap_->currentIndex())];
  choice.logAuto = logAuto_->isChecked();
  // paintCake returns the value range it painted; its ends label the colour bar to 4 significant
  // digits.
  const PaintRange range = paintCake(canvas, *cake_, view_.shown, choice, residualShown_);
  drawCakeColourBar(picbar_->canvas(), choice, residualShown_);
  picbar_->canvas().refresh();
  barTop_->setText(QString::fromStdString(significantText(range.hi, 4)));
  barBottom_->setText(QString::fromStdString(significantText(range.lo, 4)));
  // A signed cake has a scale of its own.
  colourMap_->setEnabled(!residualShown_);
  logAuto_->setEnabled(!residualShown_);
  // The lines are drawn before the copy below, so the saved picture includes them and overlay()
  // restores them too.
  if (lines_->isChecked())
    drawReflectionLines(
        canvas, reflectionLines(links_.bench.bench().diffraction().ref, *cake_, view_.shown),
        view_.shown, residualShown_ ? signedLineColour : lineColour);
  // painted_ is resized to the canvas's pixel size on every paint, because the picture may have
  // been resized since.
  painted_.resize(canvas.pixelWidth(), canvas.pixelHeight());
  painted_.copyFrom(canvas, 0, 0);
  canvas.refresh();
}

void CakeWindow::overlay() {
  platform::ImageCanvas& canvas = piccake_->canvas();
  const platform::UserScale scale = canvas.scale();
  // The copy works in pixels, so the scale is switched to pixel coordinates for it and then
  // restored for drawing in view coordinates.
  canvas.setScale(0, 0, canvas.pixelWidth(), canvas.pixelHeight());
  canvas.copyFrom(painted_, 0, 0);
  canvas.setScale(scale.left, scale.top, scale.right, scale.bottom);
}

void CakeWindow::unzoomView() {
  if (!cake_) return;
  unzoom(view_, *cake_);
  paint();
}

void CakeWindow::zoomPrevView() {
  if (zoomPrev(view_)) paint();
}

void CakeWindow::wheel(float x, float y, double notches) {
  if (!cake_) return;
  wheelZoom(view_, *cake_, x, y, notches);
  paint();
}

void CakeWindow::showReadout(float x, float y) {
  const auto t = binAt(x, static_cast<int>(cake_->twoThetaDeg.size()));
  const auto c = binAt(y, static_cast<int>(cake_->chiDeg.size()));
  // A missing bin on either axis clears the readout rather than showing a stale value.
  if (!t || !c) {
    readout_->clear();
    return;
  }
  // Bins are stored one χ row after another: bin (t, c) sits at c × (number of 2θ bins) + t, so t
  // = 5, c = 2 with 1000 2θ bins is index 2005.
  const std::size_t k = static_cast<std::size_t>(*c) * cake_->twoThetaDeg.size() + *t;
  const std::string intensity =
      cake_->count[k] > 0 ? significantText(cake_->intensity[k], 5) : std::string("no pixel");
  readout_->setText(qtext("2θ = " + significantText(cake_->twoThetaDeg[*t], 6) + "°   χ = " +
                          significantText(cake_->chiDeg[*c], 5) + "°   I = " + intensity));
}

void CakeWindow::pointer(float x, float y, int buttons) {
  if (!cake_) return;
  platform::ImageCanvas& canvas = piccake_->canvas();
  // pointerStep classifies the move against the state from the previous call, and finishPointer
  // records the new state only afterwards; Release therefore still sees the drag's anchor.
  switch (imageview::pointerStep(pointer_, x, y, buttons)) {
    case imageview::PointerStep::Drag:
      // Each drag step restores the saved painting before drawing the band, so only the current
      // band is visible.
      overlay();
      imageview::drawRubberBand(canvas, pointer_.xanch, pointer_.yanch, x, y);
      break;
    case imageview::PointerStep::Release:
      // This is set on every release, whether it zooms or beeps, so the click signal that follows
      // is not treated as a plain click.
      dragEnded_ = true;
      if (imageview::wideEnough(pointer_, x, y)) {
        zoomTo(view_, *cake_, pointer_.xanch, pointer_.yanch, x, y);
        paint();
      } else {
        // A band too narrow to zoom beeps and is erased by restoring the painting.
        links_.screen.dialogs.beep();
        overlay();
      }
      break;
    case imageview::PointerStep::Press:
    case imageview::PointerStep::Hover:
      break;
  }
  imageview::finishPointer(pointer_, x, y, buttons);
  showReadout(x, y);
  drawChiProfile(picprofile_->canvas(), chiProfileAt(*cake_, x), *cake_, view_.shown);
  picprofile_->canvas().refresh();
  canvas.refresh();
}

bool CakeWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == piccake_ && event->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(event);
    const platform::ImageCanvas& canvas = piccake_->canvas();
    // The wheel position is converted to view coordinates. angleDelta counts 120 per standard
    // notch, so one notch gives 1.0 and a finer wheel gives fractions.
    wheel(float(canvas.toUserX(w->position().x())), float(canvas.toUserY(w->position().y())),
          w->angleDelta().y() / 120.0);
    // Returning true consumes the wheel event, so it goes no further.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velmor::cake

#include "imageview/gui/hybridwindow.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/numbers.hpp"
#include "imageview/controls/cuts.hpp"
#include "imageview/controls/detectorload.hpp"
#include "imageview/controls/imageload.hpp"
#include "imageview/controls/imagepresent.hpp"
#include "imageview/controls/maskload.hpp"
#include "imageview/controls/ringconics.hpp"
#include "imageview/readout.hpp"
#include "platform/qt/accessiblefields.hpp"
#include "platform/twips.hpp"
#include "shell/picker.hpp"

namespace velmor::imageview {

using platform::pixels;

namespace {

QString qtext(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

HybridWindow::HybridWindow(const ImageLinks& links, QWidget* parent)
    : PatternWindow(WindowKind::Hybrid, links, parent) {
  setObjectName(QStringLiteral("Hibrid"));
  setWindowTitle(QStringLiteral("Hybrid"));
  core_.mask = &bench().measuredMask();

  connect(button("cmdbeam", "Beam Centr", buttonsEnd, 60, 1100), &QPushButton::clicked, this,
          [this] {
            if (imageToActOn(core_, links_.screen.dialogs)) showFrame(true);
          });
  connect(button("cmdlineintg", "Integrate", buttonsEnd + 1150, 60, 1100), &QPushButton::clicked,
          this, [this] { integrate(true); });
  connect(button("cmdnolineintg", "Integrate / Rad", buttonsEnd + 2300, 60, 1500),
          &QPushButton::clicked, this, [this] { integrate(false); });
  buildMaskButtons();

  lablpaint_ = new QLabel(qtext(labels_.paint), this);
  lablpaint_->setObjectName(QStringLiteral("Lablpaint"));
  lablpaint_->setGeometry(pixels(selectorLeft), pixels(450), pixels(6000), pixels(300));

  chkrings_ = new QCheckBox(QStringLiteral("Rings"), this);
  chkrings_->setObjectName(QStringLiteral("chkrings"));
  chkrings_->setToolTip(QStringLiteral(
      "The crystal's reflections as the rings they make on the detector, tilt included"));
  addMapColumnBox(chkrings_);
  cmbringsrc_ = new platform::NamedComboBox(this);
  cmbringsrc_->setObjectName(QStringLiteral("cmbringsrc"));
  cmbringsrc_->addItems({QStringLiteral("Crystal's rings"), QStringLiteral("Calibrant's rings")});
  cmbringsrc_->setAccessibleName(QStringLiteral("Rings of"));
  cmbringsrc_->setToolTip(QStringLiteral(
      "The crystal: its reflection list (\"Calculate Intensities\" or \"All PF and XRD\"); "
      "the calibrant: the standard, CIF or cell chosen in the Calibration window"));
  addMapColumnBox(cmbringsrc_);
  const auto redraw = [this] {
    if (core_.hasImage) brush();
  };
  connect(chkrings_, &QCheckBox::toggled, this, [this, redraw] {
    redraw();
    ringsChosen();
  });
  connect(cmbringsrc_, &QComboBox::currentIndexChanged, this, [this, redraw] {
    if (!chkrings_->isChecked()) return;
    redraw();
    ringsChosen();
  });
  // The rings follow the geometry and the reflection list while they show.
  for (auto signal : {&workbench::WorkbenchSignals::instrumentChanged,
                      &workbench::WorkbenchSignals::reflectionsChanged})
    connect(&links_.bench, signal, this, [this, redraw] {
      if (chkrings_->isChecked()) redraw();
    });

  chkfliprows_ = new QCheckBox(QStringLiteral("Flip Rows"), this);
  chkfliprows_->setObjectName(QStringLiteral("chkfliprows"));
  chkfliprows_->setToolTip(QStringLiteral(
      "The image with its rows in reverse order, as programs that read the file bottom row "
      "first show it; painting, cuts, integration, the cake and the calibration all use it so. "
      "The geometry stays: for a PONI file calibrated that way, tick \"Rows reversed\" in "
      "\"Import Geometry…\" instead"));
  addMapColumnBox(chkfliprows_);
  connect(chkfliprows_, &QCheckBox::toggled, this, [this](bool on) {
    // The same file and frame, turned: the frame selector stays.
    keepingDetector_ = true;
    bench().setMeasuredRowsReversed(on);
    keepingDetector_ = false;
    if (core_.hasImage) unzoom();
  });

  piccut_ = new platform::CanvasWidget(QStringLiteral("piccut"), this);
  piccut_->setGeometry(pixels(imageLeftTwips), pixels(3300), pixels(3000), pixels(400));
  buildBeamFrame();
  buildFrameSelector();
}

void HybridWindow::buildFrameSelector() {
  // In the row of the painting fields, where "Paint stile" stands; it moves right of them
  // while they show (syncSelector).
  framelabel_ = new QLabel(QStringLiteral("Frame"), this);
  framelabel_->setGeometry(pixels(selectorLeft), pixels(450), pixels(550), pixels(300));
  spnframe_ = new QSpinBox(this);
  spnframe_->setObjectName(QStringLiteral("spnframe"));
  spnframe_->setGeometry(pixels(selectorLeft + 550), pixels(450), pixels(750), pixels(300));
  spnframe_->setKeyboardTracking(false);  // a typed number reads once, not per digit
  framelabel_->setBuddy(spnframe_);
  spnframe_->setAccessibleName(framelabel_->text());
  connect(spnframe_, &QSpinBox::valueChanged, this, [this](int frame) {
    if (detector_.path.empty() || frame == detector_.frame) return;
    readDetector(detector_.path, detector_.dataset, frame, false, {});
  });

  datasetlabel_ = new QLabel(QStringLiteral("Dataset"), this);
  datasetlabel_->setGeometry(pixels(selectorLeft + 1400), pixels(450), pixels(750), pixels(300));
  txtdataset_ = new QLineEdit(this);
  txtdataset_->setObjectName(QStringLiteral("txtdataset"));
  txtdataset_->setGeometry(pixels(selectorLeft + 2150), pixels(450), pixels(2400), pixels(300));
  datasetlabel_->setBuddy(txtdataset_);
  txtdataset_->setAccessibleName(datasetlabel_->text());
  connect(txtdataset_, &QLineEdit::returnPressed, this, [this] {
    if (detector_.path.empty()) return;
    readDetector(detector_.path, txtdataset_->text().toStdString(), 0, true, {});
  });
  // Any other load of the measured image leaves the file behind.
  connect(&links_.bench, &workbench::WorkbenchSignals::measuredImageChanged, this, [this] {
    if (!keepingDetector_) detector_ = {};
    syncSelector();
  });
  syncSelector();
}

void HybridWindow::syncSelector() {
  const bool frames = !detector_.path.empty() && detector_.frames > 1;
  const bool dataset = !detector_.path.empty() && detector_.hdf5;
  {
    const QSignalBlocker block(spnframe_);
    spnframe_->setRange(0, std::max(0, detector_.frames - 1));
    spnframe_->setValue(detector_.frame);
  }
  txtdataset_->setText(qtext(detector_.dataset));
  framelabel_->setVisible(frames);
  spnframe_->setVisible(frames);
  datasetlabel_->setVisible(dataset);
  txtdataset_->setVisible(dataset);
  const int paintLeft = dataset ? selectorLeft + 4650 : frames ? selectorLeft + 1400 : selectorLeft;
  lablpaint_->move(pixels(paintLeft), lablpaint_->y());
}

void HybridWindow::openImage(const std::string& path, const std::string& dataset,
                             std::function<void()> shown) {
  readDetector(path, dataset, 0, true, std::move(shown));
}

void HybridWindow::readDetector(const std::string& path, const std::string& dataset, int frame,
                                bool opening, std::function<void()> shown) {
  const bool started = runLoad([this, path, dataset, frame, opening,
                                shown = std::move(shown)](const Progress& progress) {
    auto read = std::make_shared<DetectorFrame>(readDetectorFrame(path, dataset, frame, progress));
    return [this, read, opening, shown] {
      const Shown next{read->path, read->info.dataset, read->info.frames, read->frame,
                       read->info.format == detector::Format::Hdf5};
      const detector::Metadata metadata = read->info.metadata;
      keepingDetector_ = true;
      const bool kept = keepDetectorFrame(core_, std::move(*read), bench(), links_.screen);
      keepingDetector_ = false;
      links_.screen.progress.refresh();
      if (!kept) return;
      detector_ = next;
      syncSelector();
      showWindow(false);
      unzoom();
      if (shown) shown();
      if (opening) offerMetadata(metadata, bench(), links_.screen.dialogs);
    };
  });
  // Another job runs: the selector shows the frame still shown.
  if (!started) syncSelector();
}

void HybridWindow::buildMaskButtons() {
  // In the painting fields' row, before the frame selector: the top row has no room left.
  connect(button("cmdmask", "Load Mask\u2026", maskLeft, 435, 1200), &QPushButton::clicked, this,
          [this] {
            if (imageToActOn(core_, links_.screen.dialogs))
              links_.screen.picker.showPicker(
                  std::string(shell::modeCaption(shell::PickerMode::MaskFile)));
          });
  cmdnomask_ = button("cmdnomask", "Clear Mask", maskLeft + 1250, 435, 1100);
  connect(cmdnomask_, &QPushButton::clicked, this, [this] { imageview::clearMask(bench()); });
  // Whatever changes the mask (a file loaded or cleared, a frame with other gaps) repaints.
  const auto maskChanged = [this] {
    cmdnomask_->setEnabled(!bench().maskFile().empty());
    cmdnomask_->setToolTip(qtext(bench().maskFile()));
  };
  connect(&links_.bench, &workbench::WorkbenchSignals::measuredImageChanged, this, maskChanged);
  connect(&links_.bench, &workbench::WorkbenchSignals::measuredMaskChanged, this,
          [this, maskChanged] {
            maskChanged();
            if (core_.hasImage) paint(true);
          });
  maskChanged();
}

void HybridWindow::loadMask(const std::string& path, std::function<void()> kept) {
  const Image& image = bench().measuredImage();
  const int xsize = image.xsize(), ysize = image.ysize();
  // Refused while another job runs: a beep says the mask was not read.
  const bool started = runLoad([this, path, xsize, ysize, kept = std::move(kept)](const Progress&) {
    auto mask = std::make_shared<Mask>(readMaskFile(path, xsize, ysize));
    return [this, path, mask, kept] {
      links_.screen.progress.clear();
      links_.screen.progress.refresh();
      if (keepMask(bench(), path, std::move(*mask), links_.screen.dialogs) && kept) kept();
    };
  });
  if (!started) links_.screen.dialogs.beep();
}

void HybridWindow::loadEnded() {
  // A failed, refused or cancelled read leaves the selector on the frame shown.
  syncSelector();
}

bool HybridWindow::drawOnPicture(platform::Canvas& picture) {
  if (picture.pixelWidth() <= 0) return false;
  bool drew = false;
  if (chkrings_->isChecked()) {
    const experiment::Experiment& r = rec();
    const ViewBox view{r.xmin, r.ymin, r.xmax, r.ymax};
    // Chords within half a screen pixel of the conic look smooth at any zoom.
    const double tolerance = 0.5 * (r.xmax - r.xmin) / picture.pixelWidth();
    std::string why;
    drawRings(picture, linesRings(ringLines(why), bench().geometry(), view, tolerance));
    drew = true;
  }
  if (overlay_) {
    overlay_(picture);
    drew = true;
  }
  return drew;
}

std::vector<RingLine> HybridWindow::ringLines(std::string& why) const {
  if (cmbringsrc_->currentIndex() == 1) {
    if (!calibrantLines_) return {};
    CalibrantLines given = calibrantLines_();
    why = std::move(given.why);
    return std::move(given.lines);
  }
  std::vector<RingLine> lines = reflectionLines(bench().diffraction().ref);
  if (lines.empty())
    why =
        "There is no reflection list to draw: commit a crystal in the Cell window (Ok) and press "
        "\"Calculate Intensities\" in the Reciprocal Lattice window, or choose \"Calibrant's "
        "rings\" for the standard chosen in the Calibration window.";
  return lines;
}

void HybridWindow::ringsChosen() {
  if (!chkrings_->isChecked()) return;
  std::string why;
  if (ringLines(why).empty() && !why.empty()) {
    const platform::DialogTitle asking(links_.screen.dialogs, "Rings");
    links_.screen.dialogs.message(why);
  }
}

void HybridWindow::redrawMarks() {
  if (core_.hasImage) brush();
}

void HybridWindow::buildBeamFrame() {
  frbeam_ = new QGroupBox(QStringLiteral("Beam Center"), this);
  frbeam_->setAutoFillBackground(true);  // drawn over the image
  frbeam_->setObjectName(QStringLiteral("Frbeam"));
  frbeam_->setGeometry(pixels(imageLeftTwips), pixels(imageTopTwips), pixels(3900), pixels(2500));
  auto* pointerLabel = new QLabel(QStringLiteral("Mouse pointer X Y"), frbeam_);
  pointerLabel->setGeometry(pixels(120), pixels(300), pixels(1800), pixels(300));
  txtxp_ = new QLineEdit(QStringLiteral("Text1"), frbeam_);
  txtxp_->setObjectName(QStringLiteral("txtxp"));
  txtxp_->setGeometry(pixels(1950), pixels(300), pixels(850), pixels(300));
  pointerLabel->setBuddy(txtxp_);
  txtxp_->setAccessibleName(pointerLabel->text());
  txtyp_ = new QLineEdit(QStringLiteral("Text2"), frbeam_);
  txtyp_->setObjectName(QStringLiteral("txtyp"));
  txtyp_->setAccessibleName(QStringLiteral("txtyp"));
  txtyp_->setGeometry(pixels(2880), pixels(300), pixels(850), pixels(300));

  const auto frameButton = [this](const char* name, const char* caption, int left, int top) {
    auto* b = new QPushButton(QString::fromUtf8(caption), frbeam_);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(pixels(left), pixels(top), pixels(1800), pixels(360));
    return b;
  };
  connect(frameButton("cmddebring", "Debye Ring Point", 120, 750), &QPushButton::clicked, this,
          [this] {
            debyeRingPoint(frame_);
            syncFrame();
            drawrings(frame_.points, image_->canvas());
            image_->canvas().refresh();
          });
  connect(frameButton("cmdclccentr", "Calc Beam Center", 1980, 750), &QPushButton::clicked, this,
          &HybridWindow::calcBeamCenter);
  connect(frameButton("cmdclicmnl", "Click Manual", 120, 1200), &QPushButton::clicked, this,
          [this] {
            clickManual(frame_);
            syncFrame();
          });
  connect(frameButton("cmdcancel", "Cancel", 1980, 1200), &QPushButton::clicked, this,
          [this] { showFrame(false); });
  labeldoing_ = new QLabel(frbeam_);
  labeldoing_->setObjectName(QStringLiteral("Labeldoing"));
  labeldoing_->setGeometry(pixels(120), pixels(1700), pixels(3600), pixels(300));
  frbeam_->hide();
}

void HybridWindow::showFrame(bool shown) {
  frame_.shown = shown;
  syncFrame();
}

void HybridWindow::syncFrame() {
  labeldoing_->setText(qtext(frame_.labeldoing));
  frbeam_->setVisible(frame_.shown);
  if (frame_.shown) frbeam_->raise();
}

void HybridWindow::loadpatrn(const std::string& path) {
  loadTextImage(core_, path, bench(), links_.screen);
  links_.screen.progress.refresh();  // the load cleared the strip
  showWindow(false);
  unzoom();
}

void HybridWindow::loadbin(const std::string& path) {
  loadBinaryImage(core_, path, bench(), links_.screen);
  links_.screen.progress.refresh();
  showWindow(false);
  unzoom();
}

void HybridWindow::beamcentr() {
  const bool ring = frame_.clkmode == "pm";
  const bool changed = imageview::beamcentr(frame_, bench(), pointer_.xmouse, pointer_.ymouse,
                                            links_.screen.dialogs);
  syncFrame();
  if (ring && changed) {
    drawrings(frame_.points, image_->canvas());
    image_->canvas().refresh();
  }
}

void HybridWindow::calcBeamCenter() {
  if (!imageToActOn(core_, links_.screen.dialogs)) return;
  // The crosses mark the points the search used, which it forgets.
  const RingPoints used = frame_.points;
  platform::Canvas& canvas = image_->canvas();
  if (imageview::calcBeamCenter(frame_, bench(), links_.screen.dialogs)) {
    drawCentre(rec().beamX, rec().beamY, canvas);
    drawrings(used, canvas);
  }
  syncFrame();
  markRingPoints(frame_.points, canvas);
  canvas.refresh();
}

void HybridWindow::integrate(bool lin) {
  if (jobs_ == nullptr || !core_.hasImage) {
    imageview::integrate(core_, rec(), lin, links_.cut1d, links_.screen);
    links_.screen.progress.refresh();  // the integration cleared the strip
    return;
  }
  if (jobs_->busy()) return;
  // The worker sums a copy: the window's image and centre may change while it runs.
  auto image = std::make_shared<const Image>(*core_.patrn);
  auto mask = std::make_shared<const Mask>(bench().measuredMask());
  const experiment::Instrument instrument = bench().instrument();
  auto display = std::make_shared<IntegrationDisplay>(links_.screen);
  jobs_->start(
      [this, image, mask, instrument,
       lin](const Progress& progress) -> platform::JobRunner::Commit {
        // Only images with masked pixels take the masked sum; the others keep the plain one.
        auto profile = std::make_shared<IntegrationProfile>(
            mask->empty()
                ? integrateRings(*image, instrument, {.perRadius = !lin}, progress)
                : integrateRings(*image, *mask, instrument, {.perRadius = !lin}, progress));
        return [this, lin, profile] {
          keepIntegration(core_, lin, *profile, links_.cut1d, links_.screen);
          links_.screen.progress.refresh();
        };
      },
      {}, [display](const ProgressStep& step) { display->show(step); });
}

void HybridWindow::imageClicked() {
  const double scale = std::abs(rec().xmax - rec().xmin) / std::max(1, image_->width());
  if (frame_.shown)
    beamcentr();
  else if (clickTaker_ && clickTaker_(pointer_.xmouse, pointer_.ymouse, scale))
    return;
  else
    PatternWindow::imageClicked();
}

void HybridWindow::afterPointer(float x, float y) {
  txtxp_->setText(qtext(leadingBlankText(x)));
  txtyp_->setText(qtext(leadingBlankText(y)));
  const Readout r = readout(core_, rec(), x, y);
  if (!readoutFits(piccut_->canvas())) {
    if (links_.setAngmax) links_.setAngmax(r.twoTheta);
    return;
  }
  drawReadout(piccut_->canvas(), r, labels_);
  piccut_->canvas().refresh();
}

void HybridWindow::placeStrip(const TwipsRect& strip) {
  piccut_->setGeometry(pixels(strip.left), pixels(strip.top), pixels(strip.width),
                       pixels(strip.height));
  piccut_->canvas().resize(piccut_->width(), piccut_->height());
  clearStrip();  // a strip that grew shows no margin of its background
}

void HybridWindow::clearStrip() {
  piccut_->canvas().clear();
  piccut_->canvas().refresh();
}

void HybridWindow::showLabels(const StyleLabels& labels) {
  labels_ = labels;
  lablpaint_->setText(qtext(labels.paint));
}

}  // namespace velmor::imageview

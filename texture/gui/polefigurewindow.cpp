/*
 * The "PF & IPF" window in Qt. It places fields, buttons and drawing areas at twip positions and
 * binds each field to a string of controls_.fields. Clicks become calls on PoleFigureControls,
 * after which the window redraws the inverse pole figure, the pole list or the profile from
 * controls_.model. All PF and XRD and Fit to Experiment run inline, or as jobs on a JobRunner
 * shared with other windows once setJobs is called; running_ and fitRunning_ pick out the runner
 * signals that are this window's. All PF and XRD needs setTexturedModel first, and the fit also
 * needs setWorkbench.
 */
#include "texture/gui/polefigurewindow.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "diffraction/modelhandover.hpp"
#include "platform/qt/accessiblefields.hpp"
#include "platform/stripprogress.hpp"
#include "platform/twips.hpp"
#include "texture/ipfdrawing.hpp"
#include "texture/profileplot.hpp"
#include "texture/stereoprojection.hpp"

namespace velmor::texture {

using platform::pixels;

namespace {

// Every position in this file is given in twips; pixels converts each of the four values to screen
// pixels.
QRect twipsRect(int left, int top, int width, int height) {
  return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

// The places leave each caption the room it takes in a small sans-serif font; where the
// desktop's font is wider, the caption's font shrinks until the whole caption fits.
void fitCaption(QWidget* control, const QString& caption, int padding) {
  QFont font = control->font();
  const auto fits = [&] {
    return QFontMetrics(font).horizontalAdvance(caption) + padding <= control->width();
  };
  // A caption that already fits keeps the control's font untouched.
  if (fits()) return;
  while (font.pointSizeF() > 6 && !fits()) font.setPointSizeF(font.pointSizeF() - 0.5);
  // The loop stops at 6 points even if the caption still overflows; the reduced font is set either
  // way.
  control->setFont(font);
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int width, int height = 255) {
  // Parented to the window, which deletes it with itself.
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(twipsRect(left, top, width, height));
  return label;
}

QLabel* addCaption(QWidget* parent, const char* name, const QString& text, int left, int top,
                   int width) {
  // Captions take addLabel's default height of 255 twips and shrink to fit with no padding.
  QLabel* label = addLabel(parent, name, text, left, top, width);
  fitCaption(label, text, 0);
  return label;
}

// The arrows, as (x1, y1, x2, y2) in twips of the window.
constexpr int arrows[][4] = {
    {2040, 2880, 1320, 2880}, {2040, 3120, 2040, 2880}, {2160, 3000, 2040, 3120},
    {1920, 3000, 2040, 3120}, {5280, 240, 4680, 240},   {4800, 120, 4680, 240},
    {4800, 360, 4680, 240},   {7800, 120, 6960, 120},   {7800, 120, 7800, 360},
    {7920, 240, 7800, 360},   {7680, 240, 7800, 360},
};

// The fit's panel below the figures: its top and the height it adds to the window.
constexpr int fitTop = 6120, fitHeight = 2400;

}  // namespace

QPoint PoleFigureWindow::openingPosition() {
  return {pixels(3780), pixels(2355)};
}

// The fit panel's height is added below the figures; normalSize, slightly different, is the size
// the window is held to afterwards.
QSize PoleFigureWindow::openingSize() {
  return {pixels(10830), pixels(6450 + fitHeight)};
}

QSize PoleFigureWindow::normalSize() {
  return {pixels(10795), pixels(6535 + fitHeight)};
}

// controls_ takes pictask_'s canvas, so pictask_ must come before controls_ in the class's member
// order, which decides the order of initialisation.
PoleFigureWindow::PoleFigureWindow(const experiment::Experiment& rec,
                                   const experiment::SharedSettings& shared,
                                   const platform::Screen& screen, QWidget* parent)
    : QWidget(parent),
      picPole_(addArea("PicPole", 2520, 120, 2175, 2175)),
      pic3d_(addArea("Pic3d", 5040, 360, 5535, 5655)),
      picppol_(addArea("Picppol", 120, 3120, 4575, 1935)),
      pictask_(addArea("pictask", 240, 5640, 4455, 255)),
      shared_(shared),
      screen_(screen),
      controls_(rec, screen.dialogs, screen.picker, pictask_->canvas()) {
  setObjectName(QStringLiteral("polefigr"));
  setWindowTitle(QStringLiteral("PF & IPF"));
  // addField binds each edit to a string in here by reference, so these strings must live as long
  // as the edits do.
  PoleFigureFields& f = controls_.fields;

  addCaption(this, "Label1", QStringLiteral("Cryst Syst"), 120, 120, 840)
      ->setBuddy(addField("txtsymtr", f.txtsymtr, 960, 120, 1440));
  addCaption(this, "Label5", QStringLiteral("Resolution"), 120, 480, 840)
      ->setBuddy(addField("txtresl", f.txtresl, 960, 480, 420));
  connect(addButton("cmdresl", "Restart IPF", 1440, 480, 1080, 345), &QPushButton::clicked, this,
          &PoleFigureWindow::restartIpf);
  addField("txth", f.txth, 120, 840, 330);
  addField("txtk", f.txtk, 480, 840, 330);
  addField("txtl", f.txtl, 840, 840, 330);
  QPushButton* prefPole = addButton("cmdsympic", "Pref Pole", 1200, 840, 1080, 345);
  // "No Cell" is all the refusal says; the way out stands beside the button.
  prefPole->setToolTip(QStringLiteral(
      "Adds the pole h k l with the peak width and height below. Needs a crystal: one shown in "
      "the Cell window counts only once its Ok has been pressed"));
  connect(prefPole, &QPushButton::clicked, this, &PoleFigureWindow::prefPole);

  // One label names both peak fields: the width beside txtw, "Peak Max" wrapped down
  // beside txtrcero. Character 186 of the single-byte set is the raised o, U+00BA.
  const QString width = QStringLiteral("Peak Width  (") + QChar(0xBA) + QStringLiteral(")");
  QLabel* label2 = addLabel(this, "Label2", width + QString(35, u' ') + QStringLiteral("Peak Max"),
                            120, 1320, 1455, 735);
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(8.25);
  label2->setFont(small);
  label2->setWordWrap(true);
  label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The accessible name is replaced by the visible caption; addField had set it to the object
  // name.
  QLineEdit* txtw = addField("txtw", f.txtw, 1560, 1320, 720);
  txtw->setAccessibleName(width);
  label2->setBuddy(txtw);
  addField("txtrcero", f.txtrcero, 1560, 1680, 720)->setAccessibleName(QStringLiteral("Peak Max"));

  addCaption(this, "Label7", QStringLiteral("Rotation"), 120, 2280, 840)
      ->setBuddy(addField("txtfigrot", f.txtfigrot, 960, 2280, 1200));
  // The poles the figure is built from, and the poles a restart left out.
  cmbpoles_ = new platform::NamedComboBox(this);
  cmbpoles_->setObjectName(QStringLiteral("cmbpoles"));
  cmbpoles_->setAccessibleName(QStringLiteral("Poles of the figure"));
  cmbpoles_->setToolTip(QStringLiteral(
      "The preferred poles of the figure, which All PF and XRD and the fit take. A pole added "
      "after All PF and XRD or Selected PF starts the figure anew: the poles before are "
      "listed as left out, and Add Back returns them"));
  cmbpoles_->setGeometry(twipsRect(2280, 2325, 1560, 315));
  cmdrmpole_ = addButton("cmdrmpole", "Remove Pole", 3900, 2325, 795, 315);
  connect(cmdrmpole_, &QPushButton::clicked, this, &PoleFigureWindow::removeOrAddBack);
  // Entries at or past the figure's pole count are left-out poles and switch the button to Add
  // Back. With an empty list, the placeholder at index 0 also counts as left out, but the button
  // stays disabled.
  connect(cmbpoles_, &QComboBox::currentIndexChanged, this, [this](int index) {
    const bool leftOut = index >= int(controls_.model.poles.size());
    cmdrmpole_->setText(leftOut ? QStringLiteral("Add Back") : QStringLiteral("Remove Pole"));
    cmdrmpole_->setEnabled(index >= 0 && !controls_.poleList().empty());
  });
  addCaption(this, "Label4", QStringLiteral("Pole Figure(s)"), 240, 2760, 1080);
  txtangl_ = new QLineEdit(this);
  txtangl_->setObjectName(QStringLiteral("txtangl"));
  txtangl_->setGeometry(twipsRect(3720, 2880, 975, 240));
  addCaption(this, "Anglb", QStringLiteral("AnglPos"), 3000, 2880, 720)->setBuddy(txtangl_);

  connect(addButton("cmdpolf", "Selected PF", 120, 5160, 1080, 375), &QPushButton::clicked, this,
          &PoleFigureWindow::selectedPf);
  addField("txthpl", f.txthpl, 1200, 5160, 330);
  addField("txtkpl", f.txtkpl, 1560, 5160, 330);
  addField("txtlpl", f.txtlpl, 1920, 5160, 330);
  addCaption(this, "Label6", QStringLiteral("or"), 2520, 5160, 360);
  cmdxrd_ = addButton("cmdxrd", "All PF and XRD", 3000, 5160, 1695, 375);
  // Enabled by setTexturedModel, which provides the models the run needs.
  cmdxrd_->setEnabled(false);
  connect(cmdxrd_, &QPushButton::clicked, this, &PoleFigureWindow::allPfAndXrd);
  addCaption(this, "Label3", QStringLiteral("Inverse Pole Figure"), 5400, 120, 1560);

  // The angle is read against the bin count last plotted, so the readout follows the curve on
  // screen even when the grid has changed since.
  connect(picppol_, &platform::CanvasWidget::pointerMoved, this, [this](double x, double, int) {
    txtangl_->setText(QString::fromStdString(profileAngle(x, plottedBins_)));
  });
  addFitControls();

  // calcpol calls these as it moves through the reflections, so the fields and the profile update
  // on screen as it goes.
  controls_.onReflection = [this] { showFields(); };
  controls_.onProfile = [this] { plotProfile(controls_.model.grid); };

  // Before a crystal gives PicPole its circle, the load-time map already fills the disc.
  picPole_->canvas().setScale(-2, 2, 2, -2);
  // The opening empty grid: draws the figure and fills the pole list before any crystal arrives.
  restartIpf();
}

QLineEdit* PoleFigureWindow::addField(const char* name, std::string& text, int left, int top,
                                      int width) {
  auto* edit = new QLineEdit(QString::fromStdString(text), this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setAccessibleName(QString::fromLatin1(name));
  edit->setGeometry(twipsRect(left, top, width, 285));
  // Each edit writes straight into its bound string, so controls_ reads what was typed with no
  // copying step.
  connect(edit, &QLineEdit::textChanged, this,
          [&text](const QString& now) { text = now.toStdString(); });
  // Kept so that showFields can copy changed strings back into the edits.
  fields_.emplace_back(edit, &text);
  return edit;
}

QPushButton* PoleFigureWindow::addButton(const char* name, const char* caption, int left, int top,
                                         int width, int height) {
  auto* button = new QPushButton(QString::fromLatin1(caption), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(twipsRect(left, top, width, height));
  // Button captions must fit with 150 twips to spare.
  fitCaption(button, button->text(), pixels(150));
  return button;
}

void PoleFigureWindow::addFitControls() {
  cmdfit_ = addButton("cmdfit", "Fit to Experiment", 120, fitTop, 1695, 375);
  cmdfit_->setToolTip(QStringLiteral(
      "Fit the preferred poles and the rotation to the Hybrid window's image; the pole set "
      "changes only with Apply"));
  // Fit is enabled only once both setTexturedModel and setWorkbench have run, in either order,
  // each checking for the other.
  cmdfit_->setEnabled(false);
  connect(cmdfit_, &QPushButton::clicked, this, &PoleFigureWindow::fitToExperiment);
  cmdfitapply_ = addButton("cmdfitapply", "Apply", 1920, fitTop, 1080, 375);
  cmdfitapply_->setToolTip(
      QStringLiteral("Put the fitted poles and rotation in place and run All PF and XRD"));
  cmdfitapply_->setEnabled(false);
  connect(cmdfitapply_, &QPushButton::clicked, this, &PoleFigureWindow::applyFit);

  const auto option = [this](const char* name, const char* caption, bool& flag, int left, int top,
                             const char* tip) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(twipsRect(left, top, 2100, 285));
    box->setChecked(flag);
    box->setToolTip(QString::fromUtf8(tip));
    fitCaption(box, box->text(), pixels(300));
    // Each box writes straight into its flag in fitFields_, captured by reference.
    connect(box, &QCheckBox::toggled, this, [&flag](bool on) { flag = on; });
    // fitOptions_ collects the boxes and the cone field, so a fit job can list them among the
    // controls it conflicts with.
    fitOptions_.push_back(box);
  };
  textured::FitFields& f = fitFields_;
  option("chkfitdirection", "Free directions", f.freeDirection, 120, fitTop + 480,
         "The poles' directions may leave (h k l), within the cone");
  auto* cone = new QLineEdit(QString::fromStdString(f.cone), this);
  cone->setObjectName(QStringLiteral("txtfitcone"));
  cone->setGeometry(twipsRect(3360, fitTop + 480, 600, 285));
  connect(cone, &QLineEdit::textChanged, this,
          [this](const QString& now) { fitFields_.cone = now.toStdString(); });
  const QString coneCaption = QStringLiteral("Cone (") + QChar(0xB0) + QStringLiteral(")");
  addCaption(this, "lblfitcone", coneCaption, 2280, fitTop + 480, 1020)->setBuddy(cone);
  cone->setAccessibleName(coneCaption);
  fitOptions_.push_back(cone);
  option("chkfitrotation", "Free rotation", f.freeRotation, 120, fitTop + 840,
         "The figure's rotation is fitted from the Rotation field");
  option("chkfitbackground", "Linear background", f.linearBackground, 2280, fitTop + 840,
         "Each reflection's window has a background sloping in 2θ; unchecked, a constant");
  option("chkfitrobust", "Robust", f.robust, 120, fitTop + 1200,
         "Spotty rings and stray pixels pull the fit less (Cauchy loss)");
  option("chkfitsolidangle", "Solid angle", f.solidAngle, 2280, fitTop + 1200,
         "The image holds a flat detector's counts: the model is taken times each pixel's "
         "solid angle");

  tblfit_ = new QTableWidget(0, 3, this);
  tblfit_->setObjectName(QStringLiteral("tblfit"));
  tblfit_->setHorizontalHeaderLabels(
      {QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Deviation")});
  tblfit_->verticalHeader()->hide();
  tblfit_->verticalHeader()->setDefaultSectionSize(tblfit_->fontMetrics().height() + 4);
  tblfit_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tblfit_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblfit_->setGeometry(twipsRect(5040, fitTop, 5535, fitHeight - 120));
  // The corner button Qt adds (select all) is named like every other control.
  for (auto* corner : tblfit_->findChildren<QAbstractButton*>()) {
    corner->setObjectName(QStringLiteral("tblfitcorner"));
    corner->setAccessibleName(QStringLiteral("Select all"));
  }
  lblfit_ = addCaption(this, "lblfit", QStringLiteral("Fit results"), 3840, fitTop + 60, 1080);
  lblfit_->setBuddy(tblfit_);
  tblfit_->setAccessibleName(QStringLiteral("Fit results"));
}

platform::CanvasWidget* PoleFigureWindow::addArea(const char* name, int left, int top, int width,
                                                  int height) {
  auto* area = new platform::CanvasWidget(QString::fromLatin1(name), this);
  area->setGeometry(twipsRect(left, top, width, height));
  // Drawing starts before the area is first shown, so the picture takes its size now.
  area->canvas().resize(area->width(), area->height());
  return area;
}

void PoleFigureWindow::showFields() {
  // Only texts that differ are set; setText fires textChanged, which writes the same text back
  // into the string.
  for (auto& [edit, text] : fields_) {
    const QString now = QString::fromStdString(*text);
    if (edit->text() != now) {
      edit->setText(now);
      // repaint draws at once instead of at the next event-loop pass, so a run on this thread
      // shows each reflection as it goes.
      edit->repaint();
    }
  }
}

void PoleFigureWindow::plotProfile(const DensityGrid& grid) {
  drawProfile(grid, picppol_->canvas());
  // Remembered for the pointer's angle readout over the profile.
  plottedBins_ = grid.nbin;
}

void PoleFigureWindow::datain(float xa, float ya, float za, float xb, float yb, float zb, float xc,
                              float yc, float zc, std::int32_t inspgr) {
  // A refused crystal leaves the one before it, and the picture, as they were.
  if (!controls_.takein(xa, ya, za, xb, yb, zb, xc, yc, zc, inspgr)) return;
  // The fields are shown again in case takein changed their strings; then the pole circle is drawn
  // and the structure over it.
  showFields();
  drawPoleCircle(picPole_->canvas());
  prxstr();
}

void PoleFigureWindow::prxstr() {
  texture::prxstr(controls_.model.basis, picPole_->canvas());
  picPole_->canvas().refresh();
}

void PoleFigureWindow::setTexturedModel(diffraction::Redresip& redresip,
                                        textured::TexturedState& textured,
                                        const diffraction::RedresipLinks& links) {
  redresip_ = &redresip;
  textured_ = &textured;
  // links_ doubles as the mark that a textured model is present; allPfAndXrd and the fit return
  // without it.
  links_.emplace(links);
  cmdxrd_->setEnabled(true);
  cmdfit_->setEnabled(bench_ != nullptr);
}

void PoleFigureWindow::setWorkbench(workbench::Workbench& bench) {
  bench_ = &bench;
  cmdfit_->setEnabled(links_.has_value());
}

void PoleFigureWindow::restartIpf() {
  // The pole list is refreshed even on refusal, so it matches the model either way.
  if (controls_.resetpol()) showIpf();
  showPoles();
}

void PoleFigureWindow::prefPole() {
  if (controls_.addpole()) showIpf();
  showPoles();
}

void PoleFigureWindow::showPoles() {
  const std::vector<std::string> list = controls_.poleList();
  {
    // Signals are blocked while the list is rebuilt, so the index handler does not run on each
    // clear and add; the button's text and state are set after the block instead.
    const QSignalBlocker quiet(cmbpoles_);
    cmbpoles_->clear();
    for (const std::string& text : list) cmbpoles_->addItem(QString::fromStdString(text));
    if (list.empty()) cmbpoles_->addItem(QStringLiteral("no pole in the figure"));
    // The newest pole of the figure selected, the one a slip would have added; without
    // one, the first left out.
    cmbpoles_->setCurrentIndex(std::max(int(controls_.model.poles.size()) - 1, 0));
  }
  // Three poles and two left out give five entries and select index 2. Add Back shows only when
  // the figure has no pole but some were left out, matching index 0 being a left-out entry.
  const bool leftOut = controls_.model.poles.empty() && !list.empty();
  cmdrmpole_->setText(leftOut ? QStringLiteral("Add Back") : QStringLiteral("Remove Pole"));
  cmdrmpole_->setEnabled(!list.empty());
}

void PoleFigureWindow::removeOrAddBack() {
  const int index = cmbpoles_->currentIndex();
  // An empty pole list means only the placeholder is listed, so there is nothing to remove.
  if (index < 0 || controls_.poleList().empty()) return;
  // Indices below the figure's pole count remove that pole; higher ones add the left-out poles
  // back.
  const bool done = index < int(controls_.model.poles.size())
                        ? controls_.removePole(std::size_t(index))
                        : controls_.addBack();
  if (done) showIpf();
  showPoles();
}

void PoleFigureWindow::showIpf() {
  // drawipf draws on the three canvases, and each is refreshed afterwards.
  drawipf(controls_.model.grid, pic3d_->canvas(), picPole_->canvas(), pictask_->canvas());
  for (auto* area : {pic3d_, picPole_, pictask_}) area->canvas().refresh();
}

void PoleFigureWindow::selectedPf() {
  // On refusal the profile area keeps its last curve.
  if (controls_.polprof()) plotProfile(controls_.model.grid);
}

void PoleFigureWindow::setJobs(platform::JobRunner* jobs) {
  jobs_ = jobs;
  // The runner serves every window; only the job this window started is answered here.
  connect(jobs, &platform::JobRunner::failed, this, [this](const QString& message) {
    if (!running_) return;
    // A failure clears the shared progress strip before the message is shown.
    screen_.progress.clear();
    screen_.progress.refresh();
    screen_.dialogs.message(message.toStdString());
  });
  connect(jobs, &platform::JobRunner::finished, this, [this] {
    // The commit clears shownBefore_, so a snapshot still here means the job ended without one;
    // what the job had overwritten is put back.
    if (shownBefore_) restoreShown();
    running_ = false;
  });
  // A fit stopped or refused leaves the rows of the one before, which then say so.
  connect(jobs, &platform::JobRunner::cancelled, this, [this] {
    // A stopped or failed fit marks the table as holding the previous fit's rows.
    if (fitRunning_) markFitTable(false);
  });
  connect(jobs, &platform::JobRunner::failed, this, [this] {
    if (fitRunning_) markFitTable(false);
  });
  connect(jobs, &platform::JobRunner::finished, this, [this] { fitRunning_ = false; });
}

void PoleFigureWindow::allPfAndXrd() {
  // Without setTexturedModel there is no model to run.
  if (!links_) return;
  try {
    // With a runner the model runs as a job; without one, it runs inline on this thread, taking
    // the express or the full path as the shared settings choose. Refusals thrown by any of these
    // become messages.
    if (jobs_ != nullptr)
      runTexturedModel();
    else if (shared_.expressCalc)
      textured::textrpol(*redresip_, *textured_, controls_, *links_, screen_);
    else
      textured::textrpolpres(*redresip_, *textured_, controls_, *links_, screen_);
  } catch (const Error& e) {
    screen_.dialogs.message(e.what());
  }
}

void PoleFigureWindow::runTexturedModel() {
  // The runner takes one job at a time across every window: while it is busy, the click is
  // ignored.
  if (jobs_->busy()) return;
  auto job = std::make_shared<textured::TexturedJob>(textured::texturedJob(
      shared_.expressCalc, *redresip_, controls_, *links_, diffraction::pixelThreads()));
  // The refusals come at once, before any work starts.
  textured::checkTexturedInputs(job->cell, job->instrument, job->options);

  // The reflections and their profiles reach the window in the order the worker made
  // them, ahead of the commit.
  job->options.onReflection = [this](float h, float k, float l) {
    // Queued calls run on this window's thread; h, k and l are copied into the call.
    QMetaObject::invokeMethod(
        this,
        [this, h, k, l] {
          controls_.showReflection(h, k, l);
          showFields();
        },
        Qt::QueuedConnection);
  };
  job->options.onProfile = [this](const DensityGrid& grid) {
    // The grid is captured by value, so the worker may go on changing its own grid afterwards.
    QMetaObject::invokeMethod(
        this, [this, grid] { plotProfile(grid); }, Qt::QueuedConnection);
  };

  const PoleFigureFields& f = controls_.fields;
  const platform::ImageCanvas& picture = picppol_->canvas();
  // A snapshot of the h k l fields and of the profile's pixels, scale and bin count, put back if
  // the job ends without its commit.
  shownBefore_ = Shown{
      f.txthpl,        f.txtkpl,
      f.txtlpl,        std::vector<std::uint32_t>(picture.bits(), picture.bits() + pixelCount()),
      picture.scale(), plottedBins_};
  // This window's buttons, which change the grid or start the run again.
  std::vector<QWidget*> buttons;
  for (const char* name : {"cmdresl", "cmdsympic", "cmdpolf", "cmdxrd"})
    buttons.push_back(findChild<QPushButton*>(QString::fromLatin1(name)));
  const bool started = jobs_->start(
      [this, job](const Progress& progress) {
        // runTexturedJob does the work; the returned closure is the commit that keeps its result.
        auto result =
            std::make_shared<textured::TexturedResult>(textured::runTexturedJob(*job, progress));
        return [this, job, result] {
          shownBefore_.reset();  // the results stay, and what was shown of them
          // The image to write is taken out before the result is moved into keepTexturedResult.
          std::shared_ptr<const Image> image = result->handOver.toWrite;
          try {
            textured::keepTexturedResult(std::move(*result), *job, *redresip_, *textured_,
                                         controls_, *links_, screen_.progress);
            // Writing the handed-over model is chained as a further job after the commit.
            jobs_->thenRun([this, job, image](const Progress& progress) {
              diffraction::writeHandedOverModel(*image, job->path, progress, job->options.threads);
              return [this] {
                // Cleared on the screen too, as a load of the written file would leave it.
                screen_.progress.clear();
                screen_.progress.refresh();
              };
            });
          } catch (const Error& e) {
            screen_.dialogs.message(e.what());
          }
        };
      },
      buttons,
      [strip = std::make_shared<platform::StripProgress>(screen_.status, screen_.progress)](
          const ProgressStep& step) { strip->show(step); });
  // A job that did not start leaves no snapshot, so a finished signal from another window's job
  // restores nothing here.
  if (!started) shownBefore_.reset();
  // running_ tells the runner's signal handlers whether the current job is this window's.
  running_ = started;
}

void PoleFigureWindow::fitToExperiment() {
  // Needs a textured model, a workbench and an idle runner.
  if (!links_ || bench_ == nullptr || (jobs_ != nullptr && jobs_->busy())) return;
  auto job = textured::fitJob(*bench_, *redresip_, controls_, links_->rec.symdir, fitFields_,
                              screen_.dialogs);
  if (!job) return;
  // Held as a shared const object, so the work closure can be copied and the job is only read from
  // then on.
  auto shared = std::make_shared<const textured::FitJob>(std::move(*job));
  auto work = [this, shared](const Progress& progress) -> platform::JobRunner::Commit {
    auto result = std::make_shared<texturefit::FitResult>(textured::runFitJob(*shared, progress));
    return [this, result] {
      screen_.progress.clear();
      screen_.progress.refresh();
      keepFit(std::move(*result));
    };
  };
  // Without a runner, the work and then its commit run at once on this thread, with progress shown
  // on a local strip.
  if (jobs_ == nullptr) {
    try {
      platform::StripProgress strip(screen_.status, screen_.progress);
      work(strip.progress())();
    } catch (const Error& e) {
      // A failure clears the strip before the message, as the commit would have.
      screen_.progress.clear();
      screen_.progress.refresh();
      screen_.dialogs.message(e.what());
    }
    return;
  }
  // Every fit option, and each button that changes the grid, the figure or the fit, conflicts with
  // a running fit.
  std::vector<QWidget*> conflicting = fitOptions_;
  for (const char* name : {"cmdresl", "cmdsympic", "cmdpolf", "cmdxrd", "cmdfit", "cmdfitapply"})
    conflicting.push_back(findChild<QPushButton*>(QString::fromLatin1(name)));
  fitRunning_ = true;
  running_ = jobs_->start(
      std::move(work), conflicting,
      [strip = std::make_shared<platform::StripProgress>(screen_.status, screen_.progress)](
          const ProgressStep& step) { strip->show(step); });
  // A refused start clears fitRunning_ again.
  fitRunning_ = running_;
}

void PoleFigureWindow::markFitTable(bool current) {
  // An empty table, or one just filled, reads "Fit results" and stays enabled; a stopped fit over
  // earlier rows reads "Fit results (old)" and is greyed out.
  const bool rows = tblfit_->rowCount() > 0;
  lblfit_->setText(current || !rows ? QStringLiteral("Fit results")
                                    : QStringLiteral("Fit results (old)"));
  lblfit_->setToolTip(current || !rows ? QString()
                                       : QStringLiteral("The last fit was stopped or refused: the "
                                                        "rows are those of the fit before it"));
  tblfit_->setEnabled(current || !rows);
}

void PoleFigureWindow::keepFit(texturefit::FitResult result) {
  fit_ = std::move(result);
  markFitTable(true);
  // fitRows formats each parameter into its name, value and deviation texts.
  const std::vector<textured::FitRow> rows = textured::fitRows(*fit_);
  // Rows beyond the new count are dropped; the remaining rows are overwritten by setItem.
  tblfit_->setRowCount(int(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string* texts[] = {&rows[r].name, &rows[r].value, &rows[r].deviation};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(*texts[c]));
      // Value and deviation are right-aligned; the name column stretches.
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      tblfit_->setItem(int(r), c, item);
    }
  }
  tblfit_->resizeColumnToContents(1);
  tblfit_->resizeColumnToContents(2);
  // Apply becomes available only once a fit has been kept.
  cmdfitapply_->setEnabled(true);
  markFittedPoles();
  // The workbench receives the fit's residual.
  bench_->setFitResidual(fit_->residual);
}

void PoleFigureWindow::markFittedPoles() {
  // Nothing is marked before the first fit.
  if (!fit_) return;
  std::vector<Vec3> directions;
  try {
    for (const PreferredPole& pole : textured::fittedPoles(*fit_)) {
      // poleDirections throws for a pole that the crystal now in use does not have; in that case
      // no direction is marked at all.
      const std::vector<Vec3> more = controls_.model.poleDirections(pole);
      directions.insert(directions.end(), more.begin(), more.end());
    }
  } catch (const Error&) {
    return;  // a crystal taken in since has no such pole: nothing to mark
  }
  // The marks are drawn over the figure as it stands.
  markDirections(directions, picPole_->canvas());
  picPole_->canvas().refresh();
}

void PoleFigureWindow::applyFit() {
  if (jobs_ != nullptr && jobs_->busy()) return;
  if (!fit_) {
    screen_.dialogs.message("There is no fit to apply: run Fit to Experiment first.");
    return;
  }
  // setPoles shows its own refusal and changes nothing, so there is nothing to redraw.
  if (!controls_.setPoles(textured::fittedPoles(*fit_), textured::rotationText(*fit_))) return;
  // Fields, figure and pole list are redrawn, and the fitted poles marked, before the textured run
  // starts on them.
  showFields();
  showIpf();
  showPoles();
  markFittedPoles();
  allPfAndXrd();
}

std::size_t PoleFigureWindow::pixelCount() const {
  const platform::ImageCanvas& picture = picppol_->canvas();
  // The pixel count of the profile area: the length a snapshot must have to be copied back.
  return std::size_t(picture.pixelWidth()) * std::size_t(picture.pixelHeight());
}

void PoleFigureWindow::restoreShown() {
  Shown& before = *shownBefore_;
  controls_.fields.txthpl = before.h;
  controls_.fields.txtkpl = before.k;
  controls_.fields.txtlpl = before.l;
  showFields();
  platform::ImageCanvas& picture = picppol_->canvas();
  if (before.profile.size() == pixelCount()) {  // the area keeps its size
    std::copy(before.profile.begin(), before.profile.end(), picture.bits());
    const platform::UserScale& u = before.scale;
    // The scale is restored along with the pixels, so the pointer readout and any later drawing
    // match the old curve.
    picture.setScale(u.left, u.top, u.right, u.bottom);
    picture.refresh();
  }
  // The bin count is restored even when the pixels were not, because the area changed size.
  plottedBins_ = before.bins;
  shownBefore_.reset();
}

bool PoleFigureWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* sub = qobject_cast<QMdiSubWindow*>(watched);
  // Any resize of the subwindow while it is neither minimised nor maximised snaps it back to
  // normalSize.
  if (sub != nullptr && event->type() == QEvent::Resize &&
      !(sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
      sub->size() != normalSize())
    sub->resize(normalSize());
  // The event is passed on, not consumed.
  return QWidget::eventFilter(watched, event);
}

void PoleFigureWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  // The arrows are drawn in the palette's text colour, with twips converted to pixels.
  for (const auto& a : arrows)
    painter.drawLine(pixels(a[0]), pixels(a[1]), pixels(a[2]), pixels(a[3]));
}

}  // namespace velmor::texture

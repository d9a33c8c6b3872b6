#include "calibration/gui/calibrationwindow.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <memory>

#include "platform/qt/accessiblefields.hpp"
#include "platform/stripprogress.hpp"

namespace velmor::calibration {

namespace {

QString qtext(const std::string& s) {
  return QString::fromStdString(s);
}

QPushButton* button(const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QCheckBox* checkBox(const char* name, const char* caption, bool checked, const char* tip) {
  auto* box = new QCheckBox(QString::fromUtf8(caption));
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  box->setToolTip(QString::fromUtf8(tip));
  return box;
}

}  // namespace

CalibrationWindow::CalibrationWindow(workbench::WorkbenchSignals& bench, platform::Screen screen,
                                     QWidget* parent)
    : QWidget(parent), session_(bench.bench(), screen), screen_(screen) {
  setObjectName(QStringLiteral("calibwin"));
  setWindowTitle(QStringLiteral("Calibration"));
  auto* grid = new QGridLayout;

  calibrant_ = new platform::NamedComboBox;
  calibrant_->setObjectName(QStringLiteral("cmbcalibrant"));
  for (const std::string& name : session_.calibrantChoices()) calibrant_->addItem(qtext(name));
  calibrant_->setCurrentText(qtext(session_.calibrantChoice()));
  auto* calibrantLabel = new QLabel(QStringLiteral("Calibrant"));
  calibrantLabel->setBuddy(calibrant_);
  calibrant_->setAccessibleName(QStringLiteral("Calibrant"));
  grid->addWidget(calibrantLabel, 0, 0);
  grid->addWidget(calibrant_, 0, 1, 1, 3);
  connect(calibrant_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    session_.chooseCalibrant(text.toStdString());
    showSession();
    if (pointsChanged_) pointsChanged_();
  });

  buildStart(grid, 1);

  freeDistance_ = checkBox("chkfreedistance", "Refine distance", true,
                           "The fit may change the distance; unchecked it stays as it starts");
  freeCentre_ = checkBox("chkfreecentre", "Refine beam centre", true,
                         "The fit may move the point of normal incidence");
  freeTilt_ = checkBox("chkfreetilt", "Refine tilt", true,
                       "The fit may turn the detector (Rot1, Rot2; Rot3 stays)");
  freeWavelength_ = checkBox("chkfreelambda", "Refine wavelength", false,
                             "The fit may change the wavelength (needs two rings at least)");
  const std::pair<QCheckBox*, bool FreeParameters::*> frees[] = {
      {freeDistance_, &FreeParameters::distance},
      {freeCentre_, &FreeParameters::centre},
      {freeTilt_, &FreeParameters::tilt},
      {freeWavelength_, &FreeParameters::wavelength}};
  for (const auto& [box, flag] : frees)
    connect(box, &QCheckBox::toggled, this, [this, flag](bool on) { session_.free.*flag = on; });
  grid->addWidget(freeDistance_, 4, 0, 1, 2);
  grid->addWidget(freeCentre_, 4, 2, 1, 2);
  grid->addWidget(freeTilt_, 5, 0, 1, 2);
  grid->addWidget(freeWavelength_, 5, 2, 1, 2);

  pick_ = button("cmdpick", "Pick Rings");
  refine_ = button("cmdrefine", "Refine");
  apply_ = button("cmdapply", "Apply");
  save_ = button("cmdsavegeom", "Save Geometry");
  auto* actions = new QHBoxLayout;
  for (QPushButton* b : {pick_, refine_, apply_, save_}) actions->addWidget(b);
  grid->addLayout(actions, 6, 0, 1, 4);
  connect(pick_, &QPushButton::clicked, this, [this] { pickRings(); });
  connect(refine_, &QPushButton::clicked, this, [this] { refine(); });
  connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
  connect(save_, &QPushButton::clicked, this, [this] { saveGeometry(); });

  addPoints_ = checkBox("chkaddpoints", "Add ring points", false,
                        "A click on the Hybrid image adds a point to the ring nearest in 2θ");
  removePoints_ = checkBox("chkremovepoints", "Remove points", false,
                           "A click on the Hybrid image removes the point nearest to it");
  // One mode at a time.
  connect(addPoints_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) removePoints_->setChecked(false);
  });
  connect(removePoints_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) addPoints_->setChecked(false);
  });
  grid->addWidget(addPoints_, 7, 0, 1, 2);
  grid->addWidget(removePoints_, 7, 2, 1, 2);

  rings_ = new QListWidget;
  rings_->setObjectName(QStringLiteral("lstrings"));
  auto* ringsLabel = new QLabel(QStringLiteral("Rings with points"));
  ringsLabel->setBuddy(rings_);
  removeRing_ = button("cmdremovering", "Remove Ring");
  connect(removeRing_, &QPushButton::clicked, this, [this] {
    const QListWidgetItem* item = rings_->currentItem();
    if (item == nullptr) return;
    session_.removeRing(item->data(Qt::UserRole).toInt());
    showSession();
    if (pointsChanged_) pointsChanged_();
  });
  grid->addWidget(ringsLabel, 8, 0, 1, 3);
  grid->addWidget(removeRing_, 8, 3);
  grid->addWidget(rings_, 9, 0, 1, 4);

  auto* right = new QVBoxLayout;
  residuals_ = new platform::CanvasWidget(QStringLiteral("picresiduals"));
  residuals_->setMinimumSize(240, 160);
  residuals_->setToolTip(QStringLiteral("2θ residual against χ, a colour per ring"));
  connect(residuals_, &platform::CanvasWidget::resized, this,
          [this] { session_.drawResiduals(residuals_->canvas()); });
  auto* residualsLabel = new QLabel(QStringLiteral("Residuals against χ"));
  right->addWidget(residualsLabel);
  right->addWidget(residuals_, 2);
  results_ = new QPlainTextEdit;
  results_->setObjectName(QStringLiteral("txtresults"));
  results_->setReadOnly(true);
  results_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Long lines wrap rather than run out of the box; the box holds the head of the report
  // (the values and both centres) without scrolling.
  results_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  const QFontMetrics metrics(results_->font());
  results_->setMinimumSize(metrics.horizontalAdvance(QString(64, QLatin1Char('0'))),
                           metrics.lineSpacing() * 15);
  auto* resultsLabel = new QLabel(QStringLiteral("Refined geometry"));
  resultsLabel->setBuddy(results_);
  right->addWidget(resultsLabel);
  right->addWidget(results_, 2);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(right, 1);

  connect(&bench, &workbench::WorkbenchSignals::instrumentChanged, this, [this] { showStart(); });
  showStart();
  showSession();
}

void CalibrationWindow::setJobs(platform::JobRunner* jobs) {
  jobs_ = jobs;
  const auto ended = [this] {
    screen_.progress.clear();
    screen_.progress.refresh();
  };
  connect(jobs, &platform::JobRunner::failed, this, [this, ended](const QString& message) {
    if (!running_) return;
    ended();
    screen_.dialogs.message(message.toStdString());
  });
  connect(jobs, &platform::JobRunner::cancelled, this, [this, ended] {
    if (!running_) return;
    ended();
    screen_.dialogs.message(cancelledMessage);
  });
  connect(jobs, &platform::JobRunner::finished, this, [this] { running_ = false; });
}

void CalibrationWindow::buildStart(QGridLayout* grid, int row) {
  const char* fields[][2] = {
      {"txtstartdistance", "Distance (mm)"}, {"txtstartlambda", "Wavelength (Å)"},
      {"txtstartx", "Centre X (pixel)"},     {"txtstarty", "Centre Y (pixel)"},
      {"txtstarttilt", "Tilt (°)"},          {"txtstartplane", "Tilt plane (°)"}};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    auto* field = new platform::ReadOnlyField;
    field->setObjectName(QString::fromLatin1(fields[i][0]));
    field->setToolTip(QStringLiteral("The starting value, from the configuration window"));
    auto* label = new QLabel(QString::fromUtf8(fields[i][1]));
    label->setBuddy(field);
    const int r = row + static_cast<int>(i) / 2, c = 2 * (static_cast<int>(i) % 2);
    grid->addWidget(label, r, c);
    grid->addWidget(field, r, c + 1);
    start_.push_back(field);
  }
}

void CalibrationWindow::showStart() {
  const StartTexts t = session_.startTexts();
  const std::string* texts[] = {&t.distance, &t.wavelength, &t.centreX,
                                &t.centreY,  &t.tilt,       &t.tiltPlane};
  for (std::size_t i = 0; i < start_.size(); ++i) start_[i]->setText(qtext(*texts[i]));
}

void CalibrationWindow::showSession() {
  const int current = rings_->currentRow();
  rings_->clear();
  for (int ring : session_.ringsWithPoints()) {
    auto* item = new QListWidgetItem(qtext(session_.ringCaption(ring)), rings_);
    item->setData(Qt::UserRole, ring);
    // The ring's colour as a swatch: pale colours read badly as text on white.
    QPixmap swatch(12, 12);
    swatch.fill(QColor(ringColour(ring).r, ringColour(ring).g, ringColour(ring).b));
    item->setIcon(QIcon(swatch));
  }
  if (current >= 0 && current < rings_->count()) rings_->setCurrentRow(current);
  results_->setPlainText(qtext(session_.resultsText()));
  session_.drawResiduals(residuals_->canvas());
}

void CalibrationWindow::run(const std::optional<CalibrationSession::Work>& work) {
  if (!work) return;
  const auto done = [this] {
    showSession();
    if (pointsChanged_) pointsChanged_();
  };
  if (jobs_ == nullptr) {
    if (runAtOnce(*work, screen_.dialogs)) done();
    return;
  }
  auto display = std::make_shared<platform::StripProgress>(screen_.status, screen_.progress);
  running_ = jobs_->start(
      [work = *work, done](const Progress& progress) -> platform::JobRunner::Commit {
        CalibrationSession::Commit commit = work(progress);
        return [commit, done] {
          commit();
          done();
        };
      },
      {calibrant_, pick_, refine_, apply_, save_, removeRing_, addPoints_, removePoints_,
       freeDistance_, freeCentre_, freeTilt_, freeWavelength_},
      [display](const ProgressStep& step) { display->show(step); });
}

void CalibrationWindow::pickRings() {
  if (jobs_ != nullptr && jobs_->busy()) return;
  run(session_.pick());
}

void CalibrationWindow::refine() {
  if (jobs_ != nullptr && jobs_->busy()) return;
  run(session_.refine());
}

void CalibrationWindow::apply() {
  if (jobs_ != nullptr && jobs_->busy()) return;
  if (session_.apply()) showStart();
}

void CalibrationWindow::saveGeometry() {
  if (session_.refined() && saveRequest_) saveRequest_();
}

void CalibrationWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (pointsChanged_) pointsChanged_();
}

void CalibrationWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (pointsChanged_) pointsChanged_();
}

bool CalibrationWindow::imageClicked(double x, double y, double pixelsPerScreenPixel) {
  if (!isVisible() || (jobs_ != nullptr && jobs_->busy())) return false;
  if (addPoints_->isChecked()) {
    if (!session_.addPoint(x, y)) return true;
  } else if (removePoints_->isChecked()) {
    // Within about six screen pixels of the click.
    if (!session_.removePointNear(x, y, 6 * pixelsPerScreenPixel)) {
      screen_.dialogs.beep();
      return true;
    }
  } else {
    return false;
  }
  showSession();
  if (pointsChanged_) pointsChanged_();
  return true;
}

}  // namespace velmor::calibration

#include "calibration/controls/calibrationsession.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "calibration/report.hpp"
#include "calibration/ringpicking.hpp"
#include "common/error.hpp"
#include "geometry/conventions.hpp"
#include "geometry/ponifile.hpp"
#include "platform/plotframe.hpp"

namespace velmor::calibration {

namespace {

constexpr double degree = std::numbers::pi / 180;

std::string number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

platform::Rgb ringColour(int ring) {
  // Apart from the colour maps' greys and the mask's magenta, and from one another.
  static constexpr platform::Rgb colours[] = {{255, 64, 64},  {64, 220, 64},   {64, 128, 255},
                                              {255, 200, 0},  {0, 220, 220},   {255, 128, 0},
                                              {160, 96, 255}, {128, 255, 160}, {255, 160, 200}};
  return colours[static_cast<std::size_t>(std::max(ring, 0)) % std::size(colours)];
}

CalibrationSession::CalibrationSession(workbench::Workbench& bench, platform::Screen screen)
    : bench_(bench), screen_(screen) {
  const std::vector<std::string> choices = calibrantChoices();
  const auto ceria = std::find(choices.begin(), choices.end(), "CeO2");
  choice_ = ceria != choices.end() ? *ceria : choices.front();
}

std::vector<std::string> CalibrationSession::calibrantChoices() const {
  std::vector<std::string> names = calibrantNames(bench_.record().symdir);
  names.emplace_back(myCrystal);
  return names;
}

void CalibrationSession::chooseCalibrant(const std::string& choice) {
  if (choice == choice_) return;
  choice_ = choice;
  inUse_.reset();
  points_.clear();
  picked_.reset();
  refinement_.reset();
  refinedPoints_.clear();
}

StartTexts CalibrationSession::startTexts() const {
  const geometry::InstrumentGeometry g = geometry::toInstrument(bench_.geometry());
  return {number("%.3f", g.distanceMm),
          number("%.2f", g.beamX),
          number("%.2f", g.beamY),
          number("%.3f", g.tilt.tiltDeg),
          number("%.2f", g.tilt.tiltPlaneRotationDeg),
          g.wavelengthAngstrom > 0 ? number("%.5f", g.wavelengthAngstrom) : std::string("none")};
}

std::optional<Calibrant> CalibrationSession::calibrant() const {
  std::string why;
  std::optional<Calibrant> chosen = chosenCalibrant(why);
  if (!chosen) screen_.dialogs.message(why);
  return chosen;
}

std::optional<Calibrant> CalibrationSession::chosenCalibrant(std::string& why) const {
  try {
    if (choice_ != myCrystal)
      return readCalibrantFile(calibrantPath(bench_.record().symdir, choice_));
    const diffraction::ReflectionList& list = bench_.diffraction().ref;
    const double wavelength = bench_.geometry().wavelength;
    std::vector<double> ds;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < list.nscan(); ++i)
      if (list.refoff[i] != -1 && list.refint[i] > 0 && list.reftth[i] > 0) {
        ds.push_back(geometry::dOf(static_cast<double>(list.reftth[i]) * degree, wavelength));
        labels.push_back(number("%.0f", list.refh[i]) + ' ' + number("%.0f", list.refk[i]) + ' ' +
                         number("%.0f", list.refl[i]));
      }
    if (ds.empty() || !(wavelength > 0)) {
      why =
          "The crystal has no reflections: commit a crystal in the Cell window and compute its "
          "reflections (\"Calculate Intensities\") first.";
      return std::nullopt;
    }
    return calibrantOf("my crystal", std::move(ds), std::move(labels));
  } catch (const Error& e) {
    why = e.what();
    return std::nullopt;
  }
}

std::vector<RingPoint> CalibrationSession::manualPoints() const {
  std::vector<RingPoint> manual;
  std::copy_if(points_.begin(), points_.end(), std::back_inserter(manual),
               [](const RingPoint& p) { return p.manual; });
  return manual;
}

std::optional<CalibrationSession::Work> CalibrationSession::pick() {
  if (bench_.measuredImage().empty()) {
    screen_.dialogs.message("No image: open the calibrant's image first (File, \"Open Image…\").");
    return std::nullopt;
  }
  geometry::DetectorGeometry start = bench_.geometry();
  if (!(start.wavelength > 0)) {
    screen_.dialogs.message("No wavelength: set Lambda in the configuration window first.");
    return std::nullopt;
  }
  std::optional<Calibrant> standard = calibrant();
  if (!standard) return std::nullopt;
  // Manual points belong to the calibrant they were clicked for.
  std::vector<RingPoint> manual =
      inUse_ && inUse_->name == standard->name ? manualPoints() : std::vector<RingPoint>{};
  CalibrationOptions options;
  options.free = free;
  // The job works on its own copies: the workbench may not change under it, but its
  // results must not depend on that.
  return
      [this, image = bench_.measuredImage(), mask = mask_ != nullptr ? *mask_ : imageview::Mask{},
       start, standard = std::move(*standard), manual = std::move(manual),
       options](const Progress& progress) -> Commit {
        Calibration found = calibrate(image, mask, start, standard, options, manual, progress);
        return [this, standard, found = std::move(found)] {
          inUse_ = standard;
          points_ = found.points;
          picked_ = found.refinement.geometry;
          refinement_.reset();
          refinedPoints_.clear();
        };
      };
}

std::optional<CalibrationSession::Work> CalibrationSession::refine() {
  if (points_.empty() || !inUse_) {
    screen_.dialogs.message(
        "No ring points: \"Pick Rings\" first, or add points by clicking on the Hybrid image.");
    return std::nullopt;
  }
  return [this, points = points_, ds = inUse_->dSpacings, start = currentGeometry(),
          free = free](const Progress& progress) -> Commit {
    Refinement fitted = refineGeometry(points, ds, start, free, progress);
    return [this, points, fitted = std::move(fitted)] {
      refinement_ = fitted;
      refinedPoints_ = points;
    };
  };
}

bool CalibrationSession::refined() const {
  if (!refinement_) screen_.dialogs.message("No refined geometry: \"Refine\" first.");
  return refinement_.has_value();
}

bool CalibrationSession::apply() {
  if (!refined()) return false;
  try {
    bench_.importGeometry(refinement_->geometry);
  } catch (const Error& e) {
    screen_.dialogs.message(e.what());
    return false;
  }
  return true;
}

bool CalibrationSession::saveGeometry(const std::string& path) {
  if (!refined()) return false;
  try {
    geometry::writePoniFile(path, refinement_->geometry);
  } catch (const Error& e) {
    screen_.dialogs.message(e.what());
    return false;
  }
  return true;
}

geometry::DetectorGeometry CalibrationSession::currentGeometry() const {
  if (refinement_) return refinement_->geometry;
  if (picked_) return *picked_;
  return bench_.geometry();
}

std::optional<int> CalibrationSession::addPoint(double x, double y) {
  if (!inUse_) {
    inUse_ = calibrant();
    if (!inUse_) return std::nullopt;
  }
  const geometry::DetectorGeometry g = currentGeometry();
  const std::vector<double> rings = ringTwoTheta(inUse_->dSpacings, g.wavelength);
  const double twoTheta = geometry::PixelGeometry(g).rayTo(x, y).twoTheta;
  int nearest = -1;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < rings.size(); ++k)
    if (std::abs(rings[k] - twoTheta) < best) {
      best = std::abs(rings[k] - twoTheta);
      nearest = static_cast<int>(k);
    }
  if (nearest < 0) {
    screen_.dialogs.beep();
    return std::nullopt;
  }
  points_.push_back({x, y, nearest, 0, true});
  return nearest;
}

bool CalibrationSession::removePointNear(double x, double y, double radius) {
  auto nearest = points_.end();
  double best = radius * radius;
  for (auto p = points_.begin(); p != points_.end(); ++p) {
    const double d2 = (p->x - x) * (p->x - x) + (p->y - y) * (p->y - y);
    if (d2 <= best) {
      best = d2;
      nearest = p;
    }
  }
  if (nearest == points_.end()) return false;
  points_.erase(nearest);
  return true;
}

void CalibrationSession::removeRing(int ring) {
  std::erase_if(points_, [ring](const RingPoint& p) { return p.ring == ring; });
}

std::vector<int> CalibrationSession::ringsWithPoints() const {
  std::vector<int> rings;
  for (const RingPoint& p : points_) rings.push_back(p.ring);
  std::sort(rings.begin(), rings.end());
  rings.erase(std::unique(rings.begin(), rings.end()), rings.end());
  return rings;
}

std::string CalibrationSession::ringCaption(int ring) const {
  const auto count = std::count_if(points_.begin(), points_.end(),
                                   [ring](const RingPoint& p) { return p.ring == ring; });
  std::string caption = std::to_string(ring + 1);
  if (inUse_ && ring >= 0 && static_cast<std::size_t>(ring) < inUse_->dSpacings.size()) {
    const auto k = static_cast<std::size_t>(ring);
    caption += ": d " + number("%.4f", inUse_->dSpacings[k]) + " Å";
    if (k < inUse_->labels.size() && !inUse_->labels[k].empty())
      caption += " (" + inUse_->labels[k] + ")";
  }
  return caption + ", " + std::to_string(count) + (count == 1 ? " point" : " points");
}

std::string CalibrationSession::resultsText() const {
  if (!refinement_ || !inUse_) return {};
  int rings = 0;
  for (int n : refinement_->ringPoints) rings += n > 0 ? 1 : 0;
  // The window's fields count pixel centres from 1; Fit2D's centre, in the report, counts
  // from the first pixel's outer corner: the two are said together, under Fit2D's line.
  const geometry::InstrumentGeometry fields = geometry::toInstrument(refinement_->geometry);
  std::string report = calibrationReport(*inUse_, *refinement_, refinedPoints_.size(), rings);
  const std::string convention =
      "  (Fit2D counts from the first pixel's outer corner; Apply sets X_Beam Centre " +
      number("%.3f", fields.beamX) + ", Y_Beam Centre " + number("%.3f", fields.beamY) +
      ", pixel centres counted from 1, that is Fit2D's + 0.5)\n";
  const std::size_t fit2d = report.find("Fit2D:");
  const std::size_t end = fit2d == std::string::npos ? fit2d : report.find('\n', fit2d);
  report.insert(end == std::string::npos ? report.size() : end + 1, convention);
  return report;
}

void CalibrationSession::drawPoints(platform::Canvas& canvas) const {
  // Picked points, hundreds to a ring, as small crosses that leave the ring visible between
  // them; clicked ones larger and circled. Sizes in screen pixels whatever the zoom.
  const double pixel = std::abs(canvas.toUserX(1) - canvas.toUserX(0));
  for (const RingPoint& p : points_) {
    const platform::Rgb colour = ringColour(p.ring);
    const double arm = (p.manual ? 5 : 1.5) * pixel;
    canvas.line(p.x - arm, p.y, p.x + arm, p.y, colour);
    canvas.line(p.x, p.y - arm, p.x, p.y + arm, colour);
    if (p.manual) canvas.circle(p.x, p.y, arm, colour);
  }
}

void CalibrationSession::drawResiduals(platform::Canvas& canvas) const {
  canvas.clear();
  if (!refinement_ || refinedPoints_.empty()) {
    canvas.refresh();
    return;
  }
  const std::vector<double>& residual = refinement_->residualDeg;
  double largest = 0;
  for (double r : residual) largest = std::max(largest, std::abs(r));
  largest = largest > 0 ? 1.1 * largest : 1e-3;
  const int width = canvas.pixelWidth(), height = canvas.pixelHeight();
  const platform::UserScale inner{-180, largest, 180, -largest};
  // A row above the plot for the ordinate's title, two below it for the abscissa's numbers
  // and title: no text stands on another.
  const double line = platform::textPixelHeight(canvas, "0");
  const platform::Margins margins{60, line + 6, 12, 2 * line + 12};
  const platform::UserScale s = platform::framedScale(inner, width, height, margins);
  canvas.setScale(s.left, s.top, s.right, s.bottom);
  const platform::Rgb axis{128, 128, 128};
  canvas.box(-180, largest, 180, -largest, axis);
  canvas.line(-180, 0, 180, 0, axis);
  const geometry::PixelGeometry pixels(refinement_->geometry);
  for (std::size_t i = 0; i < refinedPoints_.size() && i < residual.size(); ++i) {
    const RingPoint& p = refinedPoints_[i];
    const double chi = pixels.rayTo(p.x, p.y).chi / degree;
    const platform::Rgb colour = ringColour(p.ring);
    const double dx = 1.5 * std::abs(canvas.toUserX(1) - canvas.toUserX(0));
    const double dy = 1.5 * std::abs(canvas.toUserY(1) - canvas.toUserY(0));
    canvas.fillBox(chi - dx, residual[i] - dy, chi + dx, residual[i] + dy, colour);
  }
  // The axes' extremes and titles, a few pixels beside what they name.
  const double left = canvas.toPixelX(-180), right = canvas.toPixelX(180);
  const double top = canvas.toPixelY(largest), bottom = canvas.toPixelY(-largest);
  canvas.setForeColour({0, 0, 0});
  using platform::Anchor;
  platform::textAt(canvas, left - 4, top, Anchor::MiddleRight, number("%.3g", largest));
  platform::textAt(canvas, left - 4, canvas.toPixelY(0), Anchor::MiddleRight, "0");
  platform::textAt(canvas, left - 4, bottom, Anchor::MiddleRight, number("%.3g", -largest));
  platform::textAt(canvas, left, bottom + 4, Anchor::TopLeft, "-180");
  platform::textAt(canvas, (left + right) / 2, bottom + 4, Anchor::TopCentre, "0");
  platform::textAt(canvas, right, bottom + 4, Anchor::TopRight, "180");
  platform::textAt(canvas, (left + right) / 2, bottom + line + 8, Anchor::TopCentre, "χ (°)");
  platform::textAt(canvas, left, top - 3 - line, Anchor::TopLeft, "2θ residual (°)");
  canvas.refresh();
}

bool runAtOnce(const CalibrationSession::Work& work, platform::Dialogs& dialogs,
               const Progress& progress) {
  CalibrationSession::Commit commit;
  try {
    commit = work(progress);
  } catch (const Cancelled&) {
    dialogs.message(cancelledMessage);
    return false;
  } catch (const Error& e) {
    dialogs.message(e.what());
    return false;
  }
  commit();
  return true;
}

}  // namespace velmor::calibration

#include "workbench/workbench.hpp"

#include <algorithm>
#include <utility>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "experiment/configfile.hpp"
#include "workbench/geometrytexts.hpp"

namespace velmor::workbench {
namespace {

// Row y becomes row ysize + 1 − y.
void reverseRows(Image& image) {
  for (int y = 1, top = image.ysize(); y < top; ++y, --top)
    std::swap_ranges(image.row(y), image.row(y) + image.xsize(), image.row(top));
}

void reverseRows(imageview::Mask& mask) {
  if (mask.empty()) return;
  imageview::Mask turned(mask.xsize(), mask.ysize());
  for (int y = 1; y <= mask.ysize(); ++y)
    for (int x = 1; x <= mask.xsize(); ++x)
      if (mask.masked(x, y)) turned.set(x, mask.ysize() + 1 - y);
  mask = std::move(turned);
}

}  // namespace

Workbench::Workbench(const std::string& currentFolder)
    : state_(experiment::startUp(currentFolder)) {}

void Workbench::startUp(const std::string& currentFolder) {
  state_ = experiment::startUp(currentFolder);
  tilt_ = {};
  notify(Change::Instrument);
}

geometry::DetectorGeometry Workbench::geometry() const {
  return geometry::fromInstrument(state_.rec, tilt_);
}

void Workbench::applyConfig() {
  applyConfig(tilt_.pixelAspect);
}

void Workbench::applyConfig(double pixelAspect) {
  // Both checked before either is taken: the tilt first, then the instrument, which
  // changes only when it is accepted.
  const geometry::InstrumentTilt tilt = tiltOfTexts(state_.config, pixelAspect);
  experiment::applyConfig(state_.config, state_.rec);
  tilt_ = tilt;
  notify(Change::Instrument);
}

void Workbench::resetConfiguration() {
  experiment::StartupState fresh = experiment::startUp(state_.rec.symdir);
  // The start-up texts are always accepted: applied as start-up applies them.
  state_.config = std::move(fresh.config);
  static_cast<experiment::Instrument&>(state_.rec) = fresh.rec;
  tilt_ = {};
  notify(Change::Instrument);
}

void Workbench::importGeometry(const geometry::DetectorGeometry& geometry) {
  const geometry::InstrumentGeometry terms = geometry::toInstrument(geometry);
  const experiment::ConfigTexts before = state_.config;
  putGeometryTexts(terms, state_.config);
  try {
    applyConfig(terms.tilt.pixelAspect);
  } catch (const Error&) {
    state_.config = before;
    throw;
  }
}

void Workbench::loadConfiguration(const std::string& path) {
  experiment::cnfgload(path, state_.config, state_.rec);
  notify(Change::Instrument);
}

void Workbench::saveConfiguration(const std::string& path) const {
  experiment::cnfgsave(path, state_.rec);
}

void Workbench::setBeamCentre(float x, float y) {
  state_.rec.beamX = x;
  state_.rec.beamY = y;
  state_.config.txtxc = leadingBlankText(x);
  state_.config.txtyc = leadingBlankText(y);
  notify(Change::Instrument);
}

void Workbench::setMeasuredImage(Image image, imageview::Mask own) {
  measured_ = std::move(image);
  measuredOwn_ = std::move(own);
  if (measuredRowsReversed_) {
    reverseRows(measured_);
    reverseRows(measuredOwn_);
  }
  if (!maskFile_.empty() &&
      (maskFile_.xsize() != measured_.xsize() || maskFile_.ysize() != measured_.ysize())) {
    maskFile_ = {};
    maskPath_.clear();
  }
  combineMeasuredMask();
  notify(Change::MeasuredImage);
}

void Workbench::setMaskFile(const std::string& path, imageview::Mask mask) {
  imageview::checkMaskSize(mask.xsize(), mask.ysize(), measured_.xsize(), measured_.ysize(), path);
  maskFile_ = std::move(mask);
  if (measuredRowsReversed_) reverseRows(maskFile_);
  maskPath_ = path;
  combineMeasuredMask();
  notify(Change::MeasuredMask);
}

void Workbench::clearMaskFile() {
  maskFile_ = {};
  maskPath_.clear();
  combineMeasuredMask();
  notify(Change::MeasuredMask);
}

void Workbench::setMeasuredRowsReversed(bool reversed) {
  if (reversed == measuredRowsReversed_) return;
  measuredRowsReversed_ = reversed;
  reverseRows(measured_);
  reverseRows(measuredOwn_);
  reverseRows(maskFile_);
  combineMeasuredMask();
  notify(Change::MeasuredImage);
}

void Workbench::combineMeasuredMask() {
  measuredMask_ = imageview::combineMasks(measuredOwn_, maskFile_);
}

void Workbench::setModelImage(Image image) {
  model_ = std::move(image);
  notify(Change::ModelImage);
}

void Workbench::setFitResidual(azimuthal::Cake residual) {
  fitResidual_ = std::move(residual);
  notify(Change::FitResidual);
}

void Workbench::setCrystal(crystal::Crystal committed) {
  crystal_ = std::move(committed);
  notify(Change::Crystal);
}

std::size_t Workbench::observe(Observer observer) {
  observers_.emplace_back(nextId_, std::move(observer));
  return nextId_++;
}

void Workbench::forget(std::size_t id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Workbench::notify(Change change) {
  // A copy: an observer may subscribe or leave while being told.
  const auto observers = observers_;
  for (const auto& [id, observer] : observers) observer(change);
}

}  // namespace velmor::workbench

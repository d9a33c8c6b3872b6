#include "imageview/controls/detectorload.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "experiment/geometryimport.hpp"
#include "imageview/controls/imageload.hpp"
#include "imageview/textimage.hpp"

namespace velmor::imageview {
namespace {

// The file's value differs from the configured one beyond the float the record keeps.
bool differs(double fromFile, double configured) {
  return std::abs(fromFile - configured) >
         1e-5 * std::max(std::abs(fromFile), std::abs(configured));
}

// Restores the configuration texts unless released: Apply Config may refuse them.
class TextsGuard {
 public:
  explicit TextsGuard(experiment::ConfigTexts& texts) : texts_(texts), before_(texts) {}
  ~TextsGuard() {
    if (!kept_) texts_ = std::move(before_);
  }
  TextsGuard(const TextsGuard&) = delete;
  TextsGuard& operator=(const TextsGuard&) = delete;
  void keep() { kept_ = true; }

 private:
  experiment::ConfigTexts& texts_;
  experiment::ConfigTexts before_;
  bool kept_ = false;
};

void applyTexts(workbench::Workbench& bench, const experiment::ConfigTexts& next) {
  TextsGuard guard(bench.configTexts());
  bench.configTexts() = next;
  bench.applyConfig();
  guard.keep();
}

}  // namespace

DetectorFrame readDetectorFrame(const std::string& path, const std::string& dataset, int frame,
                                const Progress& progress) {
  const detector::ReadOptions options{dataset};
  DetectorFrame read{path, detector::probeFile(path, options, progress), frame, {}, {}};
  // The file's own dataset name, so that a re-read takes the same one.
  read.image = detector::readFrame(path, frame, {read.info.dataset}, progress);
  read.mask = negativePixels(read.image);
  return read;
}

std::string sizeQuestion(const DetectorFrame& frame, const experiment::Instrument& instrument) {
  return sizeQuestion(frame.path, frame.info.xsize, frame.info.ysize, instrument);
}

std::string sizeQuestion(const std::string& path, int columns, int rows,
                         const experiment::Instrument& instrument) {
  if (columns == instrument.detectorWidth && rows == instrument.detectorHeight) return {};
  const std::string name = std::filesystem::path(path).filename().string();
  return "The image " + name + " is " + std::to_string(columns) + " x " + std::to_string(rows) +
         " pixels, but the configured detector (Xmax, Ymax) is " +
         significantText(instrument.detectorWidth, 6) + " x " +
         significantText(instrument.detectorHeight, 6) + ".\nTake the file's size?";
}

void takeFileSize(workbench::Workbench& bench, int columns, int rows) {
  experiment::ConfigTexts next = bench.configTexts();
  next.xmaxtxt = significantText(columns, 6);
  next.ymaxtxt = significantText(rows, 6);
  // Pixels count from 1; the middle of the detector is where a centred beam falls.
  const experiment::Instrument& now = bench.instrument();
  const auto off = [](float at, int size) { return !(at >= 1 && at <= size); };
  if (off(now.beamX, columns) || off(now.beamY, rows)) {
    next.txtxc = significantText((columns + 1) / 2.0, 6);
    next.txtyc = significantText((rows + 1) / 2.0, 6);
  }
  applyTexts(bench, next);
}

bool settleTextImageSize(const std::string& path, workbench::Workbench& bench,
                         platform::Dialogs& dialogs) {
  const std::optional<StatedSize> stated = textImageStatedSize(path);
  if (!stated) return true;
  const std::string question =
      sizeQuestion(path, stated->columns, stated->rows, bench.instrument());
  if (question.empty()) return true;
  if (dialogs.message(question, platform::Buttons::YesNo) != platform::Answer::Yes) return false;
  try {
    takeFileSize(bench, stated->columns, stated->rows);
  } catch (const Error& e) {
    dialogs.message(e.what());
    return false;
  }
  return true;
}

bool keepDetectorFrame(const ImageWindow& window, DetectorFrame frame, workbench::Workbench& bench,
                       platform::Screen& screen) {
  screen.progress.clear();
  screen.progress.refresh();  // no strip left standing behind the question
  const std::string question = sizeQuestion(frame, bench.instrument());
  if (!question.empty()) {
    if (screen.dialogs.message(question, platform::Buttons::YesNo) != platform::Answer::Yes)
      return false;
    try {
      takeFileSize(bench, frame.info.xsize, frame.info.ysize);
    } catch (const Error& e) {
      screen.dialogs.message(e.what());
      return false;
    }
  }
  // The frame's negative pixels go with it into the model, where the Hybrid window's
  // painting, cuts and integration read them.
  if (window.kind == WindowKind::Hybrid)
    bench.setMeasuredImage(std::move(frame.image), std::move(frame.mask));
  else
    setWindowImage(bench, window.kind, std::move(frame.image));
  return true;
}

std::optional<MetadataOffer> metadataOffer(const detector::Metadata& metadata,
                                           const experiment::Instrument& instrument,
                                           const experiment::ConfigTexts& texts) {
  MetadataOffer offer{"The file gives:", texts};
  bool any = false;
  const auto add = [&](const char* what, std::optional<double> fromFile, double configured,
                       const char* unit, std::string experiment::ConfigTexts::*field,
                       double fieldValue) {
    if (!fromFile || !(*fromFile > 0) || !std::isfinite(*fromFile) ||
        !differs(*fromFile, configured))
      return;
    offer.question += std::string(any ? ", " : " ") + what + " " + significantText(*fromFile, 6) +
                      unit + " (configuration " + significantText(configured, 6) + ")";
    offer.texts.*field = significantText(fieldValue, 6);
    any = true;
  };
  add("distance", metadata.distanceMm, instrument.detectorDistance, " mm",
      &experiment::ConfigTexts::txtdistdet, metadata.distanceMm.value_or(0));
  add("wavelength", metadata.wavelengthAngstrom, instrument.wavelength, " \u00c5",
      &experiment::ConfigTexts::txtlambd, metadata.wavelengthAngstrom.value_or(0));
  // The workbench keeps one pixel scale, Xmax pixels over the detector's diameter.
  const std::optional<double> pixel =
      metadata.pixelSizeXMm ? metadata.pixelSizeXMm : metadata.pixelSizeYMm;
  const double configuredPixel = 1.0 / instrument.pixelsPerMm;
  add("pixel size", pixel, configuredPixel, " mm", &experiment::ConfigTexts::txtdetdiam,
      pixel.value_or(0) * instrument.detectorWidth);
  // The beam position, counted from the first pixel's corner in the file, in the
  // workbench's pixels; it may lie off the detector, but both coordinates must be given.
  const experiment::ImportedGeometry geometry = experiment::geometryFromMetadata(metadata);
  if (geometry.beamX && geometry.beamY && std::isfinite(*geometry.beamX) &&
      std::isfinite(*geometry.beamY) &&
      (differs(*geometry.beamX, instrument.beamX) || differs(*geometry.beamY, instrument.beamY))) {
    const auto pair = [](double x, double y) {
      return significantText(x, 6) + ", " + significantText(y, 6);
    };
    offer.question += std::string(any ? ", " : " ") + "beam centre " +
                      pair(*geometry.beamX, *geometry.beamY) + " pixels (configuration " +
                      pair(instrument.beamX, instrument.beamY) + ")";
    offer.texts.txtxc = significantText(*geometry.beamX, 6);
    offer.texts.txtyc = significantText(*geometry.beamY, 6);
    any = true;
  }
  if (!any) return std::nullopt;
  offer.question += ".\nTake them?";
  return offer;
}

bool offerMetadata(const detector::Metadata& metadata, workbench::Workbench& bench,
                   platform::Dialogs& dialogs) {
  const std::optional<MetadataOffer> offer =
      metadataOffer(metadata, bench.instrument(), bench.configTexts());
  if (!offer || dialogs.message(offer->question, platform::Buttons::YesNo) != platform::Answer::Yes)
    return false;
  try {
    applyTexts(bench, offer->texts);
  } catch (const Error& e) {
    dialogs.message(e.what());
    return false;
  }
  return true;
}

}  // namespace velmor::imageview

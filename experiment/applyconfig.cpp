#include "experiment/applyconfig.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::experiment {

void loadConfigTexts(ConfigTexts& texts, const Experiment& rec) {
  texts.xmaxtxt = leadingBlankText(rec.detectorWidth);
  texts.ymaxtxt = leadingBlankText(rec.detectorHeight);
  texts.txtxc = leadingBlankText(rec.beamX);
  texts.txtyc = leadingBlankText(rec.beamY);
}

void applyConfig(ConfigTexts& texts, Experiment& rec) {
  Experiment next = rec;
  next.detectorDistance = static_cast<float>(numericValue(texts.txtdistdet));
  next.detectorRadius = static_cast<float>(numericValue(texts.txtdetdiam) / 2);
  next.detectorWidth = static_cast<float>(numericValue(texts.xmaxtxt));
  next.detectorHeight = static_cast<float>(numericValue(texts.ymaxtxt));
  next.wavelength = static_cast<float>(numericValue(texts.txtlambd));
  next.beamX = static_cast<float>(numericValue(texts.txtxc));
  next.beamY = static_cast<float>(numericValue(texts.txtyc));
  // The pixel scale divides by the diameter, every angle by the distance and the
  // wavelength; a detector without rows has no image. Values beyond the 32-bit range
  // arrive here as infinities.
  const auto positive = [](float v) { return v > 0 && std::isfinite(v); };
  if (!positive(next.detectorRadius))
    throw Error("The detector diameter must be a positive number of millimetres.");
  if (!positive(next.detectorWidth)) throw Error("Xmax must be a positive number of pixels.");
  if (!positive(next.detectorHeight)) throw Error("Ymax must be a positive number of pixels.");
  if (!positive(next.detectorDistance))
    throw Error("The sample-detector distance must be a positive number of millimetres.");
  if (!positive(next.wavelength)) throw Error("Lambda must be a positive wavelength in Å.");
  if (!std::isfinite(next.beamX) || !std::isfinite(next.beamY))
    throw Error("The beam centre must be a finite number of pixels.");
  next.pixelsPerMm =
      static_cast<float>(static_cast<double>(next.detectorWidth) / (next.detectorRadius * 2.0));
  rec = next;
  texts.txtpicmil = leadingBlankText(rec.pixelsPerMm);
  texts.txtpicsiz = leadingBlankText(1.0f / rec.pixelsPerMm);
}

StartupState startUp(const std::string& currentFolder) {
  StartupState s;
  s.rec.detectorWidth = 2300;
  s.rec.detectorHeight = 2300;
  s.rec.beamX = 1146.5f;
  s.rec.beamY = 1144.9f;
  s.shared.imagePresent = false;
  loadConfigTexts(s.config, s.rec);
  s.rec.symdir = currentFolder;
  applyConfig(s.config, s.rec);
  return s;
}

}  // namespace velmor::experiment

#include "experiment/applyconfig.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::experiment {

void loadConfigTexts(ConfigTexts& texts, const Experiment& rec) {
  texts.xmaxtxt = leadingBlankText(rec.xexpmax);
  texts.ymaxtxt = leadingBlankText(rec.yexpmax);
  texts.txtxc = leadingBlankText(rec.xc);
  texts.txtyc = leadingBlankText(rec.yc);
}

void applyConfig(ConfigTexts& texts, Experiment& rec) {
  Experiment next = rec;
  next.disdet = static_cast<float>(numericValue(texts.txtdistdet));
  next.detrad = static_cast<float>(numericValue(texts.txtdetdiam) / 2);
  next.xexpmax = static_cast<float>(numericValue(texts.xmaxtxt));
  next.yexpmax = static_cast<float>(numericValue(texts.ymaxtxt));
  next.lamb = static_cast<float>(numericValue(texts.txtlambd));
  next.xc = static_cast<float>(numericValue(texts.txtxc));
  next.yc = static_cast<float>(numericValue(texts.txtyc));
  // The pixel scale divides by the diameter, every angle by the distance and the
  // wavelength; a detector without rows has no image. Values beyond the 32-bit range
  // arrive here as infinities.
  const auto positive = [](float v) { return v > 0 && std::isfinite(v); };
  if (!positive(next.detrad))
    throw Error("The detector diameter must be a positive number of millimetres.");
  if (!positive(next.xexpmax)) throw Error("Xmax must be a positive number of pixels.");
  if (!positive(next.yexpmax)) throw Error("Ymax must be a positive number of pixels.");
  if (!positive(next.disdet))
    throw Error("The sample-detector distance must be a positive number of millimetres.");
  if (!positive(next.lamb)) throw Error("Lambda must be a positive wavelength in Å.");
  if (!std::isfinite(next.xc) || !std::isfinite(next.yc))
    throw Error("The beam centre must be a finite number of pixels.");
  next.picmil = static_cast<float>(static_cast<double>(next.xexpmax) / (next.detrad * 2.0));
  rec = next;
  texts.txtpicmil = leadingBlankText(rec.picmil);
  texts.txtpicsiz = leadingBlankText(1.0f / rec.picmil);
}

StartupState startUp(const std::string& currentFolder) {
  StartupState s;
  s.rec.xexpmax = 2300;
  s.rec.yexpmax = 2300;
  s.rec.xc = 1146.5f;
  s.rec.yc = 1144.9f;
  s.shared.l = 0;
  loadConfigTexts(s.config, s.rec);
  s.rec.symdir = currentFolder;
  applyConfig(s.config, s.rec);
  return s;
}

}  // namespace velmor::experiment

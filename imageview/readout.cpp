#include "imageview/readout.hpp"

#include <cmath>

#include "common/numbers.hpp"
#include "imageview/ringangle.hpp"
#include "platform/twips.hpp"

namespace velmor::imageview {
namespace {

// The readout's numbers: general number text, a blank in front when not negative.
std::string shown(float value) {
  std::string text = generalText(value);
  return value >= 0.0f ? " " + text : text;
}

}  // namespace

Readout readout(const ImageWindow& window, const experiment::Experiment& rec, float x, float y) {
  const float dx = x - rec.beamX;
  float dy = y - rec.beamY;
  if (dy == 0.0f) dy = 1e-8f;
  const float r = static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));

  double azimuth = std::atan(double(dx) / dy);
  if (dy < 0.0f) azimuth += velmor::pi;
  if (azimuth < 0.0) azimuth += 2.0 * velmor::pi;

  const float twoTheta = ringTwoTheta(r, rec);

  Readout out;
  out.azimuth = static_cast<float>(azimuth * 180.0 / velmor::pi);
  out.d = static_cast<float>(rec.wavelength / (2.0 * std::sin(twoTheta / 2.0)));
  out.twoTheta = static_cast<float>(twoTheta * 180.0 / velmor::pi);
  if (window.hasImage && rec.xmin < x && x < rec.xmax && rec.ymin < y && y < rec.ymax)
    out.intensity =
        window.patrn->value(static_cast<long>(std::floor(x)), static_cast<long>(std::floor(y)));
  return out;
}

std::vector<std::string> readoutLines(const Readout& r, const StyleLabels& labels) {
  return {"Azimuth=" + shown(r.azimuth),
          "2 * theta=" + shown(r.twoTheta),
          "d=" + shown(r.d),
          "Color Code = " + labels.ramp,
          "Scale= " + labels.scale,
          "Intensity=" + shown(r.intensity)};
}

std::string readoutLine(const Readout& r, const StyleLabels& labels) {
  return "Azimuth=" + shown(r.azimuth) + "    2 * theta=" + shown(r.twoTheta) +
         "    d=" + shown(r.d) + "    " + labels.paint + "   Intensity=" + shown(r.intensity);
}

bool readoutFits(const platform::Canvas& piccut) {
  return platform::twips(piccut.pixelHeight()) > 100 && platform::twips(piccut.pixelWidth()) > 100;
}

void drawReadout(platform::Canvas& piccut, const Readout& r, const StyleLabels& labels) {
  if (piccut.pixelHeight() > piccut.pixelWidth()) {
    piccut.setScale(0, 0, 6, 6);
    piccut.clear();
    const std::vector<std::string> lines = readoutLines(r, labels);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      piccut.moveTo(0, static_cast<double>(k));
      piccut.text(lines[k]);
    }
  } else {
    piccut.setScale(0, 0, 3, 3);
    piccut.clear();
    piccut.moveTo(0, 0);
    piccut.text(readoutLine(r, labels));
  }
}

}  // namespace velmor::imageview

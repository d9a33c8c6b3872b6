#include "imageview/cuts.hpp"

#include <algorithm>
#include <cmath>

#include "common/numbers.hpp"
#include "imageview/ringangle.hpp"

namespace velmor::imageview {
namespace {

// A sample's pixel index; positions far off the grid (or not numbers) stay off it.
long floorLong(double v) {
  constexpr double limit = 1e9;
  if (!(std::fabs(v) < limit)) return -1;
  return static_cast<long>(std::floor(v));
}

// Pointer offset from the beam centre, dy never 0.
struct Offset {
  float dx, dy;
  float length() const { return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy)); }
};
Offset offsetFromCentre(const experiment::Experiment& rec, float x, float y) {
  Offset o{x - rec.beamX, y - rec.beamY};
  if (o.dy == 0.0f) o.dy = 1e-8f;
  return o;
}

int sampleCount(double length) {
  return std::max(nearestInt(std::floor(length)), 1);
}

}  // namespace

void linperf(ImageWindow& window, const experiment::Experiment& rec, float xpin, float ypin,
             profile::ProfileReceiver& cut1d, platform::Canvas* path) {
  const Offset o = offsetFromCentre(rec, xpin, ypin);
  const int n = sampleCount(o.length());
  float alpha = static_cast<float>(std::atan(double(o.dx) / o.dy));
  if (o.dy < 0.0f) alpha = static_cast<float>(double(alpha) + velmor::pi);

  window.cut.assign(static_cast<std::size_t>(n), 0.0f);
  cut1d.arnew(static_cast<float>(n));
  long lastX = 0, lastY = 0;
  for (int pos = 1; pos <= n; ++pos) {
    const long px = floorLong(rec.beamX + std::sin(double(alpha)) * pos);
    const long py = floorLong(rec.beamY + std::cos(double(alpha)) * pos);
    if (path && pos > 1)
      path->line(double(lastX), double(lastY), double(px), double(py), platform::paletteColour(15));
    window.cut[pos - 1] = window.patrn.value(px, py);
    lastX = px;
    lastY = py;
  }
  for (int pos = 1; pos <= n; ++pos)
    cut1d.asng(static_cast<float>(pos), window.cut[pos - 1], ringTwoTheta(pos, rec));
  window.cutkind = "lin";
  cut1d.asngend("lin");
}

void arcperf(ImageWindow& window, const experiment::Experiment& rec, float xpin, float ypin,
             profile::ProfileReceiver& cut1d, platform::Canvas* path) {
  const Offset o = offsetFromCentre(rec, xpin, ypin);
  const double radius = std::floor(double(o.length()));
  const int n = sampleCount(double(velmor::pi) * radius);
  const long columns = window.patrn.xsize(), rows = window.patrn.ysize();

  window.cut.assign(static_cast<std::size_t>(n), 0.0f);
  cut1d.arnew(static_cast<float>(n));
  long lastX = 0, lastY = 0;
  for (int pos = 1; pos <= n; ++pos) {
    const float along = static_cast<float>(double(velmor::pi) * pos / n);
    const float phi = static_cast<float>(3.0 * velmor::pi / 2.0 + along);
    const long px = floorLong(rec.beamX + std::sin(double(phi)) * radius);
    const long py = floorLong(rec.beamY + std::cos(double(phi)) * radius);
    // The border rows and columns count as outside.
    const bool inside = 1 < px && px < columns && 1 < py && py < rows;
    window.cut[pos - 1] = inside ? window.patrn.at(px, py) : 0.0f;
    cut1d.asng(static_cast<float>(pos), window.cut[pos - 1], along);
    if (path && pos > 1)
      path->line(double(px), double(py), double(lastX), double(lastY), platform::paletteColour(15));
    lastX = px;
    lastY = py;
  }
  window.cutkind = "arc";
  cut1d.asngend("arc");
}

void radialCutMode(ImageWindow& window) {
  window.radcut = true;
  window.arccut = false;
}

void arcCutMode(ImageWindow& window) {
  window.arccut = true;
  window.radcut = false;
}

void cutsOff(ImageWindow& window) {
  window.radcut = window.arccut = false;
}

bool followPointer(ImageWindow& window, const experiment::Experiment& rec, float x, float y,
                   profile::ProfileReceiver& cut1d, platform::Canvas* path) {
  if (!window.ldd) return false;
  if (window.radcut) {
    linperf(window, rec, x, y, cut1d, path);
  } else if (window.arccut) {
    arcperf(window, rec, x, y, cut1d, path);
  } else {
    return false;
  }
  return true;
}

}  // namespace velmor::imageview

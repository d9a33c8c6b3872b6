#include "diffraction/peak.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace velmor::diffraction {

std::vector<float> makeTthgrid() {
  std::vector<float> grid(gridPoints);
  for (int i = 1; i <= gridPoints; ++i) grid[i - 1] = static_cast<float>(i / 100.0);
  return grid;
}

float peakWidth2(float x0, float wavelength, float bri, float crsz) {
  const double cosine = std::cos(static_cast<double>(x0) * pi / 180);
  const float size = static_cast<float>(wavelength / (crsz * cosine) * 180 / pi);
  const double w = std::sqrt(static_cast<double>(bri) * bri + static_cast<double>(size) * size);
  return static_cast<float>(w * w);
}

void addPeak(std::span<float> row, std::span<const float> tthgrid, float x0, float inten,
             float w2) {
  if (tthgrid.empty() || !(tthgrid.front() < x0 && x0 < tthgrid.back())) return;
  for (std::size_t i = 0; i < row.size() && i < tthgrid.size(); ++i)
    row[i] = static_cast<float>(row[i] + peakValue(tthgrid[i], x0, inten, w2));
}

std::size_t gridIndex(std::span<const float> tthgrid, float tth, std::size_t& last) {
  const std::size_t n = tthgrid.size();
  // Indices from 1, as last is; lo may fall below 1 (last < 16).
  const long lo = static_cast<long>(last) - 15;
  const long hi = static_cast<long>(last) + 15;
  if (lo > 0 && hi < static_cast<long>(n) && tth > tthgrid[lo - 1]) {
    for (long g = lo; g <= hi; ++g) {
      if (tthgrid[g - 1] > tth) return last = static_cast<std::size_t>(g);
    }
  }
  for (std::size_t g = 1; g <= n; ++g) {
    if (tthgrid[g - 1] > tth) return last = g;
  }
  return last = 1;
}

}  // namespace velmor::diffraction

#include "texture/profileplot.hpp"

#include <algorithm>
#include <cmath>

#include "common/numbers.hpp"

namespace velmor::texture {

void drawProfile(const DensityGrid& grid, platform::Canvas& picppol) {
  picppol.clear();
  const std::vector<float>& v = grid.pfprof;
  if (v.empty()) return;
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  const double top = std::floor(double(*high)) + 1;
  const double bottom = std::floor(double(*low));
  picppol.setScale(0.5, 1.05 * top, grid.resl / 2.0, bottom - 0.05 * top);
  for (std::size_t k = 1; k < v.size(); ++k)
    picppol.line(double(k), v[k - 1], double(k + 1), v[k], picppol.foreColour());
  picppol.refresh();
}

std::string profileAngle(double x, int nbin) {
  if (nbin < 1) return {};
  return leadingBlankText(float(x * 180 / nbin));
}

}  // namespace velmor::texture

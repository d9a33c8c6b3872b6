/*
 * Builds the inverse-pole-figure grid and one reflection's profile from it. emptyGrid sizes the
 * arrays from R, and addGaussian adds one peak around a direction. polprof first rescales the grid
 * itself to 4π, then bins every cell by its angle from the plane normal into pfprof, pins both
 * ends and smooths.
 */
#include "texture/densitygrid.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace velmor::texture {
namespace {

// sin θj of row j: θj = π·j / (R / 2).
double sinTheta(const DensityGrid& grid, int j) {
  return std::sin(pi * double(j) / (grid.resl / 2.0));
}

void normalise(DensityGrid& grid) {
  // The polar and azimuth steps are both 2π/R, so step² is a cell's area before the sin θ weight.
  const double step = 2.0 * pi / grid.resl;
  float s = 0;
  for (int i = 1; i <= grid.nazim; ++i)
    for (int j = 1; j <= grid.nbin; ++j)
      s = float(s + double(grid.at(i, j)) * sinTheta(grid, j) * step * step);
  // An all-zero grid sums to 0; taking 1 keeps it zero rather than dividing by zero.
  if (s == 0) s = 1;
  const double factor = 4.0 * pi / s;
  for (float& p : grid.ipfgrid) p = float(p * factor);
}

// Each pass uses the values the pass itself has already smoothed.
void smooth(std::vector<float>& v) {
  const std::size_t n = v.size();
  if (n < 3) return;
  // Two passes, forward then back; the two end values are never changed.
  for (std::size_t k = 1; k + 1 < n; ++k) v[k] = float((double(v[k - 1]) + v[k + 1]) / 2);
  for (std::size_t k = n - 2; k >= 1; --k) v[k] = float((double(v[k - 1]) + v[k + 1]) / 2);
}

}  // namespace

DensityGrid emptyGrid(float resl) {
  DensityGrid grid;
  grid.resl = resl;
  // R = 280.7 gives 280 azimuths and 140 rows; below 1 (or 2 for rows) the grid is empty.
  grid.nazim = resl >= 1 ? std::int32_t(std::floor(resl)) : 0;
  grid.nbin = resl >= 2 ? std::int32_t(std::floor(resl / 2.0)) : 0;
  grid.ipfgrid.assign(std::size_t(grid.nazim) * std::size_t(grid.nbin), 0.0f);
  grid.pfprof.assign(std::size_t(grid.nbin), 0.0f);
  return grid;
}

void addGaussian(DensityGrid& grid, Vec3 e, float widthDeg, float height) {
  const float w = float(pi * double(widthDeg) / 180.0);
  for (int i = 1; i <= grid.nazim; ++i)
    for (int j = 1; j <= grid.nbin; ++j) {
      // At α = w the added term is H·exp(−0.693) ≈ 0.5·H.
      const double ratio = angleBetween(sphpnt(i, j, 1, grid.resl), e) / double(w);
      grid.at(i, j) = float(grid.at(i, j) + height * std::exp(-0.693 * ratio * ratio));
    }
}

void polprof(DensityGrid& grid, Vec3 n) {
  normalise(grid);
  std::vector<float>& v = grid.pfprof;
  v.assign(std::size_t(grid.nbin), 0.0f);
  const int bins = grid.nbin;
  float smallest = 0, largest = 0, lowEnd = 0, highEnd = 0;
  for (int i = 1; i <= grid.nazim; ++i)
    for (int j = 1; j <= bins; ++j) {
      const float alpha = angleBetween(unitVector(sphpnt(i, j, 1, grid.resl)), n);
      const float p = grid.at(i, j);
      if (i == 1 && j == 1) {
        smallest = largest = alpha;
        lowEnd = highEnd = p;
      } else if (alpha < smallest) {
        smallest = alpha;
        lowEnd = p;
      } else if (alpha > largest) {
        largest = alpha;
        highEnd = p;
      }
      // b = round(N·α/π), clamped to 1..N: N = 140 and α = π/2 give bin 70.
      double b = std::floor(bins * double(alpha) / pi + 0.5);
      if (b > bins) b = bins;
      if (b < 1) b = 1;
      // Where sin α vanishes the cell lies in bin 1 or N, which the extremes replace.
      const double sinAlpha = std::sin(double(alpha));
      if (sinAlpha == 0) continue;
      float& bin = v[std::size_t(b) - 1];
      bin = float(bin + double(p) * sinTheta(grid, j) / (sinAlpha * grid.resl));
    }
  // With no bins the profile is empty and has no ends to pin.
  if (bins == 0) return;
  v.front() = lowEnd;
  v.back() = highEnd;
  smooth(v);
}

}  // namespace velmor::texture

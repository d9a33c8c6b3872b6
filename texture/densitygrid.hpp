// The inverse pole figure: a density P(i, j) over the sphere of crystal directions, cell
// (i, j) at azimuth 2π·i / R and polar angle π·j / (R / 2), i = 1..R, j = 1..N = R / 2;
// and v(k), the profile of one reflection: the mean density on the cone of directions at
// the angle k·180 / N degrees from its plane normal.
#pragma once

#include <cstdint>
#include <vector>

#include "texture/directions.hpp"

namespace velmor::texture {

struct DensityGrid {
  float resl = 0;              // R as read from the field (may be fractional)
  std::int32_t nazim = 0;      // number of azimuth steps i: the integer part of R
  std::int32_t nbin = 0;       // N: integer part of R / 2
  std::vector<float> ipfgrid;  // P(i, j) at (i − 1)·N + (j − 1)
  std::vector<float> pfprof;   // v(k) at k − 1

  float& at(int i, int j) {
    return ipfgrid[std::size_t(i - 1) * std::size_t(nbin) + std::size_t(j - 1)];
  }
  float at(int i, int j) const {
    return ipfgrid[std::size_t(i - 1) * std::size_t(nbin) + std::size_t(j - 1)];
  }
};

// An all-zero grid for the resolution R.
DensityGrid emptyGrid(float resl);

// Adds H·exp(−0.693·(α / w)²) to every cell, α the cell's angle from the unit direction e
// and w the half width at half height, widthDeg in degrees.
void addGaussian(DensityGrid& grid, Vec3 e, float widthDeg, float height);

// Normalises the grid to 4π over the sphere (an all-zero grid stays zero) and computes
// the profile v of the plane with unit normal n into pfprof.
void polprof(DensityGrid& grid, Vec3 n);

}  // namespace velmor::texture

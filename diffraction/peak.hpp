// Powder peaks on the fixed 2θ grid: the grid itself (0.01° … 90.00° in steps of 0.01°),
// the pseudo-Voigt peak (half Lorentzian, half Gaussian, both without the ln 2 factor)
// whose squared full width combines the instrumental broadening with the Scherrer size
// width λ / (size · cos 2θ), and the grid point a 2θ falls on.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace velmor::diffraction {

inline constexpr int gridPoints = 9000;

// tthgrid: point i (from 1) at i / 100 degrees.
std::vector<float> makeTthgrid();

// Squared full width w2 (degrees²) of a peak at x0 degrees 2θ, for the wavelength (Å),
// instrumental broadening bri (degrees) and crystallite size crsz (Å, not 0).
float peakWidth2(float x0, float wavelength, float bri, float crsz);

// Value at x (degrees) of a peak centred at x0 with height factor inten: inten at the
// centre itself, else (0.5 / (1 + 4Δ²/w2) + 0.5 exp(-4Δ²/w2)) · inten. Inline, as the
// textured model calls it for every pixel and reflection.
inline double peakValue(float x, float x0, float inten, float w2) {
  if (x == x0) return inten;
  const double d = static_cast<double>(x) - x0;
  const float d2 = static_cast<float>(d * d);
  const double ratio = 4.0 * d2 / w2;
  const double lorentzian = 0.5 / (1 + ratio);
  // Beyond r = 45, 0.5 e^-r < 2^-54 · 0.5 / (1 + r), less than half an ulp of the
  // Lorentzian half, so adding it rounds back to that half: the sum is the same without
  // the exponential, which most pixels of a detector, far from most peaks, would pay for.
  if (ratio > 45) return lorentzian * inten;
  return (lorentzian + 0.5 * std::exp(-ratio)) * inten;
}

// Adds the peak at x0 to every point of row (a profile over tthgrid); a peak not strictly
// inside the grid's range adds nothing.
void addPeak(std::span<float> row, std::span<const float> tthgrid, float x0, float inten, float w2);

// The index (from 1) of the first grid point above tth, or 1 when there is none. The
// search looks first within 15 points of last, the previous answer, which neighbouring
// pixels share, and scans the whole grid only when that fails; last takes the answer.
std::size_t gridIndex(std::span<const float> tthgrid, float tth, std::size_t& last);

}  // namespace velmor::diffraction

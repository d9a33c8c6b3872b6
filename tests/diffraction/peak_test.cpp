// The pseudo-Voigt peak: its shortcut far from the centre must give the same double as the
// whole formula, since every model image is compared bit for bit.
#include "diffraction/peak.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace velmor::diffraction {
namespace {

double wholeFormula(float x, float x0, float inten, float w2) {
  if (x == x0) return inten;
  const double d = static_cast<double>(x) - x0;
  const float d2 = static_cast<float>(d * d);
  const double ratio = 4.0 * d2 / w2;
  return (0.5 / (1 + ratio) + 0.5 * std::exp(-ratio)) * inten;
}

// Distances from the centre spread over the ratio 4Δ²/w2 from 0 to 10^6, densest around
// the shortcut's threshold, with widths and heights of real peaks and extreme ones.
TEST(PeakValue, EqualsTheWholeFormulaBitForBit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> logRatio(-6, 6), nearThreshold(40, 50);
  const float widths2[] = {1e-6f, 4e-4f, 0.0123f, 0.5f, 3.7f, 1e4f};
  const float heights[] = {1.0f, 0.37f, 1234.5f, 3e-30f, 7e30f};
  for (float w2 : widths2)
    for (float inten : heights)
      for (int k = 0; k < 20000; ++k) {
        const double ratio = k % 2 ? std::pow(10.0, logRatio(random)) : nearThreshold(random);
        const float x0 = 12.345f;
        const float x = float(x0 + std::sqrt(ratio * w2 / 4) * (k % 3 ? 1 : -1));
        const double want = wholeFormula(x, x0, inten, w2);
        const double got = peakValue(x, x0, inten, w2);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
            << "x " << x << " w2 " << w2 << " inten " << inten;
      }
}

}  // namespace
}  // namespace velmor::diffraction

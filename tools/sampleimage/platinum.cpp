#include "tools/sampleimage/platinum.hpp"

#include "tools/sampleimage/cubicfamily.hpp"

#include <algorithm>
#include <cmath>

namespace velmor::sampleimage {
namespace {

// Pt: a1, b1, ..., a4, b4, c of International Tables Vol. C table 6.1.1.4.
constexpr double gaussA[4] = {27.0059, 17.7639, 15.7131, 5.7837};
constexpr double gaussB[4] = {1.51293, 8.81174, 0.424593, 38.6103};
constexpr double gaussC = 11.6883;
constexpr double debyeWallerB = 0.32;  // Å²

}  // namespace

double platinumScattering(double s) {
  double f = gaussC;
  for (int j = 0; j < 4; ++j) f += gaussA[j] * std::exp(-gaussB[j] * s * s);
  return f;
}

std::vector<Ring> platinumRings(double wavelength, double maxTwoTheta) {
  std::vector<Ring> rings;
  const int limit = static_cast<int>(2.0 * platinumCell / wavelength) + 1;
  for (int h = 1; h <= limit; ++h) {
    for (int k = 0; k <= h; ++k) {
      for (int l = 0; l <= k; ++l) {
        const bool allEven = h % 2 == 0 && k % 2 == 0 && l % 2 == 0;
        const bool allOdd = h % 2 == 1 && k % 2 == 1 && l % 2 == 1;
        if (!allEven && !allOdd) continue;  // face centring extinguishes mixed indices
        const double d = platinumCell / std::sqrt(double(h * h + k * k + l * l));
        const double sinTheta = wavelength / (2.0 * d);
        if (sinTheta >= 1.0) continue;
        const double theta = std::asin(sinTheta);
        if (2.0 * theta > maxTwoTheta) continue;
        const double s = sinTheta / wavelength;
        const double structure = 4.0 * platinumScattering(s);
        const double cos2t = std::cos(2.0 * theta);
        const double lp = (1.0 + cos2t * cos2t) / (sinTheta * sinTheta * std::cos(theta));
        Ring ring{h, k, l, static_cast<int>(cubicFamily({h, k, l}).size()), 2.0 * theta, 0.0};
        ring.intensity =
            ring.multiplicity * structure * structure * lp * std::exp(-2.0 * debyeWallerB * s * s);
        rings.push_back(ring);
      }
    }
  }
  std::sort(rings.begin(), rings.end(),
            [](const Ring& a, const Ring& b) { return a.twoTheta < b.twoTheta; });
  return rings;
}

}  // namespace velmor::sampleimage

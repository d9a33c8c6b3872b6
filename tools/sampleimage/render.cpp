#include "tools/sampleimage/render.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "tools/sampleimage/fibretexture.hpp"
#include "tools/sampleimage/platinum.hpp"

namespace velmor::sampleimage {
namespace {

constexpr double degree = std::numbers::pi / 180.0;

// Peak shape: pseudo-Voigt of unit area in 2θ (radians).
constexpr double peakFwhm = 0.15 * degree;
constexpr double lorentzFraction = 0.3;
constexpr double peakReach = 25 * peakFwhm;  // beyond this the tails are left out

// Counts at the top of the strongest ring where the texture density is 1.
constexpr double strongestPeakCounts = 2500;

// Drawn fcc wire: <111> and <100> fibres along the detector's vertical axis.
const std::vector<Fibre> wireFibres = {{{1, 1, 1}, 0.55}, {{1, 0, 0}, 0.20}};
constexpr double fibreSpread = 6 * degree;

double pseudoVoigt(double delta) {
  const double hwhm = 0.5 * peakFwhm;
  const double gauss = std::sqrt(std::log(2.0) / std::numbers::pi) / hwhm *
                       std::exp(-std::log(2.0) * delta * delta / (hwhm * hwhm));
  const double lorentz = hwhm / std::numbers::pi / (delta * delta + hwhm * hwhm);
  return lorentzFraction * lorentz + (1.0 - lorentzFraction) * gauss;
}

// Air and sample scatter: strongest near the beam, a few counts at wide angles.
double background(double twoTheta) {
  return 6.0 + 25.0 * std::exp(-twoTheta / (8 * degree));
}

struct TexturedRing {
  Ring ring;
  FibreTexture texture;
};

}  // namespace

std::vector<float> renderPlatinum(const Geometry& g, std::uint32_t seed) {
  const double pixelMm = g.diameter / g.width;
  const double discRadius = 0.5 * g.width;  // pixels
  const double detectorX = 0.5 * (g.width + 1), detectorY = 0.5 * (g.height + 1);
  const double farthest =
      std::hypot(std::max(g.xc, g.width - g.xc), std::max(g.yc, g.height - g.yc)) * pixelMm;

  std::vector<TexturedRing> rings;
  double strongest = 0;
  for (const Ring& ring : platinumRings(g.wavelength, std::atan(farthest / g.distance))) {
    rings.push_back({ring, FibreTexture({ring.h, ring.k, ring.l}, wireFibres, fibreSpread)});
    strongest = std::max(strongest, ring.intensity * std::pow(std::cos(ring.twoTheta), 3));
  }
  const double scale = strongestPeakCounts / (strongest * pseudoVoigt(0));

  std::mt19937 random(seed);
  std::vector<float> image(std::size_t(g.width) * g.height, 0.0f);
  for (int y = 1; y <= g.height; ++y) {
    for (int x = 1; x <= g.width; ++x) {
      if (std::hypot(x - detectorX, y - detectorY) > discRadius) continue;
      const double dx = x - g.xc, dy = y - g.yc;
      const double twoTheta = std::atan(std::hypot(dx, dy) * pixelMm / g.distance);
      // The scattering vector leans from the detector plane by θ; rho is its angle from
      // the fibre axis (detector y).
      const double chi = std::atan2(dy, dx);
      const double rho = std::acos(std::cos(0.5 * twoTheta) * std::sin(chi));
      // A flat detector sees each ring through the obliquity and distance factor cos³ 2θ.
      const double flat = std::pow(std::cos(twoTheta), 3);
      double mean = background(twoTheta) * flat;
      for (const TexturedRing& r : rings) {
        const double delta = twoTheta - r.ring.twoTheta;
        if (std::abs(delta) > peakReach) continue;
        mean += scale * r.ring.intensity * r.texture.density(rho) * pseudoVoigt(delta) * flat;
      }
      std::poisson_distribution<int> counts(mean);
      image[std::size_t(y - 1) * g.width + (x - 1)] = static_cast<float>(counts(random));
    }
  }
  return image;
}

void writeTextImage(const std::string& path, const std::vector<float>& image, int width,
                    int height) {
  TextWriter out;
  out.line("(DAS)^2 2-D text output of image region:");
  out.line("Number of pixels in X direction =      " + leadingBlankText(float(width)));
  out.line("Number of pixels in Y direction =      " + leadingBlankText(float(height)));
  out.line("X starting pixel of ROI =          1");
  out.line("Y starting pixel of ROI =          1");
  out.line("ROI pixel values follow (X-direction changing fastest, bottom left first):");
  for (float value : image) out.line(leadingBlankText(value));
  out.save(path);
}

}  // namespace velmor::sampleimage

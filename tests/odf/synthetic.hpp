// Synthetic series for the fit: orientation distributions with known components, the
// sample directions a ring on a detector gives at each sample tilt, and the integrated
// intensities with Poisson noise that the pole figures give there.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "crystal/symmetry.hpp"
#include "odf/fitinput.hpp"

namespace velmor::odf::test {

inline crystal::Generators spaceGroup(int number) {
  const std::string path =
      std::string(VELMOR_SOURCE_DIR) + "/data/g" + std::to_string(number) + ".sym";
  return crystal::readGenerators(path, number);
}

inline Vector3 hkl(const CellParameters& cell, double h, double k, double l) {
  return planeNormal(cell, h, k, l);
}

struct Component {
  double phi1, Phi, phi2;  // degrees
  double fraction;
};

// Components of one halfwidth (degrees) and a uniform part 1 − Σ fractions.
inline KernelOdf trueOdf(const RotationGroup& crystal, const RotationGroup& sample,
                         double halfwidthDeg, const std::vector<Component>& components) {
  std::vector<Quaternion> centres;
  std::vector<double> weights;
  double uniform = 1;
  for (const Component& c : components) {
    centres.push_back(quaternionOf(EulerAngles{radians(c.phi1), radians(c.Phi), radians(c.phi2)}));
    weights.push_back(c.fraction);
    uniform -= c.fraction;
  }
  return KernelOdf(crystal, sample, radians(halfwidthDeg), centres, weights, uniform);
}

// Lab frame: x along the detector's fast axis, y slow, z along the beam. The scattering
// vector of a ray at 2θ and azimuth χ is k_out − k_in; the sample, turned by
// Ω = R_y(ω)·R_x(χs), sees it along Ωᵀ·q.
inline Vector3 sampleDirection(double twoTheta, double chi, double omega, double chiS) {
  const Vector3 out(std::sin(twoTheta) * std::cos(chi), std::sin(twoTheta) * std::sin(chi),
                    std::cos(twoTheta));
  const Vector3 q = (out - Vector3::UnitZ()).normalized();
  const Matrix3 tilt = axisRotation(Vector3::UnitY(), omega) * axisRotation(Vector3::UnitX(), chiS);
  return tilt.transpose() * q;
}

struct Series {
  std::vector<double> omegaDeg{0, 15, 30, 45, 60};
  double chiSDeg = 0;
  int chiBins = 180;
  double wavelength = 0.5;  // Å
  double counts = 20000;    // scale of each reflection
  double background = 3000;
  unsigned seed = 7;
};

// Observations of every reflection (one group each) in every image, with background
// observations beside each window; intensities Poisson-distributed about the model.
inline FitInput syntheticInput(const KernelOdf& truth, const CellParameters& cell,
                               int spaceGroupNumber, SampleSymmetry sampleSymmetry,
                               const std::vector<std::array<double, 3>>& reflections,
                               const Series& series) {
  FitInput input;
  input.cell = cell;
  input.operations = spaceGroup(spaceGroupNumber);
  input.sampleSymmetry = sampleSymmetry;
  std::mt19937_64 random(series.seed);
  auto poisson = [&](double mean) { return double(std::poisson_distribution<long>(mean)(random)); };
  const Matrix3 metric = cellMatrix(cell).inverse().transpose();
  for (std::size_t g = 0; g < reflections.size(); ++g) {
    const auto& [h, k, l] = reflections[g];
    input.groups.push_back({{{h, k, l, 1}}});
    const double d = 1 / (metric * Vector3(h, k, l)).norm();
    const double twoTheta = 2 * std::asin(series.wavelength / (2 * d));
    for (std::size_t image = 0; image < series.omegaDeg.size(); ++image) {
      std::vector<Vector3> r;
      for (int b = 0; b < series.chiBins; ++b)
        r.push_back(sampleDirection(twoTheta, 2 * std::numbers::pi * (b + 0.5) / series.chiBins,
                                    radians(series.omegaDeg[image]), radians(series.chiSDeg)));
      const std::vector<double> p = truth.poleFigure(hkl(cell, h, k, l), r);
      const double scale = series.counts * (1 + 0.3 * double(g));
      const double level = series.background * (1 + 0.1 * double(image));
      for (int b = 0; b < series.chiBins; ++b) {
        const double counts = poisson(scale * p[std::size_t(b)] + level);
        input.observations.push_back(
            {g, image, g, {r[std::size_t(b)]}, counts, std::max(counts, 1.0)});
        const double side = poisson(level);
        input.backgrounds.push_back({image, g, side, std::max(side, 1.0)});
      }
    }
  }
  return input;
}

// Pearson's correlation of two lists.
inline double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= double(a.size()), mb /= double(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

}  // namespace velmor::odf::test

#include "tools/sampleimage/fibretexture.hpp"

#include "tools/sampleimage/cubicfamily.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor::sampleimage {
namespace {

constexpr int tableSteps = 3600;

// Unit normals of the plane family.
std::vector<std::array<double, 3>> familyNormals(std::array<int, 3> plane) {
  std::vector<std::array<double, 3>> normals;
  for (const auto& m : cubicFamily(plane)) {
    const double length = std::sqrt(double(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]));
    normals.push_back({m[0] / length, m[1] / length, m[2] / length});
  }
  return normals;
}

double angleStep() {
  return std::numbers::pi / tableSteps;
}

}  // namespace

FibreTexture::FibreTexture(std::array<int, 3> plane, const std::vector<Fibre>& fibres,
                           double spread)
    : table_(tableSteps + 1, 0.0) {
  const auto normals = familyNormals(plane);
  double randomWeight = 1.0;
  for (const Fibre& fibre : fibres) {
    randomWeight -= fibre.weight;
    const auto& d = fibre.direction;
    const double length = std::sqrt(double(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    std::vector<double> peaks;  // angles of the family's normals from the fibre direction
    for (const auto& n : normals) {
      const double c = (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / length;
      peaks.push_back(std::acos(std::clamp(c, -1.0, 1.0)));
    }
    std::vector<double> shape(tableSteps + 1, 0.0);
    double sphereMean = 0;  // (1/2) ∫ shape sin rho d rho, by the trapezoid rule
    for (int i = 0; i <= tableSteps; ++i) {
      const double rho = i * angleStep();
      for (double peak : peaks) {
        const double u = (rho - peak) / spread;
        shape[i] += std::exp(-0.5 * u * u);
      }
      const double weight = (i == 0 || i == tableSteps) ? 0.5 : 1.0;
      sphereMean += 0.5 * weight * shape[i] * std::sin(rho) * angleStep();
    }
    for (int i = 0; i <= tableSteps; ++i) table_[i] += fibre.weight * shape[i] / sphereMean;
  }
  for (double& value : table_) value += randomWeight;
}

double FibreTexture::density(double rho) const {
  const double position = std::clamp(rho / angleStep(), 0.0, double(tableSteps));
  const int below = std::min(static_cast<int>(position), tableSteps - 1);
  const double fraction = position - below;
  return table_[below] * (1.0 - fraction) + table_[below + 1] * fraction;
}

}  // namespace velmor::sampleimage

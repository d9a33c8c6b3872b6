#include "odf/coverage.hpp"

#include <cmath>
#include <numbers>

#include "odf/sphereindex.hpp"

namespace velmor::odf {
namespace {

// Enough lattice points that a radius of a degree still holds several.
constexpr std::size_t fractionPoints = 40000;

}  // namespace

std::vector<Vector3> sphereLattice(std::size_t count) {
  std::vector<Vector3> out(count);
  const double golden = std::numbers::pi * (3 - std::sqrt(5.0));
  for (std::size_t i = 0; i < count; ++i) {
    const double z = 1 - (2 * double(i) + 1) / double(count);
    const double rho = std::sqrt(std::max(0.0, 1 - z * z));
    const double a = golden * double(i);
    out[i] = Vector3(rho * std::cos(a), rho * std::sin(a), z);
  }
  return out;
}

std::vector<bool> coveredDirections(const std::vector<Vector3>& observed,
                                    const RotationGroup& sample, double radius,
                                    const std::vector<Vector3>& at) {
  std::vector<Vector3> copies;
  copies.reserve(2 * observed.size() * sample.order());
  for (const Vector3& r : observed)
    for (const Matrix3& s : sample.matrices) {
      const Vector3 p = (s * r).normalized();
      copies.push_back(p);
      copies.push_back(-p);
    }
  const SphereIndex index(copies, std::vector<std::uint32_t>(copies.size(), 0), radius);
  std::vector<bool> covered(at.size(), false);
  for (std::size_t i = 0; i < at.size(); ++i) {
    bool hit = false;
    index.near(at[i], [&](std::uint32_t, double) { hit = true; });
    covered[i] = hit;
  }
  return covered;
}

double coveredFraction(const std::vector<Vector3>& observed, const RotationGroup& sample,
                       double radius) {
  const std::vector<bool> covered =
      coveredDirections(observed, sample, radius, sphereLattice(fractionPoints));
  std::size_t n = 0;
  for (const bool c : covered) n += c;
  return double(n) / double(covered.size());
}

}  // namespace velmor::odf

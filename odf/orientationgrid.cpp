/*
 * Lays candidate orientations on Φ rings with φ1 steps in proportion to sin Φ and equal φ2 steps.
 * It keeps only those that are their own representative among all crystal and sample copies.
 */
#include "odf/orientationgrid.hpp"

#include <cmath>
#include <numbers>

#include "common/error.hpp"

namespace velmor::odf {
namespace {

// The quaternion with w ≥ 0 (the first non-zero component positive).
Eigen::Vector4d canonical(const Quaternion& q) {
  Eigen::Vector4d v(q.w(), q.x(), q.y(), q.z());
  for (int i = 0; i < 4; ++i)
    if (std::abs(v[i]) > 1e-12) return v[i] < 0 ? Eigen::Vector4d(-v) : v;
  return v;
}

// Whether g is its own representative among its copies.
bool representative(const Quaternion& g, const RotationGroup& crystal,
                    const RotationGroup& sample) {
  const double tie = 1e-12;
  const Eigen::Vector4d own = canonical(g);
  for (const Quaternion& c : crystal.quaternions)
    for (const Quaternion& s : sample.quaternions) {
      // Copies are compared lexicographically: a larger w loses g its place at once. A copy equal
      // to g within the tolerance, such as g itself, is skipped. Otherwise x, y, z decide in turn.
      const Eigen::Vector4d other = canonical(c * g * s);
      if (other[0] > own[0] + tie) return false;
      if (other[0] < own[0] - tie || (other - own).cwiseAbs().maxCoeff() < tie) continue;
      for (int i = 1; i < 4; ++i) {
        if (other[i] > own[i] + tie) return false;
        if (other[i] < own[i] - tie) break;
      }
    }
  return true;
}

}  // namespace

std::vector<Quaternion> orientationGrid(const RotationGroup& crystal, const RotationGroup& sample,
                                        double spacing) {
  // The negated test also rejects NaN.
  if (!(spacing >= radians(0.5) && spacing <= radians(30)))
    throw Error("The resolution must lie between 0.5 and 30 degrees");
  const double pi = std::numbers::pi;
  // E.g. a 5° spacing gives 36 rings and 72 φ2 turns, with about 72 φ1 steps near the equator and
  // fewer toward the poles.
  const int rings = std::max(1, int(std::lround(pi / spacing)));
  const int turns = std::max(1, int(std::lround(2 * pi / spacing)));
  std::vector<Quaternion> grid;
  for (int k = 0; k < rings; ++k) {
    const double Phi = (k + 0.5) * pi / rings;
    const int around = std::max(1, int(std::lround(2 * pi * std::sin(Phi) / spacing)));
    for (int i = 0; i < around; ++i) {
      // Odd rings are shifted half a step in φ1 so neighbouring rings interleave.
      const double phi1 = (i + 0.5 * (k % 2)) * 2 * pi / around;
      for (int m = 0; m < turns; ++m) {
        const Quaternion q = quaternionOf(EulerAngles{phi1, Phi, (m + 0.5) * 2 * pi / turns});
        if (representative(q, crystal, sample)) grid.push_back(q);
      }
    }
  }
  return grid;
}

}  // namespace velmor::odf

#include "odf/orientationgrid.hpp"

#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "common/error.hpp"

namespace velmor::odf {
namespace {

// Whether angle lies within [−margin, top + margin] modulo a turn.
bool inRange(double angle, double top, double margin) {
  const double turn = 2 * std::numbers::pi;
  return angle <= top + margin || angle >= turn - margin;
}

// The kept orientations' copies by cells of their quaternions' vector parts, growing as
// orientations are kept.
class KeptCopies {
 public:
  KeptCopies(const RotationGroup& crystal, const RotationGroup& sample, double radius)
      : crystal_(crystal),
        sample_(sample),
        cut_(std::cos(radius / 2)),
        cell_(2 * std::sin(radius / 4)) {}

  bool near(const Quaternion& q) const {
    const std::array<int, 3> c = cellOf(q.vec());
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto at = cells_.find({c[0] + dx, c[1] + dy, c[2] + dz});
          if (at == cells_.end()) continue;
          for (const Quaternion& p : at->second)
            if (p.coeffs().dot(q.coeffs()) >= cut_) return true;
        }
    return false;
  }

  void keep(const Quaternion& q) {
    for (const Quaternion& c : crystal_.quaternions)
      for (const Quaternion& s : sample_.quaternions) {
        const Quaternion p = c * q * s;
        const Quaternion n(-p.w(), -p.x(), -p.y(), -p.z());
        cells_[cellOf(p.vec())].push_back(p);
        cells_[cellOf(n.vec())].push_back(n);
      }
  }

 private:
  std::array<int, 3> cellOf(const Vector3& v) const {
    return {int(std::floor(v.x() / cell_)), int(std::floor(v.y() / cell_)),
            int(std::floor(v.z() / cell_))};
  }

  const RotationGroup& crystal_;
  const RotationGroup& sample_;
  double cut_, cell_;
  std::map<std::array<int, 3>, std::vector<Quaternion>> cells_;
};

}  // namespace

std::vector<Quaternion> orientationGrid(const RotationGroup& crystal, const RotationGroup& sample,
                                        double spacing) {
  if (!(spacing >= radians(0.5) && spacing <= radians(30)))
    throw Error("The resolution must lie between 0.5 and 30 degrees");
  const double pi = std::numbers::pi;
  const EulerBox box = eulerBox(crystal, sample);
  const double margin = spacing;
  const int rings = std::max(1, int(std::lround(pi / spacing)));
  const int turns = std::max(1, int(std::lround(2 * pi / spacing)));
  KeptCopies kept(crystal, sample, spacing / 2);
  std::vector<Quaternion> grid;
  for (int k = 0; k < rings; ++k) {
    const double Phi = (k + 0.5) * pi / rings;
    if (Phi > box.Phi + margin) break;
    const int around = std::max(1, int(std::lround(2 * pi * std::sin(Phi) / spacing)));
    for (int i = 0; i < around; ++i) {
      const double phi1 = (i + 0.5 * (k % 2)) * 2 * pi / around;
      if (!inRange(phi1, box.phi1, margin)) continue;
      for (int m = 0; m < turns; ++m) {
        const double phi2 = (m + 0.5) * 2 * pi / turns;
        if (!inRange(phi2, box.phi2, margin)) continue;
        const Quaternion q = quaternionOf(EulerAngles{phi1, Phi, phi2});
        if (kept.near(q)) continue;
        kept.keep(q);
        grid.push_back(q);
      }
    }
  }
  return grid;
}

}  // namespace velmor::odf

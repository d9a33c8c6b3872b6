// Unit vectors near a given one: each point is filed with an owner number, and a search
// within a radius visits every point there once.
#pragma once

#include <cstdint>
#include <vector>

#include "odf/cellgrid.hpp"

namespace velmor::odf {

class SphereIndex {
 public:
  SphereIndex() = default;
  // radius: the largest angle searched (radians, below π).
  SphereIndex(const std::vector<Vector3>& points, const std::vector<std::uint32_t>& owners,
              double radius);

  // Calls visit(owner, t) for each point with t = cos of its angle to the unit vector r,
  // t ≥ cos(radius).
  template <typename Visit>
  void near(const Vector3& r, Visit&& visit) const {
    const double x = r.x(), y = r.y(), z = r.z();
    grid_.near(r, [&](std::size_t i) {
      const double* p = &coords_[3 * i];
      const double t = x * p[0] + y * p[1] + z * p[2];
      if (t >= cut_) visit(owner_[i], t);
    });
  }

 private:
  double cut_ = 1;
  CellGrid grid_;
  std::vector<double> coords_;
  std::vector<std::uint32_t> owner_;
};

}  // namespace velmor::odf

// Orientations near a given one, symmetry included: every c·g·s of each centre g (c of the
// crystal's rotations, s of the sample's) is filed by its quaternion, with its negative,
// so that a search finds each copy within the radius once.
#pragma once

#include <cstdint>
#include <vector>

#include "odf/cellgrid.hpp"
#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

class OrientationIndex {
 public:
  OrientationIndex() = default;
  // radius: the largest angle searched (radians, below π).
  OrientationIndex(const std::vector<Quaternion>& centres, const RotationGroup& crystal,
                   const RotationGroup& sample, double radius);

  // Calls visit(centre, d) for every copy within the radius of q, d = cos(ω/2) > 0 of the
  // angle ω between them. A centre with copies that coincide (on a symmetry element) is
  // visited once for each.
  template <typename Visit>
  void near(const Quaternion& q, Visit&& visit) const {
    const double w = q.w(), x = q.x(), y = q.y(), z = q.z();
    grid_.near(Vector3(x, y, z), [&](std::size_t i) {
      const double* p = &coords_[4 * i];
      const double d = w * p[0] + x * p[1] + y * p[2] + z * p[3];
      if (d >= cut_) visit(centre_[i], d);
    });
  }

  double radius() const { return radius_; }
  // Copies of each centre: the orders of the two groups multiplied.
  std::size_t copies() const { return copies_; }

 private:
  double radius_ = 0, cut_ = 1;
  std::size_t copies_ = 1;
  CellGrid grid_;
  std::vector<double> coords_;         // w, x, y, z of each entry, in cell order
  std::vector<std::uint32_t> centre_;  // centre of each entry
};

}  // namespace velmor::odf

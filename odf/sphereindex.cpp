/*
 * Files unit vectors in a CellGrid whose cell size is the chord of the search radius, e.g. 2·sin
 * 5° ≈ 0.174 for 10°. Coordinates and owners are stored in cell order for near().
 */
#include "odf/sphereindex.hpp"

#include <cmath>

namespace velmor::odf {

SphereIndex::SphereIndex(const std::vector<Vector3>& points,
                         const std::vector<std::uint32_t>& owners, double radius)
    : cut_(std::cos(radius)) {
  grid_ = CellGrid(points, 2 * std::sin(radius / 2));
  coords_.resize(3 * points.size());
  owner_.resize(points.size());
  for (std::size_t i = 0; i < grid_.size(); ++i) {
    const Vector3& p = points[grid_.entry(i)];
    coords_[3 * i] = p.x();
    coords_[3 * i + 1] = p.y();
    coords_[3 * i + 2] = p.z();
    owner_[i] = owners[grid_.entry(i)];
  }
}

}  // namespace velmor::odf

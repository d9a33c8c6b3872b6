/*
 * Files every symmetric copy of each centre and its negative in a CellGrid keyed by the vector
 * part. The constructor then copies the 4-vectors and owners into cell order, so near() reads them
 * sequentially.
 */
#include "odf/orientationindex.hpp"

#include <cmath>

namespace velmor::odf {

OrientationIndex::OrientationIndex(const std::vector<Quaternion>& centres,
                                   const RotationGroup& crystal, const RotationGroup& sample,
                                   double radius)
    : radius_(radius), cut_(std::cos(radius / 2)), copies_(crystal.order() * sample.order()) {
  std::vector<Quaternion> all;
  std::vector<std::uint32_t> owner;
  all.reserve(2 * centres.size() * copies_);
  for (std::size_t j = 0; j < centres.size(); ++j)
    for (const Quaternion& c : crystal.quaternions)
      for (const Quaternion& s : sample.quaternions) {
        const Quaternion q = c * centres[j] * s;
        all.push_back(q);
        // Of q and −q only one has a positive dot product with the query, so storing both lets
        // near() use a single signed test d ≥ cut_.
        all.push_back(Quaternion(-q.w(), -q.x(), -q.y(), -q.z()));
        owner.push_back(std::uint32_t(j));
        owner.push_back(std::uint32_t(j));
      }
  std::vector<Vector3> keys(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) keys[i] = all[i].vec();
  // Within the radius the 4-vectors lie within the chord 2·sin(radius/4), and so do their
  // vector parts.
  grid_ = CellGrid(keys, 2 * std::sin(radius / 4));
  coords_.resize(4 * all.size());
  centre_.resize(all.size());
  // grid_.entry(i) is the input index of the i-th entry in cell order.
  for (std::size_t i = 0; i < grid_.size(); ++i) {
    const Quaternion& q = all[grid_.entry(i)];
    coords_[4 * i] = q.w();
    coords_[4 * i + 1] = q.x();
    coords_[4 * i + 2] = q.y();
    coords_[4 * i + 3] = q.z();
    centre_[i] = owner[grid_.entry(i)];
  }
}

}  // namespace velmor::odf

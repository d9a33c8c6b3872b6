/*
 * Builds, for one crystal direction (PoleIndex) or one sample direction (InversePoleIndex), the
 * unit vectors of every centre's symmetric poles. These are filed in a SphereIndex with the centre
 * as owner and the kernel's pole cut angle as radius.
 */
#include "odf/poleindex.hpp"

namespace velmor::odf {

PoleIndex::PoleIndex(const std::vector<Quaternion>& centres, const Vector3& h,
                     const RotationGroup& crystal, const RotationGroup& sample,
                     const Kernel& kernel)
    : kernel_(kernel) {
  const std::vector<Vector3> directions = equivalentDirections(h.normalized(), crystal);
  poles_ = directions.size() * sample.order();
  // E.g. a cubic crystal with h = [100] gives 6 distinct ±c·h; with an orthorhombic sample that is
  // 24 poles, each sharing 1/24.
  share_ = 1.0 / double(poles_);
  std::vector<Vector3> points;
  std::vector<std::uint32_t> owners;
  points.reserve(centres.size() * poles_);
  owners.reserve(centres.size() * poles_);
  for (std::size_t j = 0; j < centres.size(); ++j) {
    // gᵀ takes crystal components to sample components.
    const Matrix3 gt = centres[j].toRotationMatrix().transpose();
    for (const Vector3& d : directions) {
      const Vector3 p = gt * d;
      for (const Matrix3& s : sample.matrices) {
        points.push_back(s.transpose() * p);
        owners.push_back(std::uint32_t(j));
      }
    }
  }
  index_ = SphereIndex(points, owners, kernel.poleCutAngle());
}

InversePoleIndex::InversePoleIndex(const std::vector<Quaternion>& centres, const Vector3& r,
                                   const RotationGroup& crystal, const RotationGroup& sample,
                                   const Kernel& kernel)
    : kernel_(kernel) {
  // The share counts every copy, 2·|C|·|S|, including ones that coincide, and each coinciding copy
  // is filed separately. E.g. cubic with one sample rotation gives 1/48.
  share_ = 1.0 / double(2 * crystal.order() * sample.order());
  std::vector<Vector3> points;
  std::vector<std::uint32_t> owners;
  const Vector3 unit = r.normalized();
  for (std::size_t j = 0; j < centres.size(); ++j) {
    const Matrix3 g = centres[j].toRotationMatrix();
    for (const Matrix3& s : sample.matrices) {
      // g·s·r is the sample direction r of a symmetric copy, in crystal components.
      const Vector3 p = g * (s * unit);
      for (const Matrix3& c : crystal.matrices)
        for (const double sign : {1.0, -1.0}) {
          points.push_back(sign * (c * p));
          owners.push_back(std::uint32_t(j));
        }
    }
  }
  index_ = SphereIndex(points, owners, kernel.poleCutAngle());
}

}  // namespace velmor::odf

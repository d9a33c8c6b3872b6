// The poles of one crystal direction for every kernel centre, filed for the pole-figure
// value at any sample direction.
//
// With g taking sample into crystal coordinates, a crystal direction h of the orientation
// g points along the sample direction gᵀ·h. The symmetrised kernel at g_j has the pole
// figure (Schaeben 1997; Hielscher & Schaeben, J. Appl. Cryst. 41 (2008) 1024)
//   P_j(h, r) = (1/m) Σ_{h'} (1/|S|) Σ_s P(h' · g_j·s·r),
// h' over the m distinct directions ±c·h (Friedel's law with the crystal's rotations c), s
// over the sample's rotations S, P the kernel's pole figure (kernel.hpp). So the poles are
// the sample directions sᵀ·g_jᵀ·h', each carrying 1/(m·|S|).
#pragma once

#include <vector>

#include "odf/kernel.hpp"
#include "odf/sphereindex.hpp"
#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

class PoleIndex {
 public:
  PoleIndex(const std::vector<Quaternion>& centres, const Vector3& h, const RotationGroup& crystal,
            const RotationGroup& sample, const Kernel& kernel);

  // Calls add(j, P) for each pole of centre j near the unit sample direction r, P its
  // share of P_j(h, r); a centre may come more than once.
  template <typename Add>
  void near(const Vector3& r, Add&& add) const {
    index_.near(r, [&](std::uint32_t j, double t) { add(j, share_ * kernel_.poleValue(t)); });
  }

  // Poles per centre, m·|S|.
  std::size_t poles() const { return poles_; }

 private:
  const Kernel& kernel_;
  std::size_t poles_ = 0;
  double share_ = 0;
  SphereIndex index_;
};

// The same for a sample direction r: the crystal directions ±c·g_j·s·r, each carrying
// 1/(2·|C|·|S|), give the inverse pole figure R_j(r, h) = P_j(h, r) at crystal directions h.
class InversePoleIndex {
 public:
  InversePoleIndex(const std::vector<Quaternion>& centres, const Vector3& r,
                   const RotationGroup& crystal, const RotationGroup& sample, const Kernel& kernel);

  template <typename Add>
  void near(const Vector3& h, Add&& add) const {
    index_.near(h, [&](std::uint32_t j, double t) { add(j, share_ * kernel_.poleValue(t)); });
  }

 private:
  const Kernel& kernel_;
  double share_ = 0;
  SphereIndex index_;
};

}  // namespace velmor::odf

// An orientation distribution as a non-negative sum of symmetrised de la Vallée Poussin
// kernels on a grid of orientations plus a uniform part, as in kernel-based pole-figure
// inversion (Hielscher & Schaeben, J. Appl. Cryst. 41 (2008) 1024):
//   f(g) = u + Σ_j w_j·ψ_j(g),  ψ_j(g) = (1/(|C||S|)) Σ_{c,s} ψ(ω(g, c·g_j·s)),
// in multiples of a random distribution: each ψ_j integrates to 1, so f has mean
// u + Σ w_j, 1 for a distribution. Its pole figures P_h(r) and inverse pole figures R_r(h)
// follow in closed form from the kernel's (poleindex.hpp); a uniform distribution has
// P ≡ 1.
#pragma once

#include <vector>

#include "odf/kernel.hpp"
#include "odf/orientationindex.hpp"
#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

class KernelOdf {
 public:
  // Throws Error when weights and centres differ in number or a weight is negative.
  KernelOdf(RotationGroup crystal, RotationGroup sample, double halfwidth,
            std::vector<Quaternion> centres, std::vector<double> weights, double uniform);

  const RotationGroup& crystal() const { return crystal_; }
  const RotationGroup& sample() const { return sample_; }
  const Kernel& kernel() const { return kernel_; }
  const std::vector<Quaternion>& centres() const { return centres_; }
  const std::vector<double>& weights() const { return weights_; }
  double uniform() const { return uniform_; }
  // u + Σ w_j.
  double mass() const;

  // f at g.
  double value(const Quaternion& g) const;
  // f at each orientation, shared between threads where it pays.
  std::vector<double> values(const std::vector<Quaternion>& g) const;

  // P_h at unit sample directions r, h a crystal direction (any length).
  std::vector<double> poleFigure(const Vector3& h, const std::vector<Vector3>& r) const;
  // R_r at unit crystal directions h, r a sample direction (any length).
  std::vector<double> inversePoleFigure(const Vector3& r, const std::vector<Vector3>& h) const;

 private:
  RotationGroup crystal_, sample_;
  Kernel kernel_;
  std::vector<Quaternion> centres_;
  std::vector<double> weights_;
  double uniform_ = 0;
  OrientationIndex index_;
};

// A single component: the kernel at g, all of the distribution in it (u = 0).
KernelOdf singleComponent(const RotationGroup& crystal, const RotationGroup& sample,
                          double halfwidth, const Quaternion& g);

}  // namespace velmor::odf

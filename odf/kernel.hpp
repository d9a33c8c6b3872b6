// The de la Vallée Poussin kernel on the rotations (Schaeben, phys. stat. sol. (b) 200
// (1997) 367): ψ(ω) = C·cos^{2κ}(ω/2) of the angle ω from its centre, with
// C = B(3/2, 1/2) / B(3/2, κ + 1/2) so that it integrates to 1 over the rotations (Haar
// measure of total 1). It is non-negative, and its pole figure has the closed form
//   P(t) = (1 + κ)·((1 + t)/2)^κ,  t = cos ρ,
// ρ the angle between the sample direction and the pole of its centre; P has mean 1 over
// the sphere. Both are cut where they have fallen below a small fraction of their peak and
// scaled so that what is kept still integrates to 1. P is read from a table in t, linear
// between 2¹⁴ nodes (relative error below 10⁻⁶ at the sharpest kernels): the fit's design
// matrix takes millions of its values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmor::odf {

class Kernel {
 public:
  // The kernel whose ψ falls to half its peak at halfwidth (radians, 0 < halfwidth < π).
  explicit Kernel(double halfwidth);

  double kappa() const { return kappa_; }
  double halfwidth() const { return halfwidth_; }

  // ψ from d = |cos(ω/2)|, the 4-vector dot of the centre's and the rotation's quaternions;
  // 0 beyond the cut.
  double value(double d) const;
  // The smallest d where value() is not 0, and the angle it stands for.
  double valueCut() const { return valueCut_; }
  double valueCutAngle() const;

  // P from t = cos ρ; 0 beyond the cut.
  double poleValue(double t) const {
    if (t < poleCut_) return 0;
    const double x = (t - poleCut_) * poleStep_;
    const std::size_t i = std::min(std::size_t(x), poleTable_.size() - 2);
    const double f = x - double(i);
    return poleTable_[i] + f * (poleTable_[i + 1] - poleTable_[i]);
  }
  // P exactly, without the table.
  double exactPoleValue(double t) const;
  double poleCut() const { return poleCut_; }
  double poleCutAngle() const;

  // ψ at its centre (no cut), for the peak of a single component.
  double peak() const { return norm_; }

 private:
  double halfwidth_ = 0, kappa_ = 0;
  double norm_ = 0;  // C
  double valueCut_ = 0, valueScale_ = 1;
  double poleCut_ = 0, poleScale_ = 1, poleStep_ = 1;
  std::vector<double> poleTable_;
};

}  // namespace velmor::odf

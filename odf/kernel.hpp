// The de la Vallée Poussin kernel on the rotations (Schaeben, phys. stat. sol. (b) 200
// (1997) 367): ψ(ω) = C·cos^{2κ}(ω/2) of the angle ω from its centre, with
// C = B(3/2, 1/2) / B(3/2, κ + 1/2) so that it integrates to 1 over the rotations (Haar
// measure of total 1). It is non-negative, and its pole figure has the closed form
//   P(t) = (1 + κ)·((1 + t)/2)^κ,  t = cos ρ,
// ρ the angle between the sample direction and the pole of its centre; P has mean 1 over
// the sphere. Both are cut where they have fallen below a small fraction of their peak and
// scaled so that what is kept still integrates to 1.
#pragma once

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
  double poleValue(double t) const;
  double poleCut() const { return poleCut_; }
  double poleCutAngle() const;

  // ψ at its centre (no cut), for the peak of a single component.
  double peak() const { return norm_; }

 private:
  double halfwidth_ = 0, kappa_ = 0;
  double norm_ = 0;  // C
  double valueCut_ = 0, valueScale_ = 1;
  double poleCut_ = 0, poleScale_ = 1;
};

}  // namespace velmor::odf

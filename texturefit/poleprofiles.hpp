// The reflections' pole-figure profiles as functions of the preferred poles, in 64-bit, with
// their derivatives. The density grid, its normalisation to 4π, the binning of each cell by
// its angle from the plane normal, the end bins and the two smoothing passes are those of
// the pole figure (texture/densitygrid), so that a profile here is the pole figure's to
// rounding; being linear in the grid, each step passes the derivatives on alike.
//
// A pole's direction moves from its plane normal n along the tangent axes u = z × n / |z × n|
// (x when n lies along z) and v = n × u of the crystal's Cartesian frame, by the exponential
// map e = cos r · n + sin r · t / r, t = tU·u + tV·v, r = |t|: no coordinate singularity
// anywhere near the start.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "texture/polefigure.hpp"

namespace velmor::texturefit {

using Vector = std::array<double, 3>;

// One pole as the profiles depend on it.
struct PoleState {
  double tU = 0, tV = 0;  // tangent offsets of the direction from the plane normal, radians
  double widthDeg = 3;    // half width at half height
  double height = 1;
};

// Per pole, the derivatives come in this order.
enum PoleDerivative : std::size_t { byTU, byTV, byWidth, byHeight, perPole };

class PoleProfiles {
 public:
  // The reflections' indices as the pole figure takes them, and the poles' planes (h k l)
  // from which their directions move. Throws Error, as the pole figure would, for indices
  // that give no plane, a crystal without operators or coplanar cell vectors.
  PoleProfiles(const texture::PoleFigure& polefigure, std::span<const float> h,
               std::span<const float> k, std::span<const float> l,
               const std::vector<texture::PreferredPole>& poles);

  std::size_t reflections() const { return binOf_.size(); }
  std::size_t poles() const { return poles_.size(); }
  int bins() const { return nbin_; }

  // profile[n · bins + k − 1] = v_n(k). With derivatives, derivative[(q · reflections + n) ·
  // bins + k − 1] = ∂v_n(k) / ∂ parameter q, q = pole · perPole + PoleDerivative (radians for
  // the offsets, degrees for the width). The sums do not depend on the number of threads.
  void evaluate(std::span<const PoleState> poles, std::vector<double>& profile,
                std::vector<double>* derivative) const;

  // The pole's direction (unit, Cartesian) at the offsets.
  Vector direction(std::size_t pole, double tU, double tV) const;
  Vector normal(std::size_t pole) const { return poles_[pole].normal; }
  // How many distinct equivalents "Pref Pole" adds for the direction (its orbit).
  std::size_t equivalents(const Vector& direction) const;
  // Whether the pole's plane normal lies on a symmetry element of the crystal (fewer
  // equivalents than operators), where the profiles' first derivatives by its offsets vanish.
  bool onSymmetryElement(std::size_t pole) const {
    return equivalents(poles_[pole].normal) < operator_.size();
  }
  // The rotation axis of the crystal nearest the direction within maxAngle (radians), on
  // the direction's side: where a pole's offsets no longer move the model to first order.
  std::optional<Vector> nearestAxis(const Vector& direction, double maxAngle) const;
  // The offsets (tU, tV) at which the pole's direction is `direction` (the exponential map's
  // inverse).
  std::array<double, 2> offsetsOf(std::size_t pole, const Vector& direction) const;
  // The direction as plane indices, the largest of which in size is `largest`.
  std::array<double, 3> indicesOf(const Vector& direction, double largest) const;

 private:
  struct Pole {
    Vector normal, u, v;
    double weight = 1;  // each operator's copy: the start orbit's count over the operators'
  };
  struct Copy {
    Vector e;         // the copy's unit direction
    Vector byU, byV;  // ∂e / ∂tU and ∂e / ∂tV
  };
  // The grid values (unnormalised) and, with derivatives, ∂/∂ each pole parameter.
  void gridValues(std::span<const PoleState> poles, std::vector<double>& value,
                  std::vector<double>* derivative) const;
  std::vector<Copy> copies(std::size_t pole, const PoleState& state) const;

  const texture::PoleFigure* polefigure_;
  float resl_ = 0;
  int nazim_ = 0, nbin_ = 0;
  std::vector<Vector> cell_;      // each grid cell's unit direction
  std::vector<double> cellArea_;  // sin θ_j · (2π / R)², the normalisation's weight
  std::array<std::array<double, 3>, 3> toCartesian_{}, toFractional_{};
  std::vector<std::array<std::array<double, 3>, 3>> operator_;  // Cartesian, per operator
  std::vector<Vector> translation_;                             // Cartesian, per operator
  std::vector<Pole> poles_;
  // Per reflection: each cell's bin (0-based) and weight, the cells of the end bins.
  std::vector<std::vector<std::uint16_t>> binOf_;
  std::vector<std::vector<double>> binWeight_;
  std::vector<std::size_t> lowCell_, highCell_;
};

}  // namespace velmor::texturefit

#include "odf/kernel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/error.hpp"

namespace velmor::odf {
namespace {

// Where the kernel and its pole figure are cut, relative to their peaks: the mass beyond
// (below 10⁻³ of the whole) is given back by the scales.
constexpr double valueFloor = 1e-7;
constexpr double poleFloor = 1e-3;

double logBeta(double a, double b) {
  return std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
}

// ∫ over the rotations beyond the cut, as a fraction of the whole: with the Haar density of
// ω, (1 − cos ω)/π, by the midpoint rule on a fine grid (the kernel is smooth there).
double valueTail(double kappa, double norm, double cutAngle) {
  const int steps = 4000;
  const double h = (std::numbers::pi - cutAngle) / steps;
  double sum = 0;
  for (int i = 0; i < steps; ++i) {
    const double w = cutAngle + (i + 0.5) * h;
    sum += norm * std::pow(std::cos(w / 2), 2 * kappa) * (1 - std::cos(w)) / std::numbers::pi;
  }
  return sum * h;
}

}  // namespace

Kernel::Kernel(double halfwidth) : halfwidth_(halfwidth) {
  if (!(halfwidth > 1e-4 && halfwidth < std::numbers::pi))
    throw Error("The kernel's halfwidth must lie between 0 and 180 degrees");
  kappa_ = std::log(0.5) / (2 * std::log(std::cos(halfwidth / 2)));
  norm_ = std::exp(logBeta(1.5, 0.5) - logBeta(1.5, kappa_ + 0.5));
  valueCut_ = std::pow(valueFloor, 1 / (2 * kappa_));
  valueScale_ = 1 / (1 - valueTail(kappa_, norm_, valueCutAngle()));
  poleCut_ = 2 * std::pow(poleFloor, 1 / kappa_) - 1;
  // The pole figure's mass below t is ((1 + t)/2)^(κ+1), exactly.
  poleScale_ = 1 / (1 - std::pow((1 + poleCut_) / 2, kappa_ + 1));
  const std::size_t nodes = (1 << 14) + 1;
  poleStep_ = double(nodes - 1) / (1 - poleCut_);
  poleTable_.resize(nodes);
  for (std::size_t i = 0; i < nodes; ++i)
    poleTable_[i] = exactPoleValue(poleCut_ + double(i) / poleStep_);
}

double Kernel::value(double d) const {
  d = std::abs(d);
  if (d < valueCut_) return 0;
  return valueScale_ * norm_ * std::pow(std::min(d, 1.0), 2 * kappa_);
}

double Kernel::valueCutAngle() const {
  return 2 * std::acos(valueCut_);
}

double Kernel::exactPoleValue(double t) const {
  if (t < poleCut_) return 0;
  return poleScale_ * (1 + kappa_) * std::pow((1 + std::min(t, 1.0)) / 2, kappa_);
}

double Kernel::poleCutAngle() const {
  return std::acos(poleCut_);
}

}  // namespace velmor::odf

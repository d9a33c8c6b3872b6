/*
 * Two helpers for the texture fit: a spread of residuals that outliers barely move, and a linear
 * least-squares start for the scale and the per-window backgrounds. fitLinearTerms evaluates the
 * model once with unit scale and no background, then solves the linear terms outright.
 */
#include "texturefit/fitproblem.hpp"

#include <Eigen/Dense>
#include <algorithm>

namespace velmor::texturefit {

// r is taken by value, so the caller's residuals are untouched; for an even count the upper of the
// two middle values is used.
double robustSpread(std::vector<double> r) {
  for (double& x : r) x = std::fabs(x);
  std::nth_element(r.begin(), r.begin() + std::ptrdiff_t(r.size() / 2), r.end());
  return 1.4826 * r[r.size() / 2];
}

void fitLinearTerms(const CakeModel& model, ModelParameters& m, const std::vector<double>& y,
                    const std::vector<double>& sigma, bool linearBackground) {
  // With scale 1 and zero background the evaluated value is the texture alone, and the data are
  // linear in the rest: y ≈ s·value + constant + slope·offset.
  ModelParameters unit = m;
  unit.scale = 1;
  std::fill(unit.background.begin(), unit.background.end(), 0.0);
  BinModel out;
  model.evaluate(unit, out, false);
  // One unknown for the scale and two per window, constant then slope; 2 windows give 5 unknowns,
  // in the order x[0] = scale, then window 0's constant and slope, then window 1's.
  const std::size_t windows = model.windows().size(), n = 1 + 2 * windows;
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(Eigen::Index(n), Eigen::Index(n));
  Eigen::VectorXd b = Eigen::VectorXd::Zero(Eigen::Index(n));
  Eigen::VectorXd row = Eigen::VectorXd::Zero(Eigen::Index(n));
  for (std::size_t i = 0; i < out.value.size(); ++i) {
    row.setZero();
    row[0] = out.value[i];
    const std::size_t w = model.binWindow(i);
    row[Eigen::Index(1 + 2 * w)] = 1;
    if (linearBackground) row[Eigen::Index(2 + 2 * w)] = model.binOffsetDeg(i);
    row /= sigma[i];
    // Rows divided by σ make this the weighted normal matrix; rankUpdate fills only the lower
    // triangle, which the following line mirrors into the upper.
    a.selfadjointView<Eigen::Lower>().rankUpdate(row);
    b += (y[i] / sigma[i]) * row;
  }
  a = a.selfadjointView<Eigen::Lower>();
  // A slope that is not fitted keeps a unit diagonal, so that it solves to 0.
  for (Eigen::Index j = 0; j < Eigen::Index(n); ++j)
    if (a(j, j) == 0) a(j, j) = 1;
  const Eigen::VectorXd x = a.ldlt().solve(b);
  if (!x.allFinite() || x[0] <= 0) return;  // leave the start as it was
  m.scale = x[0];
  for (std::size_t k = 0; k < 2 * windows; ++k) m.background[k] = x[Eigen::Index(1 + k)];
}

}  // namespace velmor::texturefit

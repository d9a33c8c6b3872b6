// Levenberg–Marquardt on the normal equations (Marquardt, "An algorithm for least-squares
// estimation of nonlinear parameters", SIAM J. Appl. Math. 11, 1963, with the diagonal of
// JᵀWJ as the damping's scale), for problems that form JᵀWJ and JᵀWr themselves rather than
// the Jacobian: a texture fit has tens of thousands of residuals but few parameters, and
// its background parameters each touch one window only. Robust losses enter through the
// weights W, held fixed within one run (iteratively reweighted least squares).
#pragma once

#include <Eigen/Dense>
#include <functional>

namespace velmor::texturefit {

struct NormalEquations {
  double cost = 0;    // ½ Σ loss
  Eigen::MatrixXd a;  // JᵀWJ
  Eigen::VectorXd b;  // JᵀW(y − model)
};

class LeastSquaresProblem {
 public:
  virtual ~LeastSquaresProblem() = default;
  // The cost at x; +∞ where the model cannot be evaluated.
  virtual double cost(const Eigen::VectorXd& x) const = 0;
  virtual NormalEquations linearise(const Eigen::VectorXd& x) const = 0;
};

struct SolverResult {
  Eigen::VectorXd x;
  NormalEquations last;  // at x
  int iterations = 0;    // linearisations
  bool converged = false;
};

// Stops when an accepted step lowers the cost by less than `tolerance` of it or than 0.01,
// or when no
// step lowers it any more within a damping of 1e12 (converged only if the residuals then
// correlate with no parameter's derivative by more than 1e-3); onIteration(iteration, cost) is told
// at each linearisation (it may throw to stop the run).
SolverResult levenbergMarquardt(const LeastSquaresProblem& problem, Eigen::VectorXd x,
                                int maxIterations, double tolerance,
                                const std::function<void(int, double)>& onIteration = {});

}  // namespace velmor::texturefit

#include "texturefit/fitsolver.hpp"

#include <algorithm>
#include <cmath>

namespace velmor::texturefit {
namespace {

// A lower cost by this much (half a χ² of 0.02, with deviations that count) tells nothing.
constexpr double absoluteTolerance = 1e-2;

// The largest correlation between the residuals and a parameter's derivative: 0 at a
// minimum.
double largestCorrelation(const NormalEquations& eq) {
  double correlation = 0;
  for (Eigen::Index j = 0; j < eq.b.size(); ++j)
    if (eq.a(j, j) > 0)
      correlation = std::max(correlation, std::fabs(eq.b[j]) / std::sqrt(eq.a(j, j) * 2 * eq.cost));
  return correlation;
}

}  // namespace

SolverResult levenbergMarquardt(const LeastSquaresProblem& problem, Eigen::VectorXd x,
                                int maxIterations, double tolerance,
                                const std::function<void(int, double)>& onIteration) {
  SolverResult result;
  result.last = problem.linearise(x);
  double lambda = 1e-3;
  for (int iteration = 1; iteration <= maxIterations; ++iteration) {
    result.iterations = iteration;
    if (onIteration) onIteration(iteration, result.last.cost);
    const NormalEquations& eq = result.last;
    // A parameter the residuals hardly depend on (a direction on a mirror of the crystal)
    // still gets some damping, or its step would run off to any length.
    const Eigen::VectorXd diagonal = eq.a.diagonal().cwiseMax(1e-12 * eq.a.diagonal().maxCoeff());
    bool accepted = false;
    double before = eq.cost, after = eq.cost;
    Eigen::VectorXd next;
    while (lambda < 1e12) {
      Eigen::MatrixXd damped = eq.a;
      damped.diagonal() += lambda * diagonal;
      const Eigen::VectorXd step = damped.ldlt().solve(eq.b);
      if (!step.allFinite()) {
        lambda *= 10;
        continue;
      }
      next = x + step;
      after = problem.cost(next);
      if (std::isfinite(after) && after < before) {
        accepted = true;
        break;
      }
      lambda *= 10;
    }
    if (!accepted) {
      // No step lowers the cost: a minimum as far as the model's rounding shows, if the
      // residuals no longer correlate with any parameter's derivative.
      result.converged = largestCorrelation(eq) < 1e-3;
      break;
    }
    x = next;
    const double damping = lambda;  // the accepted step's
    lambda = std::max(lambda / 10, 1e-9);
    result.last = problem.linearise(x);
    // A small decrease is convergence when the step was nearly Gauss–Newton's, or when the
    // residuals no longer correlate with any derivative; under heavy damping it may only be
    // a short step.
    if (before - after <= std::max(tolerance * before, absoluteTolerance) &&
        (damping <= 1 || largestCorrelation(result.last) < 1e-2)) {
      result.converged = true;
      break;
    }
  }
  result.x = x;
  return result;
}

}  // namespace velmor::texturefit

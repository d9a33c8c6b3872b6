/*
 * Minimises the fit's objective Φ over nonnegative x by a spectral projected gradient method.
 * Objective::evaluate fills a Point: it forms t = u + A·w, solves the scales and backgrounds
 * exactly from their normal equations, and then adds χ² and the normalised roughness. gradient and
 * dataCurvature reuse the scales and model of an already evaluated Point. solveLeastSquares
 * evaluates the start, sets λ from curvature traces, scales the variables by the Hessian diagonal,
 * and iterates projected steps with a nonmonotone backtracking search. It stops when the step no
 * longer descends, when the lowest Φ stalls, or when maxIterations runs out, and then normalises x
 * to sum 1.
 */
#include "odf/fitsolver.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

namespace velmor::odf {
namespace {

// The nonmonotone line search's memory and sufficient decrease (Birgin et al. 2000).
constexpr std::size_t memory = 10;
// The Armijo constant: a trial must lower Φ below the reference by at least this fraction of slope
// times length.
constexpr double sufficient = 1e-4;
// Bounds on the spectral step length alpha.
constexpr double stepMin = 1e-10, stepMax = 1e10;
// Converged when Φ fell by less than this share of χ²'s statistical spread, √(2n) for n
// observations, over the memory: what is left to gain is below the noise.
constexpr double spreadShare = 0.1;
// The kernels' share of the uniform start.
constexpr double startKernels = 0.05;

// One trial x with everything evaluate derives from it. gradient needs t, model and scales from an
// evaluate of the same x.
struct Point {
  std::vector<double> x;  // u, w_1 … w_N
  std::vector<double> t;  // u + A·w per observation
  std::vector<double> scales, backgrounds, model;
  double chiSquare = 0, rough = 0, value = 0;
};

class Objective {
 public:
  // observed_ marks the keys that have at least one background observation. Only those keys get a
  // background unknown; all others stay at 0.
  explicit Objective(const LeastSquares& p) : p_(p) {
    observed_.resize(p_.keys, false);
    for (const std::size_t k : p_.backgroundKey) observed_[k] = true;
  }

  // λ stays 0 until solveLeastSquares sets it, so the first evaluation carries no roughness term.
  double lambda = 0;

  void evaluate(Point& at) const {
    // x[0] is the uniform part u, so n counts the kernels.
    const std::size_t n = at.x.size() - 1;
    std::vector<double> w(at.x.begin() + 1, at.x.end());
    p_.design->multiply(w, at.t);
    for (double& t : at.t) t += at.x[0];
    // Must run before the model below, which reads at.scales and at.backgrounds.
    solveLinear(at);
    double chi = 0;
    at.model.resize(at.t.size());
    for (std::size_t i = 0; i < at.t.size(); ++i) {
      at.model[i] = at.scales[p_.group[i]] * at.t[i] + background(at, i);
      const double e = at.model[i] - p_.intensity[i];
      chi += p_.weight[i] * e * e;
    }
    for (std::size_t l = 0; l < p_.backgroundKey.size(); ++l) {
      const double e = at.backgrounds[p_.backgroundKey[l]] - p_.backgroundIntensity[l];
      chi += p_.backgroundWeight[l] * e * e;
    }
    at.chiSquare = chi;
    const double sum = std::accumulate(at.x.begin(), at.x.end(), 0.0);
    // The division by (u + Σw)² keeps this term from following the overall size of x, which the
    // scales absorb. With no kernels or a zero sum, the term is 0.
    at.rough = n > 0 && sum > 0 ? lambda * p_.roughness->value(w) / (sum * sum) : 0;
    at.value = chi + at.rough;
  }

  // ∂Φ/∂x at an evaluated point (s and b at their optimum: their derivatives vanish).
  std::vector<double> gradient(const Point& at) const {
    // r_i = ∂χ²/∂t_i with s and b held fixed, which is exact because their derivatives vanish at
    // their optimum. u adds to every t_i, so ∂χ²/∂u is the sum of all r_i.
    std::vector<double> r(at.t.size());
    double du = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
      r[i] = 2 * p_.weight[i] * (at.model[i] - p_.intensity[i]) * at.scales[p_.group[i]];
      du += r[i];
    }
    std::vector<double> g;
    // Aᵀr gives ∂χ²/∂w_j; inserting du in front puts index 0 on u, matching x.
    p_.design->multiplyTransposed(r, g);
    g.insert(g.begin(), du);
    const double sum = std::accumulate(at.x.begin(), at.x.end(), 0.0);
    if (lambda > 0 && sum > 0) {
      std::vector<double> w(at.x.begin() + 1, at.x.end()), gr;
      p_.roughness->gradient(w, gr);
      // Quotient rule for λR/S² with S = u + Σw: λ·∂R/∂w_j/S² on the kernels, then −2·rough/S on
      // every entry, u included, since S depends on each of them.
      for (std::size_t j = 0; j < gr.size(); ++j) g[j + 1] += lambda * gr[j] / (sum * sum);
      for (double& v : g) v -= 2 * at.rough / sum;
    }
    return g;
  }

  // The data term's Hessian diagonal, 2·Σ_i σ_i⁻²·s_g²·∂t_i/∂x_j².
  std::vector<double> dataCurvature(const Point& at) const {
    std::vector<double> ws(at.t.size());
    double uu = 0;
    for (std::size_t i = 0; i < ws.size(); ++i) {
      const double s = at.scales[p_.group[i]];
      // Each observation adds 2σ⁻²s_g² times (∂t_i/∂x_j)². For u that derivative is 1, so its
      // entry is the plain sum uu.
      ws[i] = 2 * p_.weight[i] * s * s;
      uu += ws[i];
    }
    std::vector<double> h;
    p_.design->weightedSquareSums(ws, h);
    h.insert(h.begin(), uu);
    return h;
  }

 private:
  double background(const Point& at, std::size_t i) const {
    return p_.key[i] >= 0 ? at.backgrounds[std::size_t(p_.key[i])] : 0.0;
  }

  // Scales and backgrounds by their normal equations (unknowns: scales, then the
  // observed keys' backgrounds).
  void solveLinear(Point& at) const {
    // The system's unknowns are laid out as g scales first, then k backgrounds at rows g..g+k−1.
    const std::size_t g = p_.groups, k = p_.keys;
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(Eigen::Index(g + k), Eigen::Index(g + k));
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(Eigen::Index(g + k));
    for (std::size_t i = 0; i < at.t.size(); ++i) {
      const auto a = Eigen::Index(p_.group[i]);
      const double w = p_.weight[i], t = at.t[i], y = p_.intensity[i];
      // Setting the derivative of w·(s·t + b − y)² to zero gives these entries: t² and t·y for the
      // scale, cross terms t, and 1 and y for the background.
      m(a, a) += w * t * t;
      rhs(a) += w * t * y;
      // Observations whose key has no background observation add nothing to a background row;
      // their b is read as 0 through background().
      if (p_.key[i] >= 0 && observed_[std::size_t(p_.key[i])]) {
        const auto b = Eigen::Index(g + std::size_t(p_.key[i]));
        m(a, b) += w * t;
        m(b, a) += w * t;
        m(b, b) += w;
        rhs(b) += w * y;
      }
    }
    // A background observation ties only its own key, through the term (b − I_l)², so it adds to
    // the diagonal alone.
    for (std::size_t l = 0; l < p_.backgroundKey.size(); ++l) {
      const auto b = Eigen::Index(g + p_.backgroundKey[l]);
      m(b, b) += p_.backgroundWeight[l];
      rhs(b) += p_.backgroundWeight[l] * p_.backgroundIntensity[l];
    }
    // Unobserved keys stay at 0; a tiny ridge keeps empty rows solvable.
    for (Eigen::Index i = 0; i < m.rows(); ++i) m(i, i) += m(i, i) > 0 ? m(i, i) * 1e-14 : 1;
    // The ridged matrix is symmetric with a positive diagonal, so LDLT applies. An untouched row
    // has diagonal 1 and right-hand side 0, so it solves to 0.
    const Eigen::VectorXd z = m.ldlt().solve(rhs);
    at.scales.assign(g, 0.0);
    at.backgrounds.assign(k, 0.0);
    for (std::size_t i = 0; i < g; ++i) at.scales[i] = z(Eigen::Index(i));
    for (std::size_t i = 0; i < k; ++i)
      at.backgrounds[i] = observed_[i] ? z(Eigen::Index(g + i)) : 0.0;
  }

  const LeastSquares& p_;
  std::vector<bool> observed_;
};

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

}  // namespace

LeastSquaresSolution solveLeastSquares(const LeastSquares& problem, int maxIterations,
                                       const Progress& progress) {
  // The kernels' columns plus one entry for u.
  const std::size_t n = problem.design->columns() + 1;
  Objective objective(problem);

  // The uniform start, nearly all of it in the uniform part: what the data do not ask of
  // the kernels stays there.
  Point at;
  // With 100 kernels (n = 101), each w starts at 0.05/100 = 5·10⁻⁴ and u at 0.95, summing to 1.
  at.x.assign(n, n > 1 ? startKernels / double(n - 1) : 0.0);
  at.x[0] = n > 1 ? 1 - startKernels : 1.0;
  objective.evaluate(at);
  // Taken before λ is set, so it holds the data term alone and can serve both for λ and for the
  // scaling.
  const std::vector<double> curvature = objective.dataCurvature(at);
  // The sum skips entry 0 (u); λ = 10⁻³·dataTrace/roughTrace.
  const double dataTrace = std::accumulate(curvature.begin() + 1, curvature.end(), 0.0);
  const double roughTrace = problem.roughness->trace();
  objective.lambda = roughTrace > 0 ? roughnessShare * dataTrace / roughTrace : 0;
  // Re-evaluated so that at.value now includes the roughness with the chosen λ.
  objective.evaluate(at);

  // Jacobi scaling x = D·y, with the roughness' share of the diagonal.
  std::vector<double> d(n);
  for (std::size_t j = 0; j < n; ++j) {
    // d_j = 1/√h_j brings each diagonal entry of the Hessian near 1 in y. A zero diagonal keeps d
    // = 1.
    const double h = curvature[j] + (j > 0 ? 2 * objective.lambda : 0.0);
    d[j] = h > 0 ? 1 / std::sqrt(h) : 1.0;
  }
  auto scaledGradient = [&](const Point& p) {
    std::vector<double> g = objective.gradient(p);
    for (std::size_t j = 0; j < n; ++j) g[j] *= d[j];
    return g;
  };
  std::vector<double> y(n);
  // d > 0, so y ≥ 0 exactly when x ≥ 0, and projecting onto y ≥ 0 keeps x feasible.
  for (std::size_t j = 0; j < n; ++j) y[j] = at.x[j] / d[j];
  // By the chain rule, ∂Φ/∂y = D·∂Φ/∂x.
  std::vector<double> g = scaledGradient(at);

  auto projectedStep = [&](double alpha) {
    std::vector<double> step(n);
    // The gradient step projected onto y ≥ 0, returned as a move from y.
    for (std::size_t j = 0; j < n; ++j) step[j] = std::max(0.0, y[j] - alpha * g[j]) - y[j];
    return step;
  };
  double alpha = 1;
  {
    const std::vector<double> step = projectedStep(1);
    double big = 0;
    for (const double v : step) big = std::max(big, std::abs(v));
    // Sizes alpha so the first step's largest component is about 1. If the largest move at alpha 1
    // is 4, alpha starts near 0.25; the projection makes this approximate.
    alpha = big > 0 ? std::clamp(1 / big, stepMin, stepMax) : 1;
  }

  const double observations = double(problem.intensity.size() + problem.backgroundIntensity.size());
  // For 200 observations, √400 = 20 and the tolerance is 2.
  const double tolerance = spreadShare * std::sqrt(2 * observations);
  std::deque<double> history{at.value};
  // The lowest Φ so far after each iteration, for the test of convergence.
  std::deque<double> lowest{at.value};
  LeastSquaresSolution out;
  int iteration = 0;
  for (; iteration < maxIterations; ++iteration) {
    progress.report("ODF fit ", 0, iteration, maxIterations);
    const std::vector<double> step = projectedStep(alpha);
    const double slope = dot(g, step);
    // A slope that is not negative (zero step, no descent or NaN) means x is stationary within the
    // projection.
    if (!(slope < 0)) {
      out.converged = true;
      break;
    }
    // The nonmonotone search compares against the worst of the last values, so Φ may rise for a
    // while.
    const double worst = *std::max_element(history.begin(), history.end());
    double length = 1;
    Point next;
    std::vector<double> yNext(n);
    for (int tries = 0;; ++tries) {
      // For length ≤ 1 the point lies between y and a feasible point; the max only guards against
      // rounding.
      for (std::size_t j = 0; j < n; ++j) yNext[j] = std::max(0.0, y[j] + length * step[j]);
      next.x.resize(n);
      for (std::size_t j = 0; j < n; ++j) next.x[j] = d[j] * yNext[j];
      objective.evaluate(next);
      // After 30 tries the last trial is taken as it stands.
      if (next.value <= worst + sufficient * length * slope || tries >= 30) break;
      // The minimum of the quadratic through Φ(0), Φ'(0) and Φ(length), kept in bounds.
      const double q = -slope * length * length / (2 * (next.value - at.value - slope * length));
      // Example: length 1, slope −2 and Φ rising by 1 give q = 2/(2·(1 + 2)) = 1/3. q is then kept
      // within [0.1, 0.5] of the current length.
      length = q > 0 ? std::clamp(q, 0.1 * length, 0.5 * length) : 0.5 * length;
    }
    const std::vector<double> gNext = scaledGradient(next);
    double ss = 0, sy = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const double s = yNext[j] - y[j];
      ss += s * s;
      sy += s * (gNext[j] - g[j]);
    }
    // The Barzilai–Borwein length sᵀs/sᵀΔg. Nonpositive curvature along s gives stepMax.
    alpha = sy > 0 ? std::clamp(ss / sy, stepMin, stepMax) : stepMax;
    y = yNext;
    g = gNext;
    at = std::move(next);
    history.push_back(at.value);
    if (history.size() > memory) history.pop_front();
    lowest.push_back(std::min(lowest.back(), at.value));
    if (lowest.size() > memory) lowest.pop_front();
    // Needs a full memory of 10 entries, so at least 9 iterations. It then tests the fall of the
    // lowest Φ across them.
    if (lowest.size() == memory && lowest.front() - lowest.back() <= tolerance) {
      out.converged = true;
      // Counts this completed iteration, which break would otherwise leave out.
      ++iteration;
      break;
    }
  }

  // Dividing x by its sum and multiplying the scales by it leaves every model value unchanged.
  // Backgrounds, model and χ² carry over as they are.
  const double sum = std::accumulate(at.x.begin(), at.x.end(), 0.0);
  out.uniform = at.x[0] / sum;
  out.weights.assign(at.x.begin() + 1, at.x.end());
  for (double& w : out.weights) w /= sum;
  out.scales = at.scales;
  for (double& s : out.scales) s *= sum;
  out.backgrounds = at.backgrounds;
  out.model = at.model;
  out.chiSquare = at.chiSquare;
  out.lambda = objective.lambda;
  out.iterations = iteration;
  return out;
}

}  // namespace velmor::odf

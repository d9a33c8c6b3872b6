// The least-squares problem of the orientation-distribution fit and its solver.
//
// Unknowns: x = (u, w_1 … w_N) ≥ 0, the uniform part and the kernels' weights; a scale s_g
// per reflection group; a background b_k per window and image (those with background
// observations). Model of observation i: s_g·(u + Σ_j A_ij·w_j) + b_k. Minimised:
//   Φ(x) = min_{s,b} Σ_i (model_i − I_i)²/σ_i² + Σ_l (b_k − I_l)²/σ_l² + λ·R(w)/(u + Σ w)²
// with R the roughness (roughness.hpp). s and b enter linearly and are solved exactly at
// each x (variable projection: Golub & Pereyra, SIAM J. Numer. Anal. 10 (1973) 413); Φ
// does not change when x is scaled, so x is normalised to u + Σ w = 1 at the end and the
// scales take the factor. x ≥ 0 is kept by the spectral projected gradient method (Birgin,
// Martínez & Raydan, SIAM J. Optim. 10 (2000) 1196) on Jacobi-scaled variables, until Φ
// falls by less than a tenth of χ²'s statistical spread √(2n) over ten iterations.
//
// The rule for λ: λ = c·tr(H_data)/tr(H_R), the traces of the Hessians of the data term and
// of R at the uniform start, with c fixed (roughnessShare): the smoothing keeps one
// strength relative to the data whatever their count, counts or coverage.
#pragma once

#include <cstddef>
#include <vector>

#include "common/progress.hpp"
#include "odf/designmatrix.hpp"
#include "odf/roughness.hpp"

namespace velmor::odf {

inline constexpr double roughnessShare = 1e-3;

struct LeastSquares {
  const DesignMatrix* design = nullptr;
  const Roughness* roughness = nullptr;
  std::vector<double> intensity, weight;  // per observation; weight 1/σ²
  std::vector<std::size_t> group;         // per observation
  std::vector<long> key;                  // per observation: background, −1 for none
  std::size_t groups = 0, keys = 0;
  std::vector<std::size_t> backgroundKey;  // per background observation
  std::vector<double> backgroundIntensity, backgroundWeight;
};

struct LeastSquaresSolution {
  double uniform = 0;
  std::vector<double> weights;      // kernels', u + Σ w = 1
  std::vector<double> scales;       // per group
  std::vector<double> backgrounds;  // per key, 0 where none was observed
  std::vector<double> model;        // per observation
  double chiSquare = 0, lambda = 0;
  int iterations = 0;
  bool converged = false;
};

// Reports each iteration ("ODF fit "); Cancelled when progress says stop.
LeastSquaresSolution solveLeastSquares(const LeastSquares& problem, int maxIterations,
                                       const Progress& progress);

}  // namespace velmor::odf

// The smoothness term of the fit: the kernels' weights compared with their neighbours' on
// the grid (a graph Laplacian L, neighbours within a radius, symmetry included), with a
// small ridge ε so that a uniform part is carried by the uniform term rather than by equal
// kernel weights:
//   R(w) = ½ Σ_j Σ_{k∈N(j)} (w_j − w_k)² + ε Σ_j w_j²  =  wᵀ(L + εI)w,
// a discrete H¹ seminorm of the weights, standing for the Sobolev-norm smoothing of
// kernel-based pole-figure inversion (Hielscher & Schaeben, J. Appl. Cryst. 41 (2008) 1024).
#pragma once

#include <cstdint>
#include <vector>

#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

class Roughness {
 public:
  Roughness(const std::vector<Quaternion>& centres, const RotationGroup& crystal,
            const RotationGroup& sample, double radius);

  double value(const std::vector<double>& w) const;
  // 2·(L + εI)·w into out.
  void gradient(const std::vector<double>& w, std::vector<double>& out) const;
  // tr(L + εI).
  double trace() const;

 private:
  double ridge_ = 0;
  std::vector<std::size_t> start_;  // neighbours of j: start_[j] .. start_[j+1]
  std::vector<std::uint32_t> neighbour_;
};

}  // namespace velmor::odf

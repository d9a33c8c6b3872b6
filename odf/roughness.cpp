/*
 * Builds a compressed neighbour list for each centre, using an OrientationIndex query at the
 * centre itself. Self hits are dropped, and hits are sorted and de-duplicated. value, gradient and
 * trace all read these lists.
 */
#include "odf/roughness.hpp"

#include <algorithm>

#include "odf/orientationindex.hpp"

namespace velmor::odf {
namespace {

// The ridge as a fraction of the mean number of neighbours.
constexpr double ridgeShare = 0.1;

}  // namespace

Roughness::Roughness(const std::vector<Quaternion>& centres, const RotationGroup& crystal,
                     const RotationGroup& sample, double radius) {
  const OrientationIndex index(centres, crystal, sample, radius);
  start_.push_back(0);
  std::vector<std::uint32_t> found;
  for (std::size_t j = 0; j < centres.size(); ++j) {
    found.clear();
    index.near(centres[j], [&](std::uint32_t k, double) {
      // The centre's own copies, including coinciding ones on symmetry elements, are excluded.
      if (k != j) found.push_back(k);
    });
    std::sort(found.begin(), found.end());
    // Several copies of one neighbour can lie within the radius; each neighbour is kept once.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    neighbour_.insert(neighbour_.end(), found.begin(), found.end());
    start_.push_back(neighbour_.size());
  }
  // ε is 0.1 of the mean neighbour count, e.g. 12 neighbours on average give 1.2.
  ridge_ = centres.empty() ? 0 : ridgeShare * double(neighbour_.size()) / double(centres.size());
}

double Roughness::value(const std::vector<double>& w) const {
  double sum = 0;
  for (std::size_t j = 0; j + 1 < start_.size(); ++j) {
    for (std::size_t e = start_[j]; e < start_[j + 1]; ++e) {
      const double d = w[j] - w[neighbour_[e]];
      // Closeness under symmetry is mutual, so each pair sits in both lists, and the ½ counts it
      // once.
      sum += 0.5 * d * d;
    }
    sum += ridge_ * w[j] * w[j];
  }
  return sum;
}

void Roughness::gradient(const std::vector<double>& w, std::vector<double>& out) const {
  out.assign(w.size(), 0.0);
  for (std::size_t j = 0; j + 1 < start_.size(); ++j) {
    double lw = ridge_ * w[j];
    for (std::size_t e = start_[j]; e < start_[j + 1]; ++e) lw += w[j] - w[neighbour_[e]];
    // This is the derivative of value(): 2·(ε·w_j + Σ_k (w_j − w_k)).
    out[j] = 2 * lw;
  }
}

double Roughness::trace() const {
  // L's diagonal holds the neighbour counts, summing to neighbour_.size(). ε is added once per
  // centre, and start_ holds one more entry than there are centres.
  return double(neighbour_.size()) + ridge_ * double(start_.size() - 1);
}

}  // namespace velmor::odf

/*
 * Evaluates an orientation distribution made of a uniform part plus weighted kernels at given
 * centres, under crystal and sample rotation groups. The constructor checks the weights and
 * indexes the centres out to the kernel's cut angle, so value visits only centres within reach.
 * The pole and inverse pole figures build an index for the given direction on each call and sum
 * the pole values it reports. Batches of evaluations are split among threads by inParts.
 */
#include "odf/kernelodf.hpp"

#include "azimuthal/splittable.hpp"
#include "common/error.hpp"
#include "odf/poleindex.hpp"

namespace velmor::odf {
namespace {

// Evaluations per thread below which threads cost more than they save.
constexpr std::size_t pointsPerThread = 256;

template <typename Point>
std::vector<double> inParts(std::size_t n, Point&& point) {
  // Each part writes its own contiguous index range. For n = 1000 and 3 parts the ranges are [0,
  // 333), [333, 666) and [666, 1000).
  std::vector<double> out(n);
  const std::size_t parts = azimuthal::threadsFor(n, pointsPerThread);
  azimuthal::runParts(parts, [&](std::size_t part) {
    for (std::size_t i = n * part / parts; i < n * (part + 1) / parts; ++i) out[i] = point(i);
  });
  return out;
}

}  // namespace

KernelOdf::KernelOdf(RotationGroup crystal, RotationGroup sample, double halfwidth,
                     std::vector<Quaternion> centres, std::vector<double> weights, double uniform)
    : crystal_(std::move(crystal)),
      sample_(std::move(sample)),
      kernel_(halfwidth),
      centres_(std::move(centres)),
      weights_(std::move(weights)),
      uniform_(uniform) {
  if (weights_.size() != centres_.size())
    throw Error("The kernels' weights and centres differ in number");
  for (const double w : weights_)
    if (!(w >= 0)) throw Error("A kernel's weight is negative");
  if (!(uniform_ >= 0)) throw Error("The uniform part is negative");
  // Built from the members, because the parameters were moved from, and only after the checks have
  // passed.
  index_ = OrientationIndex(centres_, crystal_, sample_, kernel_.valueCutAngle());
}

double KernelOdf::mass() const {
  double sum = uniform_;
  for (const double w : weights_) sum += w;
  return sum;
}

double KernelOdf::value(const Quaternion& g) const {
  double sum = 0;
  index_.near(g, [&](std::uint32_t j, double d) { sum += weights_[j] * kernel_.value(d); });
  // The kernel sum is divided by index_.copies(); the uniform part is added undivided.
  return uniform_ + sum / double(index_.copies());
}

std::vector<double> KernelOdf::values(const std::vector<Quaternion>& g) const {
  return inParts(g.size(), [&](std::size_t i) { return value(g[i]); });
}

std::vector<double> KernelOdf::poleFigure(const Vector3& h, const std::vector<Vector3>& r) const {
  const PoleIndex poles(centres_, h, crystal_, sample_, kernel_);
  return inParts(r.size(), [&](std::size_t i) {
    double sum = 0;
    poles.near(r[i].normalized(), [&](std::uint32_t j, double p) { sum += weights_[j] * p; });
    // A uniform part u contributes the constant u to every pole-figure value.
    return uniform_ + sum;
  });
}

std::vector<double> KernelOdf::inversePoleFigure(const Vector3& r,
                                                 const std::vector<Vector3>& h) const {
  const InversePoleIndex poles(centres_, r, crystal_, sample_, kernel_);
  return inParts(h.size(), [&](std::size_t i) {
    double sum = 0;
    poles.near(h[i].normalized(), [&](std::uint32_t j, double p) { sum += weights_[j] * p; });
    return uniform_ + sum;
  });
}

KernelOdf singleComponent(const RotationGroup& crystal, const RotationGroup& sample,
                          double halfwidth, const Quaternion& g) {
  // A single kernel of weight 1 with no uniform part.
  return KernelOdf(crystal, sample, halfwidth, {g}, {1.0}, 0);
}

}  // namespace velmor::odf

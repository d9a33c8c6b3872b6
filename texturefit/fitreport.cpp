/*
 * Turns a solved texture fit into its report. checkBounds first throws Error when a pole's
 * direction reached its cone's edge, a width left 0.1°–90° or the scale is not positive.
 * describeFit then builds the covariance from the normal matrix of the solver's last step, maps it
 * from the fit's vector to the reported terms, and fills names, values, deviations and
 * correlations. It also throws when a parameter other than a pole offset is left undetermined.
 * Last it fills the fitted poles, the windows' 2θ ranges and backgrounds, and the model and
 * residual cakes on the measured cake's grid.
 */
#include "texturefit/fitreport.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::texturefit {
namespace {

using Eigen::Index;
using Eigen::MatrixXd;

// Limits on a fitted pole width, in degrees, that checkBounds enforces.
constexpr double minimumWidthDeg = 0.1, maximumWidthDeg = 90;
// A direction this close to the edge of its cone has run into it.
constexpr double coneEdge = 0.9;

double degreesOf(double radians) {
  return radians * 180 / pi;
}

// Writes "(h k l)" with each index in general form, for error messages and parameter names.
std::string poleName(const texture::PreferredPole& pole) {
  std::string name = "(";
  name.append(generalText(pole.h)).append(" ").append(generalText(pole.k)).append(" ");
  return name.append(generalText(pole.l)).append(")");
}

}  // namespace

// Compares the offset's radius in radians with 0.9 of the cone: a 20° cone gives a limit of 18°,
// about 0.314 rad. A direction that is not free never counts as at the edge.
bool atConeEdge(const PoleState& pole, const PoleStart& start) {
  return start.freeDirection && std::hypot(pole.tU, pole.tV) > coneEdge * start.coneDeg * pi / 180;
}

// Poles are checked in order and the first failure throws; written as !(scale > 0), the scale test
// also rejects NaN.
void checkBounds(const ModelParameters& terms, const FitOptions& options) {
  for (std::size_t p = 0; p < terms.poles.size(); ++p) {
    const PoleState& s = terms.poles[p];
    const PoleStart& start = options.poles[p];
    const std::string name = "pole " + std::to_string(p + 1) + " " + poleName(start.pole);
    if (atConeEdge(s, start))
      throw Error("The fit ran into a bound: the direction of " + name +
                  " reached the edge of its " + significantText(start.coneDeg, 4) +
                  "° cone; start it nearer or widen the cone");
    if (s.widthDeg < minimumWidthDeg || s.widthDeg > maximumWidthDeg)
      throw Error("The fit ran into a bound: the width of " + name + " went to " +
                  significantText(s.widthDeg, 4) + "°, outside 0.1°–90°");
  }
  if (!(terms.scale > 0))
    throw Error("The fit ran into a bound: the scale went to " + significantText(terms.scale, 4) +
                "; the image shows none of the model's rings");
}

// Reads result.measured, so that must be set before the call; onAxis holds one flag per pole.
void describeFit(FitResult& result, const CakeModel& model, const ParameterMap& map,
                 const CakeProblem& problem, const SolverResult& solved,
                 const ModelParameters& fixed, const PoleProfiles& profiles,
                 const FitOptions& options, const std::vector<bool>& onAxis) {
  std::vector<std::array<double, 4>> offsetJacobian;
  const ModelParameters terms = map.termsOf(solved.x, fixed, &offsetJacobian);
  checkBounds(terms, options);

  const Index n = Index(map.size());
  const std::size_t bins = problem.bins();
  const auto [weighted, plain] = problem.squares(solved.x);
  // Degrees of freedom are the fitted bins less the free parameters.
  const double dof = double(bins) - double(n);
  result.reducedChiSquare = plain / dof;
  // The covariance from the normal matrix scaled to a unit diagonal, inverted on the
  // eigenvectors it fixes. A direction on a symmetry element of the crystal has vanishing
  // first derivatives, so no deviation to first order: its deviation is left undefined.
  const MatrixXd& a = solved.last.a;
  // The 1e-300 floor keeps a parameter with a zero diagonal from dividing by zero. Scaling to a
  // unit diagonal lets one eigenvalue threshold serve parameters of different units.
  const Eigen::VectorXd unit = a.diagonal().cwiseMax(1e-300).cwiseSqrt().cwiseInverse();
  const Eigen::SelfAdjointEigenSolver<MatrixXd> eigen(unit.asDiagonal() * a * unit.asDiagonal());
  const double largest = eigen.eigenvalues().maxCoeff();
  MatrixXd inverse = MatrixXd::Zero(n, n);
  std::vector<bool> undetermined(std::size_t(n), false);
  for (Index k = 0; k < n; ++k) {
    const double lambda = eigen.eigenvalues()[k];
    const auto v = eigen.eigenvectors().col(k);
    // Eigenvalues below 1e-12 of the largest are not inverted, which leaves a pseudo-inverse.
    // Every parameter weighing more than 0.3 in such an eigenvector is marked undetermined: a null
    // vector (0.7, −0.7, 0, …) marks the first two.
    if (lambda > 1e-12 * largest) {
      inverse += v * v.transpose() / lambda;
      continue;
    }
    for (Index j = 0; j < n; ++j)
      if (std::fabs(v[j]) > 0.3) undetermined[std::size_t(j)] = true;
  }
  // Pole offsets are marked so that an undetermined direction does not abort the fit; its
  // deviation becomes NaN instead.
  std::vector<bool> offset(std::size_t(n), false);
  for (const auto& slots : map.poles())
    for (std::ptrdiff_t at : {slots.u, slots.v})
      if (at >= 0) offset[std::size_t(at)] = true;
  // The covariance is scaled back to x's units and multiplied by the loss-weighted chi-square per
  // degree of freedom.
  const MatrixXd covarianceX = unit.asDiagonal() * inverse * unit.asDiagonal() * (weighted / dof);

  // From x to the reported terms: degrees for the offsets, values for the logarithms.
  MatrixXd toTerms = MatrixXd::Identity(n, n);
  std::vector<std::string> names(static_cast<std::size_t>(n));
  std::vector<double> values(static_cast<std::size_t>(n));
  // Skips fixed parameters, whose slot is −1; for free ones it records the name, the reported
  // value and that parameter's diagonal factor in toTerms.
  const auto name = [&](std::ptrdiff_t at, const std::string& text, double value, double factor) {
    if (at < 0) return;
    names[std::size_t(at)] = text;
    values[std::size_t(at)] = value;
    toTerms(at, at) = factor;
  };
  for (std::size_t p = 0; p < terms.poles.size(); ++p) {
    const auto& s = map.poles()[p];
    const PoleState& t = terms.poles[p];
    const std::string pole =
        "pole " + std::to_string(p + 1) + " " + poleName(options.poles[p].pole);
    const auto& m = offsetJacobian[p];
    const double k = 180 / pi;
    name(s.u, pole + " direction u (°)", degreesOf(t.tU), k * m[0]);
    name(s.v, pole + " direction v (°)", degreesOf(t.tV), k * m[3]);
    // The off-diagonal entries of the 2 × 2 offset Jacobian couple u and v, so each reported
    // direction's variance takes both offsets into account.
    if (s.u >= 0 && s.v >= 0) {
      toTerms(s.u, s.v) = k * m[1];
      toTerms(s.v, s.u) = k * m[2];
    }
    // Widths and heights are fitted as logarithms and d(eˣ)/dx = eˣ, so the factor is the value
    // itself: a 5° width with 0.02 deviation in its logarithm reports 0.1°.
    name(s.width, pole + " width (°)", t.widthDeg, t.widthDeg);
    name(s.height, pole + " height", t.height, t.height);
  }
  name(map.rotation(), "rotation (°)", terms.rotationDeg, 1);
  name(map.scale(), "scale", terms.scale, 1);
  name(map.peakWidth(), "peak width factor", terms.peakWidthFactor, terms.peakWidthFactor);
  for (std::size_t w = 0; w < model.windows().size(); ++w) {
    const std::string window = "window " + std::to_string(w + 1);
    name(map.background(w, 0), window + " background", terms.background[2 * w], 1);
    name(map.background(w, 1), window + " slope (per °)", terms.background[2 * w + 1], 1);
  }
  // The undetermined non-offset parameters are listed by name, and any entry stops the report with
  // Error.
  std::string unfixed;
  for (Index j = 0; j < n; ++j)
    if (undetermined[std::size_t(j)] && !offset[std::size_t(j)])
      unfixed += (unfixed.empty() ? "" : ", ") + names[std::size_t(j)];
  if (!unfixed.empty())
    throw Error("The image does not fix every free parameter (" + unfixed +
                "): fix some, or start the poles apart");
  // First-order propagation: covariance of the terms = J · Cov(x) · Jᵀ with J = toTerms.
  const MatrixXd covariance = toTerms * covarianceX * toTerms.transpose();
  result.names = names;
  result.values = values;
  result.deviations.assign(std::size_t(n), 0.0);
  // Undetermined parameters get NaN; a slightly negative variance from rounding is clipped to 0.
  for (Index i = 0; i < n; ++i)
    result.deviations[std::size_t(i)] = undetermined[std::size_t(i)]
                                            ? std::numeric_limits<double>::quiet_NaN()
                                            : std::sqrt(std::max(0.0, covariance(i, i)));
  result.correlations.assign(std::size_t(n * n), 0.0);
  for (Index i = 0; i < n; ++i)
    for (Index j = 0; j < n; ++j) {
      const double d = result.deviations[std::size_t(i)] * result.deviations[std::size_t(j)];
      // The diagonal is 1 even for an undetermined parameter; elsewhere a zero or NaN deviation
      // gives NaN, since d > 0 fails for both.
      result.correlations[std::size_t(i * n + j)] =
          i == j ? 1 : (d > 0 ? covariance(i, j) / d : std::numeric_limits<double>::quiet_NaN());
    }
  // A fixed parameter, slot −1, reports a deviation of 0.
  const auto sd = [&](std::ptrdiff_t at) {
    return at >= 0 ? result.deviations[std::size_t(at)] : 0.0;
  };

  for (std::size_t p = 0; p < terms.poles.size(); ++p) {
    const auto& s = map.poles()[p];
    const PoleState& t = terms.poles[p];
    FittedPole f;
    f.start = options.poles[p].pole;
    f.width = t.widthDeg;
    f.widthSd = sd(s.width);
    f.height = t.height;
    f.heightSd = sd(s.height);
    // A pole whose height has no slot in x is the reference the other heights are measured
    // against.
    f.heightReference = s.height < 0;
    f.directionDeg = {degreesOf(t.tU), degreesOf(t.tV)};
    const double none = std::numeric_limits<double>::quiet_NaN();
    // A pole flagged on-axis gets no direction deviation, and NaN is reported for both components.
    f.directionSdDeg =
        onAxis[p] ? std::array<double, 2>{none, none} : std::array<double, 2>{sd(s.u), sd(s.v)};
    f.offsetDeg = degreesOf(std::hypot(t.tU, t.tV));
    f.fitted = f.start;
    f.fitted.width = float(t.widthDeg);
    f.fitted.height = float(t.height);
    // Only a moved direction gets new indices; otherwise the start's indices stay. The height is
    // rescaled by the ratio of equivalent counts: height 2, 6 equivalents of the normal and 24 of
    // the new direction give 0.5.
    if (t.tU != 0 || t.tV != 0) {
      const Vector direction = profiles.direction(p, t.tU, t.tV);
      const double largest =
          std::max({std::fabs(f.start.h), std::fabs(f.start.k), std::fabs(f.start.l)});
      const auto hkl = profiles.indicesOf(direction, largest);
      f.fitted.h = float(hkl[0]);
      f.fitted.k = float(hkl[1]);
      f.fitted.l = float(hkl[2]);
      // "Pref Pole" gives each distinct equivalent the height: keep the orbit's total.
      f.fitted.height = float(t.height * double(profiles.equivalents(profiles.normal(p))) /
                              double(profiles.equivalents(direction)));
    }
    result.poles.push_back(f);
  }
  result.rotationDeg = terms.rotationDeg;
  result.rotationSdDeg = sd(map.rotation());
  result.scale = terms.scale;
  result.scaleSd = sd(map.scale());
  result.peakWidthFactor = terms.peakWidthFactor;
  result.peakWidthFactorSd = sd(map.peakWidth());

  // The step comes from the first two 2θ centres, and is 0 for a single bin. A window spans half a
  // step past its end bins: centres 30.00 + 0.02·i over bins 10–20 give 30.19° to 30.41°.
  const azimuthal::Cake& measured = result.measured;
  const double step =
      measured.twoThetaDeg.size() > 1 ? measured.twoThetaDeg[1] - measured.twoThetaDeg[0] : 0;
  for (std::size_t w = 0; w < model.windows().size(); ++w) {
    const CakeWindow& cw = model.windows()[w];
    FitWindow fw;
    fw.fromDeg = measured.twoThetaDeg[cw.first] - step / 2;
    fw.toDeg = measured.twoThetaDeg[cw.last] + step / 2;
    fw.reflections = cw.reflections;
    fw.background = terms.background[2 * w];
    fw.backgroundSd = sd(map.background(w, 0));
    fw.slope = terms.background[2 * w + 1];
    fw.slopeSd = sd(map.background(w, 1));
    result.windows.push_back(fw);
  }

  // Both cakes copy the measured layout with everything zeroed, so bins outside the windows keep
  // intensity 0 and count 0. Bins are stored χ-major, at binC · nt + binT. A residual is the
  // measured value minus the model, and each fitted bin keeps the measured count.
  BinModel out;
  model.evaluate(terms, out, false);
  result.model = measured;
  std::fill(result.model.intensity.begin(), result.model.intensity.end(), 0.0f);
  std::fill(result.model.count.begin(), result.model.count.end(), 0.0f);
  result.residual = result.model;
  const std::size_t nt = measured.twoThetaDeg.size();
  for (std::size_t i = 0; i < out.value.size(); ++i) {
    const std::size_t at = model.binC(i) * nt + model.binT(i);
    result.model.intensity[at] = float(out.value[i]);
    result.model.count[at] = measured.count[at];
    result.residual.intensity[at] = float(measured.intensity[at] - out.value[i]);
    result.residual.count[at] = measured.count[at];
  }
}

}  // namespace velmor::texturefit

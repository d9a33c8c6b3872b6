/*
 * Fits the kernel weights of an orientation distribution to observed reflection intensities. It
 * first validates the input, builds the two rotation groups and checks pole-figure coverage, so
 * refused input throws before any grid or index is built. Each reflection gets a PoleIndex over a
 * grid of kernel centres. Each observation's row of the design matrix sums those indices' values,
 * weighted by the reflection's share. A least-squares solve with a roughness term and per-(image,
 * window) backgrounds gives the weights. These are packed with backgrounds, coverage, warnings and
 * per-image residuals.
 */
#include "odf/odffit.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "common/error.hpp"
#include "odf/coverage.hpp"
#include "odf/fitcheck.hpp"
#include "odf/fitsolver.hpp"
#include "odf/orientationgrid.hpp"
#include "odf/poleindex.hpp"

namespace velmor::odf {
namespace {

// Neighbours of the smoothness term: within this many grid spacings.
constexpr double neighbourSpacings = 1.5;

// One decimal place, e.g. 0.1234 gives "12.3%".
std::string percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", 100 * fraction);
  return text;
}

// The observed directions of a group, each reflection's own.
std::vector<Vector3> groupDirections(const FitInput& input, std::size_t group) {
  std::vector<Vector3> out;
  for (const Observation& o : input.observations)
    if (o.group == group) out.insert(out.end(), o.directions.begin(), o.directions.end());
  return out;
}

std::vector<GroupCoverage> checkCoverage(const FitInput& input, const FitSettings& settings,
                                         const RotationGroup& sample,
                                         std::vector<std::string>& warnings) {
  // A coverage radius of zero or below falls back to the grid resolution.
  const double radius = settings.coverageRadius > 0 ? settings.coverageRadius : settings.resolution;
  std::vector<GroupCoverage> out;
  for (std::size_t g = 0; g < input.groups.size(); ++g) {
    const double f = coveredFraction(groupDirections(input, g), sample, radius);
    out.push_back({g, f});
    const std::string name = "reflection " + groupName(input.groups[g]);
    // The refusal is tested before the warning, so a group below refusedCoverage throws and never
    // also earns a warning.
    if (f < settings.refusedCoverage)
      throw Error("The sample orientations leave the pole figure of " + name +
                  " almost uncovered (" + percent(f) + "): no orientation distribution");
    if (f < settings.lowCoverage)
      warnings.push_back("The sample orientations cover only " + percent(f) +
                         " of the pole figure of " + name +
                         "; the distribution is fixed there only by smoothness");
  }
  return out;
}

}  // namespace

OdfFit fitOdf(const FitInput& input, const FitSettings& settings, const Progress& progress) {
  checkFitInput(input);
  progress.report("ODF symmetry ", 0, 0, 1);
  RotationGroup crystal = crystalRotations(input.operations, input.cell);
  RotationGroup sample = sampleRotations(input.sampleSymmetry);
  std::vector<std::string> warnings;
  std::vector<GroupCoverage> coverage = checkCoverage(input, settings, sample, warnings);

  std::vector<Quaternion> centres = orientationGrid(crystal, sample, settings.resolution);
  const Kernel kernel(settings.resolution);

  // The poles of every reflection of every group, and each reflection's share.
  progress.report("ODF poles ", 0, 0, 1);
  std::vector<std::vector<std::unique_ptr<PoleIndex>>> poles(input.groups.size());
  std::vector<std::vector<double>> shares(input.groups.size());
  for (std::size_t g = 0; g < input.groups.size(); ++g) {
    // Shares are each reflection's weight over the group's total, e.g. weights 2 and 1 give 2/3
    // and 1/3; fitOdf's contract rejects weights not above 0, so the total is positive.
    double total = 0;
    for (const GroupReflection& r : input.groups[g].reflections) total += r.weight;
    for (const GroupReflection& r : input.groups[g].reflections) {
      poles[g].push_back(std::make_unique<PoleIndex>(
          centres, planeNormal(input.cell, r.h, r.k, r.l), crystal, sample, kernel));
      shares[g].push_back(r.weight / total);
    }
  }
  const DesignMatrix design(
      input.observations.size(), centres.size(),
      [&](std::size_t i, RowSink& sink) {
        const Observation& o = input.observations[i];
        for (std::size_t k = 0; k < poles[o.group].size(); ++k) {
          // One direction serves every reflection of the group; otherwise direction k belongs to
          // reflection k.
          const Vector3& r = o.directions[o.directions.size() == 1 ? 0 : k];
          const double share = shares[o.group][k];
          // A centre near several poles is reported once for each, and every report goes to the
          // sink separately.
          poles[o.group][k]->near(r, [&](std::uint32_t j, double p) { sink.add(j, share * p); });
        }
      },
      settings.threads);
  const Roughness roughness(centres, crystal, sample, neighbourSpacings * settings.resolution);

  // Backgrounds by (image, window), in the order first met.
  std::map<std::pair<std::size_t, std::size_t>, std::size_t> keys;
  // emplace keeps an existing entry, so a key met again gets its first number; e.g. (3,1), (0,2),
  // (3,1) give 0, 1, 0.
  auto keyOf = [&](std::size_t image, std::size_t window) {
    return keys.emplace(std::pair{image, window}, keys.size()).first->second;
  };
  LeastSquares problem;
  problem.design = &design;
  problem.roughness = &roughness;
  problem.groups = input.groups.size();
  for (const Observation& o : input.observations) {
    problem.intensity.push_back(o.intensity);
    problem.weight.push_back(1 / o.variance);
    problem.group.push_back(o.group);
    problem.key.push_back(long(keyOf(o.image, o.window)));
  }
  // Background observations may name a window no intensity observation named; it then gets a new
  // key after all observation keys.
  for (const BackgroundObservation& b : input.backgrounds) {
    problem.backgroundKey.push_back(keyOf(b.image, b.window));
    problem.backgroundIntensity.push_back(b.intensity);
    problem.backgroundWeight.push_back(1 / b.variance);
  }
  problem.keys = keys.size();

  const LeastSquaresSolution solution =
      solveLeastSquares(problem, settings.maxIterations, progress);
  if (!solution.converged)
    warnings.push_back("The fit stopped after " + std::to_string(solution.iterations) +
                       " iterations before it had converged");

  OdfFit fit{KernelOdf(std::move(crystal), std::move(sample), settings.resolution,
                       std::move(centres), solution.weights, solution.uniform),
             solution.scales,
             {},
             {},
             std::move(coverage),
             std::move(warnings),
             solution.chiSquare,
             solution.lambda,
             solution.iterations,
             solution.converged};
  // A key is marked fitted only if at least one background observation names it; keys met only
  // through intensities stay false. The loop runs in (image, window) order, not key order.
  std::vector<bool> fitted(keys.size(), false);
  for (const std::size_t k : problem.backgroundKey) fitted[k] = true;
  for (const auto& [imageWindow, k] : keys)
    fit.backgrounds.push_back(
        {imageWindow.first, imageWindow.second, solution.backgrounds[k], fitted[k]});

  std::map<std::size_t, ImageResidual> perImage;
  std::map<std::size_t, double> squares, observedSquares;
  for (std::size_t i = 0; i < input.observations.size(); ++i) {
    const Observation& o = input.observations[i];
    ImageResidual& r = perImage[o.image];
    r.image = o.image;
    ++r.observations;
    // The per-image chi-square is Σe²/variance divided by the count. The relative residual is
    // sqrt(Σe²/Σy²); e.g. residuals 1, 1 against intensities 3, 4 give sqrt(2/25) ≈ 0.28. It is 0
    // when every observed intensity is 0.
    const double e = solution.model[i] - o.intensity;
    r.reducedChiSquare += e * e / o.variance;
    squares[o.image] += e * e;
    observedSquares[o.image] += o.intensity * o.intensity;
  }
  // The map is ordered by image number, so residuals come out sorted by image.
  for (auto& [image, r] : perImage) {
    r.reducedChiSquare /= double(r.observations);
    r.relative =
        observedSquares[image] > 0 ? std::sqrt(squares[image] / observedSquares[image]) : 0.0;
    fit.residuals.push_back(r);
  }
  return fit;
}

}  // namespace velmor::odf

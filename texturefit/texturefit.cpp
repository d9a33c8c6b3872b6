#include "texturefit/texturefit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/peak.hpp"
#include "texturefit/cakemodel.hpp"
#include "texturefit/fitproblem.hpp"
#include "texturefit/fitreport.hpp"
#include "texturefit/fitsetup.hpp"
#include "texturefit/fitsolver.hpp"
#include "texturefit/poleprofiles.hpp"

namespace velmor::texturefit {
namespace {

using Eigen::VectorXd;

// The offset a start on a symmetry element is moved by, so that the fit can leave it.
constexpr double symmetricStartOffsetDeg = 3;
// Iterations each of several starts runs before the best one goes on.
constexpr int screeningIterations = 6;
// The relative change of the cost at which a fit has converged.
constexpr double fitTolerance = 1e-6;
// How near a rotation axis a free pole's direction must come to be placed on it.
constexpr double axisReachDeg = 1.5;

double radians(double degrees) {
  return degrees * pi / 180;
}

}  // namespace

FitResult fitTexture(const Image& image, const imageview::Mask& mask,
                     const geometry::DetectorGeometry& geometry, const FitCrystal& crystal,
                     const FitOptions& options, const Progress& progress) {
  if (image.xsize() < 1 || image.ysize() < 1) throw Error("No measured image to fit");
  std::vector<texture::PreferredPole> startPoles;
  for (const PoleStart& p : options.poles) startPoles.push_back(p.pole);
  const FitInputs inputs = prepareInputs(crystal, geometry, startPoles);
  if (!mask.empty() && (mask.xsize() != image.xsize() || mask.ysize() != image.ysize()))
    throw Error("The mask's size is not the image's");

  // The cake of the image over the whole detector.
  azimuthal::CakeSetup setup;
  setup.twoThetaBins = options.twoThetaBins > 0
                           ? options.twoThetaBins
                           : automaticTwoThetaBins(geometry, image.xsize(), image.ysize());
  setup.chiBins = options.chiBins;
  setup.solidAngle = options.solidAngle;
  const azimuthal::CakeTable table =
      azimuthal::CakeTable::build(geometry, image.xsize(), image.ysize(), mask, setup, progress);
  FitResult result;
  result.measured = table.integrate(image);
  result.reflections = inputs.reflectionList;

  const CakeModel model(result.measured, inputs.reflections, *inputs.profiles, options.windowFwhm);
  const std::size_t nt = result.measured.twoThetaDeg.size();
  std::vector<double> y, sigma;
  double floor = 0;
  for (std::size_t i = 0; i < model.bins(); ++i)
    floor += std::fabs(result.measured.intensity[model.binC(i) * nt + model.binT(i)]);
  floor = std::max(1e-300, 1e-3 * floor / double(model.bins()));
  for (std::size_t i = 0; i < model.bins(); ++i) {
    const std::size_t at = model.binC(i) * nt + model.binT(i);
    const double value = result.measured.intensity[at];
    y.push_back(value);
    // Poisson: a bin's mean of `count` pixels varies as its value over the count.
    sigma.push_back(std::sqrt(std::max(value, floor) / result.measured.count[at]));
  }

  ModelParameters start;
  for (const PoleStart& p : options.poles)
    start.poles.push_back({0, 0, double(p.pole.width), double(p.pole.height)});
  start.rotationDeg = options.rotationDeg;
  start.background.assign(2 * model.windows().size(), 0.0);
  const ParameterMap map(options, model.windows().size());
  if (model.bins() <= map.size())
    throw Error("Too few cake bins (" + std::to_string(model.bins()) + ") for " +
                std::to_string(map.size()) + " free parameters");

  // Starts: as given; but where a free pole sits on a symmetry element of its crystal, whose
  // first derivatives vanish there, moved off it four ways instead.
  std::vector<ModelParameters> starts;
  for (int k = 0; k < 4; ++k) {
    ModelParameters moved = start;
    bool symmetric = false;
    const double offset = radians(symmetricStartOffsetDeg);
    for (std::size_t p = 0; p < options.poles.size(); ++p)
      if (options.poles[p].freeDirection && inputs.profiles->onSymmetryElement(p)) {
        symmetric = true;
        moved.poles[p].tU = k == 0 ? offset : k == 1 ? -offset : 0;
        moved.poles[p].tV = k == 2 ? offset : k == 3 ? -offset : 0;
      }
    if (!symmetric) break;
    starts.push_back(moved);
  }
  if (starts.empty()) starts.push_back(start);

  CakeProblem problem(model, map, start, y, sigma);
  int reported = 0;
  std::string caption;
  const auto onIteration = [&](int, double cost) {
    ++reported;
    caption = "Fit " + std::to_string(reported) + ": cost " + significantText(cost, 6);
    progress.report(caption, 0, std::min(reported, options.maxIterations), options.maxIterations);
  };
  // Every start runs a few iterations under one loss; the best goes on to the end. A robust
  // fit then runs once more with the loss's scale taken from the residuals it left.
  const auto lossScaleAt = [&](const Eigen::VectorXd& x) {
    return options.robust ? 3 * std::max(1.0, robustSpread(problem.normalisedResiduals(x))) : 0.0;
  };
  std::vector<Eigen::VectorXd> startVectors;
  for (ModelParameters& s : starts) {
    fitLinearTerms(model, s, y, sigma, options.linearBackground);
    startVectors.push_back(map.vectorOf(s));
  }
  problem.setLossScale(lossScaleAt(startVectors.front()));
  const int screening = starts.size() > 1 ? std::min(options.maxIterations, screeningIterations)
                                          : options.maxIterations;
  std::optional<SolverResult> best;
  int iterations = 0;
  for (const Eigen::VectorXd& x : startVectors) {
    if (!std::isfinite(problem.cost(x))) continue;
    SolverResult solved = levenbergMarquardt(problem, x, screening, fitTolerance, onIteration);
    iterations += solved.iterations;
    if (!best || solved.last.cost < best->last.cost) best = std::move(solved);
  }
  if (!best) throw Error("The model cannot be evaluated at the start");
  if (screening < options.maxIterations && !best->converged) {
    *best = levenbergMarquardt(problem, best->x, options.maxIterations, fitTolerance, onIteration);
    iterations += best->iterations;
  }
  if (options.robust && best->converged) {
    problem.setLossScale(lossScaleAt(best->x));
    *best = levenbergMarquardt(problem, best->x, options.maxIterations, fitTolerance, onIteration);
    iterations += best->iterations;
  }
  result.starts = int(starts.size());

  // A free pole that comes to rest near a rotation axis of its crystal creeps there at best:
  // its first derivatives vanish on the axis. It is placed on the axis, the rest refitted,
  // and that kept when its cost is not worse by more than a χ² of 2 per pole placed.
  const ModelParameters reached = map.termsOf(best->x, start);
  FitOptions placedOptions = options;
  ModelParameters placedStart = reached;
  std::vector<bool> onAxis(options.poles.size(), false);
  for (std::size_t p = 0; p < options.poles.size(); ++p) {
    if (!options.poles[p].freeDirection) continue;
    const PoleState& pole = reached.poles[p];
    const auto axis = inputs.profiles->nearestAxis(inputs.profiles->direction(p, pole.tU, pole.tV),
                                                   radians(axisReachDeg));
    if (!axis) continue;
    onAxis[p] = true;
    placedOptions.poles[p].freeDirection = false;
    const auto offsets = inputs.profiles->offsetsOf(p, *axis);
    placedStart.poles[p].tU = offsets[0];
    placedStart.poles[p].tV = offsets[1];
  }
  const ParameterMap placedMap(placedOptions, model.windows().size());
  CakeProblem placedProblem(model, placedMap, placedStart, y, sigma);
  bool placed = false;
  if (std::count(onAxis.begin(), onAxis.end(), true) > 0) {
    placedProblem.setLossScale(problem.lossScale());
    SolverResult solved = levenbergMarquardt(placedProblem, placedMap.vectorOf(placedStart),
                                             options.maxIterations, fitTolerance, onIteration);
    iterations += solved.iterations;
    const double allowance = double(std::count(onAxis.begin(), onAxis.end(), true));
    placed = solved.converged && solved.last.cost <= best->last.cost + allowance;
    if (placed) *best = std::move(solved);
  }
  // A fit that ran into a bound seldom converges: say which bound.
  if (!best->converged) checkBounds(map.termsOf(best->x, start), options);
  if (!best->converged)
    throw Error("The fit did not converge within " + std::to_string(options.maxIterations) +
                " iterations (cost " + significantText(best->last.cost, 6) + ")");

  result.cost = best->last.cost;
  result.startCost = problem.cost(startVectors.front());
  result.iterations = iterations;
  result.converged = true;
  result.bins = model.bins();
  if (placed)
    describeFit(result, model, placedMap, placedProblem, *best, placedStart, *inputs.profiles,
                placedOptions, onAxis);
  else
    describeFit(result, model, map, problem, *best, start, *inputs.profiles, options,
                std::vector<bool>(options.poles.size(), false));
  return result;
}

}  // namespace velmor::texturefit

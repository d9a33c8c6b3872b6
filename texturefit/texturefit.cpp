#include "texturefit/texturefit.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "texturefit/cakemodel.hpp"
#include "texturefit/fitproblem.hpp"
#include "texturefit/fitreport.hpp"
#include "texturefit/fitsetup.hpp"
#include "texturefit/fitsolver.hpp"
#include "texturefit/poleprofiles.hpp"

namespace velmor::texturefit {
namespace {

// The offset a start on a symmetry element is moved by, so that the fit can leave it.
constexpr double symmetricStartOffsetDeg = 3;
// Iterations each of several starts runs before the best one goes on.
constexpr int screeningIterations = 6;
// The relative change of the cost at which a fit has converged.
constexpr double fitTolerance = 1e-6;
// How near a rotation axis a free pole's direction must come to be placed on it.
constexpr double axisReachDeg = 6;
// Iterations between looks for poles near an axis, and how often to try placing them.
constexpr int chunkIterations = 10;
constexpr int maxPlacements = 6;
// Costs (half a χ²) a pole placed on an axis may add, and a pole let off its mirror must
// save: the 95 % points of χ² with its two and one degrees of freedom.
constexpr double placeAllowance = 3, releaseMargin = 2;

double count(const std::vector<bool>& flags) {
  return double(std::count(flags.begin(), flags.end(), true));
}

// The fit at one stage of its search: which directions are free, which keep to their mirror
// (tU = 0) and which were placed on an axis. On the heap, as its map and problem refer to
// its options and terms.
struct Stage {
  FitOptions options;  // directions placed on an axis are kept
  ModelParameters fixed;
  std::vector<bool> onMirror, onAxis;
  std::unique_ptr<ParameterMap> map;
  std::unique_ptr<CakeProblem> problem;
};

// The runs of the search, counting their iterations and reporting each.
struct Searcher {
  const CakeModel& model;
  const std::vector<double>& y;
  const std::vector<double>& sigma;
  const FitOptions& options;
  const Progress& progress;
  mutable int iterations = 0;
  mutable std::string caption;

  std::unique_ptr<Stage> stage(FitOptions stageOptions, ModelParameters fixed,
                               std::vector<bool> onMirror, std::vector<bool> onAxis) const {
    auto s =
        std::make_unique<Stage>(Stage{std::move(stageOptions), std::move(fixed),
                                      std::move(onMirror), std::move(onAxis), nullptr, nullptr});
    s->map = std::make_unique<ParameterMap>(s->options, model.windows().size(), s->onMirror);
    s->problem = std::make_unique<CakeProblem>(model, *s->map, s->fixed, y, sigma);
    return s;
  }

  double lossScaleAt(const CakeProblem& p, const Eigen::VectorXd& x) const {
    return options.robust ? 3 * std::max(1.0, robustSpread(p.normalisedResiduals(x))) : 0.0;
  }

  SolverResult run(const Stage& s, const Eigen::VectorXd& x, int most) const {
    SolverResult solved =
        levenbergMarquardt(*s.problem, x, most, fitTolerance, [&](int, double cost) {
          ++iterations;
          caption = "Fit " + std::to_string(iterations) + ": cost " + significantText(cost, 6);
          progress.report(caption, 0, std::min(iterations, options.maxIterations),
                          options.maxIterations);
        });
    return solved;
  }

  // A few iterations from each start; the lowest cost wins.
  SolverResult bestStart(const Stage& s, const std::vector<Eigen::VectorXd>& starts) const {
    const int most =
        std::min(options.maxIterations, starts.size() > 1 ? screeningIterations : chunkIterations);
    std::optional<SolverResult> best;
    for (const Eigen::VectorXd& x : starts) {
      if (!std::isfinite(s.problem->cost(x))) continue;
      SolverResult solved = run(s, x, most);
      if (!best || solved.last.cost < best->last.cost) best = std::move(solved);
    }
    if (!best) throw Error("The model cannot be evaluated at the start");
    return std::move(*best);
  }

  // Each free pole within reach of an axis placed on it, from where `at` left it; nothing
  // when none is.
  std::unique_ptr<Stage> placeOnAxes(const Stage& from, const SolverResult& at,
                                     double reach) const {
    const PoleProfiles& profiles = model.profiles();
    ModelParameters terms = from.map->termsOf(at.x, from.fixed);
    FitOptions placedOptions = from.options;
    std::vector<bool> onMirror = from.onMirror, onAxis = from.onAxis;
    for (std::size_t p = 0; p < terms.poles.size(); ++p) {
      // A pole held at the edge of its cone stays there, for the bound to be told.
      const PoleState& pole = terms.poles[p];
      if (!from.options.poles[p].freeDirection || atConeEdge(pole, from.options.poles[p])) continue;
      const auto axis = profiles.nearestAxis(profiles.direction(p, pole.tU, pole.tV), reach);
      if (!axis) continue;
      onAxis[p] = true;
      onMirror[p] = false;
      placedOptions.poles[p].freeDirection = false;
      const auto offsets = profiles.offsetsOf(p, *axis);
      terms.poles[p].tU = offsets[0];
      terms.poles[p].tV = offsets[1];
    }
    if (count(onAxis) == count(from.onAxis)) return nullptr;
    auto s = stage(placedOptions, terms, onMirror, onAxis);
    s->problem->setLossScale(from.problem->lossScale());
    return s;
  }

  // Runs the stage from x for at most `most` iterations and takes where it got into `best`
  // when that lowers best's cost by more than `margin` (a negative margin allows that much
  // more).
  bool adopt(const Stage& s, const Eigen::VectorXd& x, SolverResult& best, double margin,
             int most) const {
    SolverResult solved = run(s, x, most);
    if (!(solved.last.cost < best.last.cost - margin)) return false;
    best = std::move(solved);
    return true;
  }
};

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
  setup.twoThetaBins =
      options.twoThetaBins > 0
          ? options.twoThetaBins
          : automaticTwoThetaBins(geometry, image.xsize(), image.ysize(), inputs.reflections);
  setup.chiBins = options.chiBins;
  setup.solidAngle = options.solidAngle;
  const azimuthal::CakeTable table =
      azimuthal::CakeTable::build(geometry, image.xsize(), image.ysize(), mask, setup, progress);
  FitResult result;
  result.measured = table.integrate(image);
  result.reflections = inputs.reflectionList;

  const double pixelDeg = std::max(geometry.pixel1, geometry.pixel2) / geometry.distance * 180 / pi;
  const CakeModel model(result.measured, inputs.reflections, *inputs.profiles, options.windowFwhm,
                        pixelDeg);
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
    // Poisson: a bin's counts over their summed solid angles vary as its value over that sum.
    sigma.push_back(std::sqrt(std::max(value, floor) / result.measured.normalisation[at]));
  }

  ModelParameters start;
  for (const PoleStart& p : options.poles)
    start.poles.push_back({0, 0, double(p.pole.width), double(p.pole.height)});
  start.rotationDeg = options.rotationDeg;
  start.background.assign(2 * model.windows().size(), 0.0);
  // A free pole whose plane lies on a mirror keeps to the mirror first: the model is even
  // across it, which leaves a fit there swinging from side to side.
  const PoleProfiles& profiles = *inputs.profiles;
  const std::size_t poles = options.poles.size();
  std::vector<bool> onMirror(poles, false);
  for (std::size_t p = 0; p < poles; ++p)
    onMirror[p] = options.poles[p].freeDirection && profiles.onMirror(p);
  const Searcher searcher{model, y, sigma, options, progress, 0, {}};
  std::unique_ptr<Stage> first =
      searcher.stage(options, start, onMirror, std::vector<bool>(poles, false));
  if (model.bins() <= first->map->size())
    throw Error("Too few cake bins (" + std::to_string(model.bins()) + ") for " +
                std::to_string(first->map->size()) + " free parameters");

  // Starts: as given; but where a free pole sits on a symmetry element of its crystal, whose
  // first derivatives vanish there, moved off it each way its map leaves free; and each with
  // the widths halved.
  std::vector<ModelParameters> starts;
  const double offset = radiansOf(symmetricStartOffsetDeg);
  bool anyOffMirror = false;
  for (std::size_t p = 0; p < poles; ++p)
    anyOffMirror |= options.poles[p].freeDirection && profiles.onSymmetryElement(p) && !onMirror[p];
  for (int k = 0; k < (anyOffMirror ? 4 : 2); ++k) {
    ModelParameters moved = start;
    bool symmetric = false;
    for (std::size_t p = 0; p < poles; ++p)
      if (options.poles[p].freeDirection && profiles.onSymmetryElement(p)) {
        symmetric = true;
        const double sign = k % 2 == 0 ? 1 : -1;
        const bool alongU = k < 2 && !onMirror[p];
        moved.poles[p].tU = alongU ? sign * offset : 0;
        moved.poles[p].tV = alongU ? 0 : sign * offset;
      }
    if (!symmetric) break;
    starts.push_back(moved);
  }
  if (starts.empty()) starts.push_back(start);
  // The cost is not monotonic in a broad pole's width (its equivalents overlap and the
  // figure is normalised): each start also runs with the widths halved.
  const std::size_t given = starts.size();
  for (std::size_t k = 0; k < given; ++k) {
    ModelParameters narrower = starts[k];
    for (PoleState& pole : narrower.poles) pole.widthDeg /= 2;
    starts.push_back(narrower);
  }
  std::vector<Eigen::VectorXd> startVectors;
  for (ModelParameters& s : starts) {
    fitLinearTerms(model, s, y, sigma, options.linearBackground);
    startVectors.push_back(first->map->vectorOf(s));
  }
  first->problem->setLossScale(searcher.lossScaleAt(*first->problem, startVectors.front()));
  result.starts = int(starts.size());

  Stage* stage = first.get();
  SolverResult best = searcher.bestStart(*stage, startVectors);
  std::unique_ptr<Stage> placed, released;
  int tries = 0;
  // A free pole that comes near a rotation axis of its crystal creeps there at best: its
  // first derivatives vanish on the axis. Between runs of a few iterations, such poles are
  // placed on their axes and the rest refitted, and that kept unless it costs more than
  // chance would; again as more poles come near axes.
  const auto tryPlacing = [&] {
    if (tries >= maxPlacements) return false;
    std::unique_ptr<Stage> near = searcher.placeOnAxes(*stage, best, radiansOf(axisReachDeg));
    if (!near) return false;
    ++tries;
    const double placedNow = count(near->onAxis) - count(stage->onAxis);
    if (!searcher.adopt(*near, near->map->vectorOf(near->fixed), best, -placeAllowance * placedNow,
                        2 * chunkIterations))
      return false;
    placed = std::move(near);
    stage = placed.get();
    return true;
  };
  // Runs of a few iterations until the fit converges with no pole left to place.
  const auto settle = [&] {
    while (searcher.iterations < options.maxIterations) {
      if (tryPlacing()) continue;
      if (best.converged) return;
      best = searcher.run(*stage, best.x,
                          std::min(chunkIterations, options.maxIterations - searcher.iterations));
    }
  };
  settle();
  // Poles kept on their mirrors are let off them, a degree to one side (the other is its
  // mirror image); kept off when that lowers the cost by more than chance would.
  if (best.converged) {
    std::vector<bool> leave(poles, false);
    for (std::size_t p = 0; p < poles; ++p) leave[p] = stage->onMirror[p] && !stage->onAxis[p];
    if (count(leave) > 0) {
      ModelParameters moved = stage->map->termsOf(best.x, stage->fixed);
      for (std::size_t p = 0; p < poles; ++p)
        if (leave[p]) moved.poles[p].tU = radiansOf(1);
      std::unique_ptr<Stage> free =
          searcher.stage(stage->options, moved, std::vector<bool>(poles, false), stage->onAxis);
      free->problem->setLossScale(stage->problem->lossScale());
      if (searcher.adopt(*free, free->map->vectorOf(moved), best, releaseMargin * count(leave),
                         options.maxIterations - searcher.iterations)) {
        released = std::move(free);
        stage = released.get();
        settle();
      }
    }
  }
  if (options.robust && best.converged) {
    stage->problem->setLossScale(searcher.lossScaleAt(*stage->problem, best.x));
    best = searcher.run(*stage, best.x, options.maxIterations);
  }
  // A fit that ran into a bound seldom converges: say which bound.
  if (!best.converged) checkBounds(stage->map->termsOf(best.x, stage->fixed), stage->options);
  if (!best.converged)
    throw Error("The fit did not converge within " + std::to_string(options.maxIterations) +
                " iterations (cost " + significantText(best.last.cost, 6) + ")");

  result.cost = best.last.cost;
  first->problem->setLossScale(stage->problem->lossScale());
  result.startCost = first->problem->cost(startVectors.front());
  result.iterations = searcher.iterations;
  result.converged = true;
  result.bins = model.bins();
  describeFit(result, model, *stage->map, *stage->problem, best, stage->fixed, profiles,
              stage->options, stage->onAxis);
  return result;
}

}  // namespace velmor::texturefit

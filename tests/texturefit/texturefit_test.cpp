// The texture fit: the poles' profiles against the pole figure's, their derivatives, the
// model on the cake against the full image model caked, the fit's recovery of known
// textures from noisy images of a tilted detector, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "azimuthal/cake.hpp"
#include "common/error.hpp"
#include "geometry/conventions.hpp"
#include "tests/texturefit/fitfixture.hpp"
#include "texture/polefigure.hpp"
#include "textured/texturedmodel.hpp"
#include "texturefit/cakemodel.hpp"
#include "texturefit/fitproblem.hpp"
#include "texturefit/fitsetup.hpp"
#include "texturefit/poleprofiles.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::texturefit {
namespace {

using testsupport::fitGeometry;
using testsupport::fitPlatinum;
using texture::PreferredPole;

constexpr double degree = std::numbers::pi / 180;

std::vector<PoleState> statesOf(const std::vector<PreferredPole>& poles) {
  std::vector<PoleState> states;
  for (const PreferredPole& p : poles) states.push_back({0, 0, p.width, p.height});
  return states;
}

// The profiles are built from the crystal's bare pole figure and given the poles separately. The
// reference is a copy of that figure with the same poles added, read through reflectionProfile one
// reflection at a time.
TEST(PoleProfiles, AreThePoleFiguresProfiles) {
  const std::vector<std::vector<PreferredPole>> cases = {
      {{1, 1, 1, 5, 1}}, {{1, 0, 0, 10, 1}, {1, 1, 0, 4, 0.5f}}, {{1, 2, 3, 2, 1}}};
  const std::vector<float> h{1, 2, 2, 3, 1}, k{1, 0, 2, 1, 2}, l{1, 0, 0, 1, 3};
  for (const auto& poles : cases) {
    const FitCrystal crystal = fitPlatinum();
    texture::PoleFigure figure = crystal.polefigure;
    for (const PreferredPole& p : poles) figure.addPreferredPole(p, texture::initialResolution);
    const PoleProfiles profiles(crystal.polefigure, h, k, l, poles);
    std::vector<double> profile;
    profiles.evaluate(statesOf(poles), profile, nullptr);
    // Each reflection has 140 bins, laid out one reflection after another, so reflection n starts
    // at n × 140.
    ASSERT_EQ(profile.size(), h.size() * 140);
    for (std::size_t n = 0; n < h.size(); ++n) {
      texture::reflectionProfile(figure.grid, figure.basis, h[n], k[n], l[n]);
      const auto& expected = figure.grid.pfprof;
      const float top = *std::max_element(expected.begin(), expected.end());
      // The tolerance is relative to the reference profile's peak, so weak reflections are held to
      // the same absolute error as strong ones.
      for (std::size_t b = 0; b < expected.size(); ++b)
        ASSERT_NEAR(profile[n * 140 + b], expected[b], 1e-4 * top)
            << "pole set " << poles.size() << ", reflection " << n << ", bin " << b;
    }
  }
}

// Compares the analytic derivatives with central differences. Width is stepped by 1e-4 and the
// other parameters by 1e-6.
TEST(PoleProfiles, DerivativesAreTheProfilesSlopes) {
  const FitCrystal crystal = fitPlatinum();
  const std::vector<PreferredPole> poles{{1, 1, 1, 5, 1}, {1, 0, 0, 8, 0.7f}};
  const std::vector<float> h{1, 2, 3}, k{1, 0, 1}, l{1, 0, 1};
  const PoleProfiles profiles(crystal.polefigure, h, k, l, poles);
  // Nonzero tU and tV take both poles off their nominal directions, so the direction derivatives
  // are taken away from the starting point.
  std::vector<PoleState> at{{0.03, -0.02, 5, 1}, {0.01, 0.02, 8, 0.7}};
  std::vector<double> profile, derivative;
  profiles.evaluate(at, profile, &derivative);
  const std::size_t size = profile.size();
  for (std::size_t p = 0; p < at.size(); ++p)
    for (std::size_t j = 0; j < perPole; ++j) {
      const double step = j == byWidth ? 1e-4 : 1e-6;
      const auto shifted = [&](double by) {
        std::vector<PoleState> moved = at;
        // The order here (tU, tV, width, height) must match the order of the derivative blocks for
        // j.
        double* value[] = {&moved[p].tU, &moved[p].tV, &moved[p].widthDeg, &moved[p].height};
        *value[j] += by;
        std::vector<double> out;
        profiles.evaluate(moved, out, nullptr);
        return out;
      };
      const auto plus = shifted(step), minus = shifted(-step);
      // Derivatives are laid out in blocks of one profile's length, one block per pole per
      // parameter. Pole 1's height (j = 3) therefore starts at (4 + 3) × size, since perPole is
      // the count of this array.
      const double* analytic = &derivative[(p * perPole + j) * size];
      double top = 0;
      for (std::size_t i = 0; i < size; ++i) top = std::max(top, std::fabs(analytic[i]));
      // A parameter that moves no value would pass the near check trivially, so each block must
      // hold some nonzero slope.
      ASSERT_GT(top, 0) << "pole " << p << " parameter " << j;
      for (std::size_t i = 0; i < size; ++i)
        ASSERT_NEAR(analytic[i], (plus[i] - minus[i]) / (2 * step), 1e-4 * top)
            << "pole " << p << " parameter " << j << " value " << i;
    }
}

// The model on the cake's bins against the full image integrated into the same cake: the
// workbench's own "All PF and XRD" (exact variant) at zero tilt, and the 64-bit image of a
// tilted detector. Bins the workbench's disc does not cover entirely are left out.
TEST(CakeModel, AgreesWithTheFullImageModelCaked) {
  const std::vector<PreferredPole> poles{{1, 1, 1, 6, 1}, {1, 0, 0, 12, 0.5f}};
  const double rotationDeg = 17;
  // The untilted case compares with the workbench's own textured image, and the tilted case with
  // modelImage, the only way it is built here.
  for (bool tilted : {false, true}) {
    FitCrystal crystal = fitPlatinum();
    const int size = 400;
    experiment::Instrument instrument;
    instrument.detectorWidth = instrument.detectorHeight = float(size);
    // On a 1-based 400-pixel detector the centre falls at 200.5. The 30 mm radius is the disc edge
    // used below for 31°.
    instrument.beamX = instrument.beamY = size / 2.0f + 0.5f;
    instrument.detectorRadius = size * 0.15f / 2;
    instrument.pixelsPerMm = 1 / 0.15f;
    instrument.detectorDistance = 50;
    instrument.wavelength = 0.7f;
    const geometry::DetectorGeometry geometry =
        tilted ? fitGeometry(size) : geometry::fromInstrument(instrument);
    Image image;
    if (tilted) {
      image = modelImage(crystal, poles, rotationDeg, 1, 1, geometry, size, size, false);
    } else {
      texture::PoleFigure figure = crystal.polefigure;
      for (const PreferredPole& p : poles) figure.addPreferredPole(p, texture::initialResolution);
      textured::TextureOptions options;
      options.express = false;
      options.upHalf = false;
      options.box = crystal.box;
      options.rotation = float(rotationDeg * degree);
      options.dataFolder = crystal.dataFolder;
      options.crsz = crystal.crsz;
      image = textured::computeTexturedImage(crystal.cell, instrument, figure, options).image;
    }
    azimuthal::CakeSetup setup;
    setup.twoThetaBins = 400;
    setup.chiBins = 120;
    setup.solidAngle = false;
    const azimuthal::Cake cake =
        azimuthal::CakeTable::build(geometry, size, size, {}, setup).integrate(image);

    const FitInputs inputs = prepareInputs(crystal, geometry, poles);
    const CakeModel model(cake, inputs.reflections, *inputs.profiles, 3);
    ModelParameters parameters;
    parameters.poles = statesOf(poles);
    parameters.rotationDeg = rotationDeg;
    // The model asks for two background values per window; they are all zero here, so only the
    // texture is compared.
    parameters.background.assign(2 * model.windows().size(), 0.0);
    BinModel out;
    model.evaluate(parameters, out, false);

    // The disc reaches 2θ = atan(30 / 50) = 31°; a bin half a degree inside is whole.
    const std::size_t nt = cake.twoThetaDeg.size();
    double top = 0, worst = 0, sumSq = 0, sumDiff = 0;
    std::size_t compared = 0;
    for (std::size_t i = 0; i < model.bins(); ++i) {
      // Bins past 30.5° are skipped as partly outside the disc.
      if (cake.twoThetaDeg[model.binT(i)] > 30.5) continue;
      const double measured = cake.intensity[model.binC(i) * nt + model.binT(i)];
      top = std::max(top, measured);
      worst = std::max(worst, std::fabs(out.value[i] - measured));
      sumSq += measured * measured;
      sumDiff += (out.value[i] - measured) * (out.value[i] - measured);
      ++compared;
    }
    // More than 2000 compared bins keeps the check from passing on a nearly empty overlap.
    ASSERT_GT(compared, 2000u);
    // Two limits apply: the worst bin must be within 5% of the peak, and the RMS difference within
    // 1.5% of the RMS measurement.
    EXPECT_LT(worst, 0.05 * top) << (tilted ? "tilted" : "workbench");
    EXPECT_LT(std::sqrt(sumDiff / sumSq), 0.015) << (tilted ? "tilted" : "workbench");
  }
}

// The least-squares problem's gradient (−JᵀWr) against differences of its cost, at a point
// off every symmetry element, plainly and with the robust loss.
TEST(CakeProblem, GradientIsTheCostsSlope) {
  const int size = 200;
  const geometry::DetectorGeometry geometry = fitGeometry(size);
  const FitCrystal crystal = fitPlatinum();
  const std::vector<PreferredPole> truth{{1, 1, 1, 5, 1}, {1, 0, 0, 9, 0.6f}};
  const Image image = modelImage(crystal, truth, 20, 1e-3, 1, geometry, size, size, true);
  azimuthal::CakeSetup setup;
  setup.twoThetaBins = 300;
  setup.chiBins = 90;
  const azimuthal::Cake cake =
      azimuthal::CakeTable::build(geometry, size, size, {}, setup).integrate(image);
  // The start poles are 5° off the truth, as in the recovery test, so the residual and gradient
  // are far from zero.
  const std::vector<PreferredPole> start{{1, 1, 0.82521f, 7, 1}, {1, 0, 0.08749f, 12, 0.5f}};
  const FitInputs inputs = prepareInputs(crystal, geometry, start);
  const CakeModel model(cake, inputs.reflections, *inputs.profiles, 3);
  FitOptions options;
  // Each pole is free within a 20° cone.
  for (const PreferredPole& p : start) options.poles.push_back({p, true, 20});
  options.freePeakWidth = true;
  const ParameterMap map(options, model.windows().size());
  ModelParameters fixed;
  // Each fixed value differs from the truth and from the start, so no gradient component vanishes
  // by symmetry.
  fixed.poles = {{0.02, -0.01, 7, 1}, {0.01, 0.03, 12, 0.5}};
  fixed.background.assign(2 * model.windows().size(), 0.0);
  fixed.rotationDeg = 23;
  fixed.scale = 1.1e-3;
  fixed.peakWidthFactor = 1.2;
  for (std::size_t w = 0; w < model.windows().size(); ++w) fixed.background[2 * w] = 1e-4;
  std::vector<double> y, sigma;
  const std::size_t nt = cake.twoThetaDeg.size();
  for (std::size_t i = 0; i < model.bins(); ++i) {
    y.push_back(cake.intensity[model.binC(i) * nt + model.binT(i)]);
    // A flat sigma of 1e-4 weights every bin alike.
    sigma.push_back(1e-4);
  }
  CakeProblem problem(model, map, fixed, y, sigma);
  const Eigen::VectorXd x = map.vectorOf(fixed);
  // A loss scale of 0 gives the plain least-squares cost, and 3 the robust one.
  for (double lossScale : {0.0, 3.0}) {
    problem.setLossScale(lossScale);
    const NormalEquations eq = problem.linearise(x);
    EXPECT_NEAR(eq.cost, problem.cost(x), 1e-9 * eq.cost);
    for (Eigen::Index j = 0; j < x.size(); ++j) {
      // The relative step has a floor of 1e-3, so parameters near zero still move.
      const double step = 1e-6 * std::max(1e-3, std::fabs(x[j]));
      Eigen::VectorXd plus = x, minus = x;
      plus[j] += step;
      minus[j] -= step;
      const double slope = (problem.cost(plus) - problem.cost(minus)) / (2 * step);
      // The robust loss's weights are held fixed in JᵀWr: its slope is still the cost's.
      EXPECT_NEAR(-eq.b[j], slope, 1e-4 * std::fabs(slope) + 1e-6 * eq.b.cwiseAbs().maxCoeff())
          << "parameter " << j << ", loss scale " << lossScale;
    }
  }
}

// The smallest angle between the fitted direction and an equivalent of the truth.
double angleToOrbit(const PoleProfiles& profiles, std::size_t pole, const FittedPole& fitted,
                    const texture::PoleFigure& figure, const PreferredPole& truth) {
  // The fitted angles are turned into a unit direction relative to this pole's frame in the
  // profiles.
  const Vector d =
      profiles.direction(pole, fitted.directionDeg[0] * degree, fitted.directionDeg[1] * degree);
  const Vec3 t = texture::poleNormal(figure.basis, truth.h, truth.k, truth.l);
  double best = 180;
  // Each symmetry operator maps the true normal to one equivalent. The smallest angle over them is
  // the error, and 180° is the largest it can be.
  for (const auto& m : figure.ops.symmat) {
    const Vector e{m[0][0] * t.x + m[0][1] * t.y + m[0][2] * t.z,
                   m[1][0] * t.x + m[1][1] * t.y + m[1][2] * t.z,
                   m[2][0] * t.x + m[2][1] * t.y + m[2][2] * t.z};
    // Rounding can push the dot product of unit vectors slightly past ±1, where acos would return
    // NaN.
    const double c = std::clamp(d[0] * e[0] + d[1] * e[1] + d[2] * e[2], -1.0, 1.0);
    best = std::min(best, std::acos(c) / degree);
  }
  return best;
}

// A start 5° off each pole's truth, with the width doubled: the fitted parameters recover
// the truth from a noisy image of a tilted detector.
TEST(FitTexture, RecoversKnownTexturesFromNoisyImages) {
  struct Case {
    std::string name;
    std::vector<PreferredPole> truth;
    std::vector<PreferredPole> start;  // 5° off, width doubled
  };
  // (1 1 1) turned 5° towards (1 1 −2) is (1 1 0.82521), and so on.
  const std::vector<Case> cases = {
      {"one fibre pole", {{1, 1, 1, 8, 1}}, {{1, 1, 0.82521f, 16, 1}}},
      {"one sharp pole", {{1, 0, 0, 2, 1}}, {{1, 0.08749f, 0, 4, 1}}},
      {"three poles",
       {{1, 1, 1, 3, 1}, {1, 0, 0, 6, 0.5f}, {1, 1, 0, 10, 0.3f}},
       {{1, 1, 0.82521f, 6, 1}, {1, 0, 0.08749f, 12, 0.5f}, {1, 1, 0.12373f, 20, 0.3f}}}};
  const int size = 400;
  const geometry::DetectorGeometry geometry = fitGeometry(size);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitCrystal crystal = fitPlatinum();
    const double rotationDeg = 25;
    const Image clean = modelImage(crystal, c.truth, rotationDeg, 1, 1, geometry, size, size, true);
    // About 2000 counts at the strongest pixel.
    float top = 0;
    for (int y = 1; y <= size; ++y)
      for (int x = 1; x <= size; ++x) top = std::max(top, clean.at(x, y));
    Image scaled = clean;
    for (int y = 1; y <= size; ++y)
      for (int x = 1; x <= size; ++x) scaled.at(x, y) = clean.at(x, y) * 2000 / top + 20;
    const Image noisy = testsupport::withCountingNoise(scaled, 7);

    FitOptions options;
    for (const PreferredPole& p : c.start) options.poles.push_back({p, true, 20});
    // Rotation starts 3° from the truth.
    options.rotationDeg = rotationDeg + 3;
    const FitResult fit = fitTexture(noisy, {}, geometry, crystal, options);
    EXPECT_TRUE(fit.converged);
    EXPECT_LT(fit.cost, fit.startCost);
    EXPECT_NEAR(fit.rotationDeg, rotationDeg, 0.5);
    ASSERT_EQ(fit.poles.size(), c.truth.size());

    std::vector<PreferredPole> startPoles = c.start;
    // Built from the start poles, the same ones given to the fit, so fitted directionDeg is read
    // against the same pole frames.
    const FitInputs inputs = prepareInputs(crystal, geometry, startPoles);
    const PoleProfiles& profiles = *inputs.profiles;
    // Heights are relative to the first pole's, per operator's copy of each orbit.
    const auto orbitWeight = [&](const PreferredPole& p, double height) {
      const Vec3 n = texture::poleNormal(crystal.polefigure.basis, p.h, p.k, p.l);
      return height * double(profiles.equivalents({n.x, n.y, n.z}));
    };
    for (std::size_t p = 0; p < c.truth.size(); ++p) {
      SCOPED_TRACE("pole " + std::to_string(p + 1));
      const FittedPole& f = fit.poles[p];
      EXPECT_LT(angleToOrbit(profiles, p, f, crystal.polefigure, c.truth[p]), 0.5);
      EXPECT_NEAR(f.width, c.truth[p].width, 0.05 * c.truth[p].width);
      // The fitted weights count equivalents from the start poles' hkl, since those are the poles
      // the fit moved.
      const double fitted =
          orbitWeight(c.start[p], f.height) / orbitWeight(c.start[0], fit.poles[0].height);
      const double truth =
          orbitWeight(c.truth[p], c.truth[p].height) / orbitWeight(c.truth[0], c.truth[0].height);
      EXPECT_NEAR(fitted, truth, 0.05 * truth);
      EXPECT_GT(f.widthSd, 0);
    }
    EXPECT_TRUE(fit.poles[0].heightReference);
    // The residual is the image's cake minus the model where fitted.
    ASSERT_EQ(fit.residual.intensity.size(), fit.measured.intensity.size());
    std::size_t fitted = 0;
    // Only bins with a count are fitted. There, residual plus model must give the measured cake,
    // and their number must equal fit.bins.
    for (std::size_t i = 0; i < fit.residual.count.size(); ++i)
      if (fit.residual.count[i] > 0) {
        ++fitted;
        ASSERT_FLOAT_EQ(fit.residual.intensity[i] + fit.model.intensity[i],
                        fit.measured.intensity[i]);
      }
    EXPECT_EQ(fitted, fit.bins);
    // With Poisson noise and a fitting model, reduced χ² should lie near 1; 2 leaves room.
    EXPECT_LT(fit.reducedChiSquare, 2);
    // Every deviation is finite and the correlations lie within ±1.
    const std::size_t n = fit.names.size();
    ASSERT_EQ(fit.correlations.size(), n * n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_TRUE(std::isfinite(fit.deviations[i])) << fit.names[i];
      EXPECT_NEAR(fit.correlations[i * n + i], 1, 1e-9);
    }
    // Off-diagonal correlations must stay within ±1, up to rounding.
    for (double r : fit.correlations) EXPECT_LE(std::fabs(r), 1 + 1e-9);
  }
}

// "Apply"'s poles paint the fitted model: the fitted image caked agrees with the model cake.
TEST(FitTexture, FittedPolesPaintTheFittedModel) {
  // A noise-free image and the plain loss (robust off): the painted fit must match the truth
  // within 1% of its peak.
  const int size = 300;
  const geometry::DetectorGeometry geometry = fitGeometry(size);
  const FitCrystal crystal = fitPlatinum();
  const Image truth =
      modelImage(crystal, {{1, 1, 1, 6, 1}}, 10, 500, 1, geometry, size, size, true);
  FitOptions options;
  options.poles.push_back({{1, 1, 0.82521f, 12, 1}, true, 20});
  options.rotationDeg = 12;
  options.robust = false;
  const FitResult fit = fitTexture(truth, {}, geometry, crystal, options);
  const Image painted = fittedImage(fit, crystal, geometry, size, size, options);
  double worst = 0, top = 0;
  for (int y = 1; y <= size; ++y)
    for (int x = 1; x <= size; ++x) {
      worst = std::max(worst, double(std::fabs(painted.at(x, y) - truth.at(x, y))));
      top = std::max(top, double(truth.at(x, y)));
    }
  EXPECT_LT(worst, 0.01 * top);
}

// Each bad input must throw an Error whose message contains the expected text.
TEST(FitTexture, RefusalsAndStopsThrow) {
  const int size = 200;
  const geometry::DetectorGeometry geometry = fitGeometry(size);
  const FitCrystal crystal = fitPlatinum();
  const Image image = modelImage(crystal, {{1, 1, 1, 6, 1}}, 0, 100, 1, geometry, size, size, true);
  FitOptions options;
  options.poles.push_back({{1, 1, 1, 6, 1}, true, 20});

  struct Refusal {
    std::string name, message;
    FitCrystal crystal;
    geometry::DetectorGeometry geometry;
    FitOptions options;
    Image image;
  };
  FitOptions noPole = options;
  noPole.poles.clear();
  FitOptions flatPole = options;
  flatPole.poles[0].pole.width = 0;
  geometry::DetectorGeometry noWavelength = geometry;
  noWavelength.wavelength = 0;
  // 10 m away the detector sees 2θ below 0.6°: no ring reaches it.
  geometry::DetectorGeometry far = geometry;
  far.distance = 10;
  FitOptions oneIteration = options;
  oneIteration.maxIterations = 1;
  // Width 20 starts far from the truth's 6, so one iteration is not enough to converge.
  oneIteration.poles[0].pole.width = 20;
  const std::vector<Refusal> refusals = {
      {"no pole", "No preferred pole", crystal, geometry, noPole, image},
      {"no crystal", "No Cell", FitCrystal{}, geometry, options, image},
      {"no image", "No measured image", crystal, geometry, options, Image{}},
      {"no wavelength", "no wavelength", crystal, noWavelength, options, image},
      {"flat pole", "width and a height above 0", crystal, geometry, flatPole, image},
      {"no reflection", "No reflection of the crystal falls on the detector", crystal, far, options,
       image},
      {"not converged", "did not converge within 1 iterations", crystal, geometry, oneIteration,
       image}};
  for (const Refusal& r : refusals) {
    try {
      fitTexture(r.image, {}, r.geometry, r.crystal, r.options);
      // Reached only if fitTexture returned instead of throwing.
      ADD_FAILURE() << r.name << ": no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos)
          << r.name << ": " << e.what();
    }
  }

  // A cone too narrow for the way to the truth: the direction runs into its edge.
  FitOptions narrow = options;
  // The start is 5° from the truth but the cone allows only 2°.
  narrow.poles[0] = {{1, 1, 0.82521f, 6, 1}, true, 2};
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message, then rethrows so EXPECT_THROW still sees an Error.
          fitTexture(image, {}, geometry, crystal, narrow);
        } catch (const Error& e) {
          EXPECT_NE(std::string(e.what()).find("edge of its 2° cone"), std::string::npos)
              << e.what();
          throw;
        }
      },
      Error);

  int steps = 0;
  const Progress stop([&](const ProgressStep& step) {
    // Steps whose caption does not begin with "Fit " always continue. The first "Fit " step makes
    // steps 1 and continues; the second makes it 2, returns false and stops the fit.
    return std::string(step.caption).rfind("Fit ", 0) != 0 || ++steps < 2;
  });
  // Stopping through the progress callback throws Cancelled rather than returning a partial
  // result.
  EXPECT_THROW(fitTexture(image, {}, geometry, crystal, options, stop), Cancelled);
}

}  // namespace
}  // namespace velmor::texturefit

// What the orientation-distribution fit takes: integrated intensities of reflection
// windows, each with the sample direction(s) its scattering vector had, and what it gives.
//
// A window of an image at one azimuth bin gives one observation. Reflections whose peaks
// overlap share a window and form one group: the observation sees the sum of their pole
// figures, each with its relative weight. Each group has its own scale (so structure
// factors, multiplicities and peak shapes need no model); each window of each image has
// its own background level, fitted from background observations (the same window's
// neighbouring 2θ bins, scaled to the window's width). A window without background
// observations keeps its background at 0: its intensities are taken as net of background.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "crystal/symmetry.hpp"
#include "odf/cellframe.hpp"
#include "odf/kernelodf.hpp"
#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

struct GroupReflection {
  double h = 0, k = 0, l = 0;
  double weight = 1;  // relative, > 0
};

struct ReflectionGroup {
  std::vector<GroupReflection> reflections;
};

struct Observation {
  std::size_t group = 0, image = 0, window = 0;
  // Unit scattering-vector directions in the sample frame: one for every reflection of
  // the group, or one for them all.
  std::vector<Vector3> directions;
  double intensity = 0;
  double variance = 1;  // > 0; Poisson: the counts behind the intensity
};

struct BackgroundObservation {
  std::size_t image = 0, window = 0;
  double intensity = 0;
  double variance = 1;  // > 0
};

struct FitInput {
  CellParameters cell;
  crystal::Generators operations;  // of the space group, as crystal::readGenerators gives them
  SampleSymmetry sampleSymmetry = SampleSymmetry::triclinic;
  std::vector<ReflectionGroup> groups;
  std::vector<Observation> observations;
  std::vector<BackgroundObservation> backgrounds;
};

struct FitSettings {
  // Spacing of the kernels' centres and the kernels' halfwidth, radians.
  double resolution = 5 * 0.017453292519943295;
  // A pole-figure direction counts as covered with an observation within this angle
  // (radians); 0: the resolution.
  double coverageRadius = 0;
  // Below this covered fraction of its pole figure a group earns a warning, below
  // refusedCoverage the fit is refused.
  double lowCoverage = 0.3;
  double refusedCoverage = 0.01;
  int maxIterations = 300;
  // Threads of the products with the design matrix; 0: as many as the machine has. The
  // results are the same for any number.
  int threads = 0;
};

// How well the fit reproduces one image's observations.
struct ImageResidual {
  std::size_t image = 0;
  std::size_t observations = 0;
  double reducedChiSquare = 0;  // Σ (obs − model)²/σ² / observations
  double relative = 0;          // √(Σ (obs − model)² / Σ obs²)
};

struct GroupCoverage {
  std::size_t group = 0;
  double fraction = 0;  // of the pole figure's sphere (h and −h, the sample's symmetry)
};

struct WindowBackground {
  std::size_t image = 0, window = 0;
  double level = 0;
  bool fitted = false;  // false: no background observation, kept at 0
};

struct OdfFit {
  KernelOdf odf;
  std::vector<double> scales;  // per group
  std::vector<WindowBackground> backgrounds;
  std::vector<ImageResidual> residuals;
  std::vector<GroupCoverage> coverage;
  std::vector<std::string> warnings;  // for the user: low coverage, no convergence
  double chiSquare = 0;               // Σ (obs − model)²/σ², background observations included
  double roughnessWeight = 0;         // λ as the rule gave it
  int iterations = 0;
  bool converged = false;
};

}  // namespace velmor::odf

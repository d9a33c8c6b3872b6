// The texture model fitted to a measured image: the preferred poles' directions, widths and
// heights, the figure's rotation, a global scale, a background per reflection window and
// optionally one factor on every peak's width, refined by weighted least squares on the
// image's cake (2θ × χ bins) around the crystal's reflections. The model on the cake is the
// one "All PF and XRD" paints: each reflection's peak times its pole density, the density
// taken from the inverse pole figure on the pole figure's grid, all in 64-bit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "azimuthal/cake.hpp"
#include "common/image.hpp"
#include "common/progress.hpp"
#include "diffraction/crystalstate.hpp"
#include "diffraction/hklselection.hpp"
#include "diffraction/reflections.hpp"
#include "geometry/detectorgeometry.hpp"
#include "imageview/mask.hpp"
#include "texture/polefigure.hpp"

namespace velmor::texturefit {

// A preferred pole as the fit starts from it.
struct PoleStart {
  texture::PreferredPole pole;  // h, k, l, width (half width at half height, °), height
  bool freeDirection = true;    // false: kept on (h k l)
  double coneDeg = 20;          // how far a free direction may move from (h k l)
};

struct FitOptions {
  std::vector<PoleStart> poles;
  double rotationDeg = 0;  // "Rotation" to start from
  bool freeRotation = true;
  bool linearBackground = true;  // per window: a constant and a slope in 2θ; else a constant
  bool freePeakWidth = false;    // one factor on every peak's width
  bool robust = true;            // Cauchy loss, so that spotty rings do not pull the fit
  bool solidAngle = true;        // the image holds a flat detector's counts (cake corrected)
  int twoThetaBins = 0;          // 0: four to the narrowest peak's width, no finer than a pixel
  int chiBins = 180;
  int maxIterations = 100;  // of every run of the search together
  double windowFwhm = 3;    // a reflection's window reaches this many full widths each side
};

// The crystal as "All PF and XRD" takes it.
struct FitCrystal {
  diffraction::CrystalState cell;  // as handed over; the fit applies the metric itself
  texture::PoleFigure polefigure;  // basis, operators of the crystal system, grid resolution
  diffraction::ScanBox box;
  float bri = 0.02f;  // instrumental broadening, degrees 2θ
  float crsz = 80;    // crystallite size, Å
  std::string dataFolder;
};

struct FittedPole {
  texture::PreferredPole start;  // as given
  // What "Pref Pole" takes to paint the fitted pole: the direction as (fractional) indices,
  // the width, and the height on the scale of the start's equivalent count.
  texture::PreferredPole fitted;
  double width = 0, widthSd = 0;  // half width at half height, °
  double height = 0, heightSd = 0;
  bool heightReference = false;  // the first pole's height stays: heights are relative
  // Offsets of the direction from (h k l), degrees, along the two axes of its tangent plane
  // (README), and their deviations; 0 when the direction is kept.
  std::array<double, 2> directionDeg{}, directionSdDeg{};
  double offsetDeg = 0;  // the angle between the fitted direction and (h k l)
};

// A 2θ range around one or more reflections whose peaks overlap, with its background.
struct FitWindow {
  double fromDeg = 0, toDeg = 0;
  std::vector<std::size_t> reflections;  // indices into FitResult::reflections
  double background = 0, backgroundSd = 0;
  double slope = 0, slopeSd = 0;  // per degree 2θ from the window's centre; 0 when constant
};

struct FitResult {
  std::vector<FittedPole> poles;
  double rotationDeg = 0, rotationSdDeg = 0;
  double scale = 1, scaleSd = 0;
  double peakWidthFactor = 1, peakWidthFactorSd = 0;
  std::vector<FitWindow> windows;
  diffraction::ReflectionList reflections;  // the model's, ascending 2θ

  // Every free parameter by name, its value, deviation and the correlations between them
  // (row-major, names.size()²).
  std::vector<std::string> names;
  std::vector<double> values, deviations, correlations;

  double cost = 0;       // half the sum of the squared weighted residuals, robust loss applied
  double startCost = 0;  // the same at the start
  double reducedChiSquare = 0;  // Σ (r/σ)² / (bins − free parameters), without the loss
  int iterations = 0;           // of every run of the search together
  int starts = 1;               // starts tried
  bool converged = false;
  std::size_t bins = 0;  // cake bins fitted

  // On the fit's bins: the image's cake, the fitted model, and the residual (image minus
  // model) in the fitted bins, 0 elsewhere; count 0 where no bin was fitted.
  azimuthal::Cake measured, model, residual;
};

// Fits the model to the image (pixels the mask holds are left out) seen through the
// geometry (wavelength included). Throws Error with a message for: no pole, no crystal, an
// empty image or no wavelength, no reflection on the detector, too few bins, a fit that
// does not converge, a parameter that runs into its bound (a direction to the edge of its
// cone, a width below 0.1° or above 90°). Reports ("Fit i: cost c", 0, i, maxIterations)
// at each iteration; Cancelled when progress says stop.
FitResult fitTexture(const Image& image, const imageview::Mask& mask,
                     const geometry::DetectorGeometry& geometry, const FitCrystal& crystal,
                     const FitOptions& options, const Progress& progress = {});

// The model's detector image for the geometry: the preferred poles as "Pref Pole" adds them
// (fractional indices allowed), the figure's rotation, a scale and a factor on the peaks'
// widths; times each pixel's solid angle when solidAngle. At zero tilt and without solid
// angle it is the exact variant of "All PF and XRD" over the whole detector, in 64-bit.
// Throws Error as fitTexture does for its inputs; Cancelled when progress says stop.
Image modelImage(const FitCrystal& crystal, const std::vector<texture::PreferredPole>& poles,
                 double rotationDeg, double scale, double peakWidthFactor,
                 const geometry::DetectorGeometry& geometry, int width, int height, bool solidAngle,
                 const Progress& progress = {});

// The model's detector image for the geometry at the fitted parameters, background in the
// windows included, times each pixel's solid angle when the fit counted it. Pixels no
// window reaches hold the texture's peaks alone.
Image fittedImage(const FitResult& result, const FitCrystal& crystal,
                  const geometry::DetectorGeometry& geometry, int width, int height,
                  const FitOptions& options, const Progress& progress = {});

}  // namespace velmor::texturefit

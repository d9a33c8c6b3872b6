// The textured model on a cake's (2θ, χ) bins inside windows around the reflections: each
// reflection's peak at the bin's 2θ times its pole density at the bin's χ, summed, scaled,
// over a background per window. A bin's value is the mean of the model over the bin (four
// points each way), as the cake's bin is the mean of the pixels it holds. The pole density
// is read from the reflection's profile as "All PF and XRD" reads it (textured/poledensity):
// at ψ = arccos(cos θ · cos φ), the angle between the scattering vector and the texture
// axis, with φ = 90° − χ − rotation the azimuth the model measures from the axis
// (atan(Δx / Δy) of the detector's pixels, where χ = atan2(Δy, Δx)).
#pragma once

#include <cstddef>
#include <vector>

#include "azimuthal/cake.hpp"
#include "diffraction/reflections.hpp"
#include "texturefit/poleprofiles.hpp"

namespace velmor::texturefit {

// A reflection of the model: where its peak lies, how strong and wide it is.
struct ModelReflection {
  double twoThetaDeg = 0;
  double intensity = 0;
  double width2 = 0;  // squared full width at half height, degrees²
};

// The model's parameters in the physical terms the model takes.
struct ModelParameters {
  std::vector<PoleState> poles;
  double rotationDeg = 0;
  double scale = 1;
  double peakWidthFactor = 1;
  std::vector<double> background;  // per window: the constant, then the slope per degree
};

// The window of reflections whose peaks overlap, in 2θ bin indices [first, last].
struct CakeWindow {
  std::size_t first = 0, last = 0;
  double centreDeg = 0;
  std::vector<std::size_t> reflections;
};

// The model's value at one fitted bin and its derivatives by the global parameters: the
// poles' (PoleDerivative order), the rotation (per degree), the scale, the peak-width factor.
struct BinModel {
  std::vector<double> value;     // per fitted bin
  std::vector<double> gradient;  // per fitted bin, globals() values
};

class CakeModel {
 public:
  // Windows reach windowFwhm full widths each side of a reflection; only bins the cake
  // holds (count > 0) are fitted. pixelDeg: the 2θ a pixel spans at the beam (its size over
  // the distance), 0 for points. Throws Error when no reflection's window holds a bin.
  CakeModel(const azimuthal::Cake& cake, std::vector<ModelReflection> reflections,
            const PoleProfiles& profiles, double windowFwhm, double pixelDeg = 0);

  const std::vector<CakeWindow>& windows() const { return windows_; }
  const PoleProfiles& profiles() const { return *profiles_; }
  std::size_t bins() const { return binT_.size(); }
  // The fitted bins: their 2θ and χ bin indices and window.
  std::size_t binT(std::size_t i) const { return binT_[i]; }
  std::size_t binC(std::size_t i) const { return binC_[i]; }
  std::size_t binWindow(std::size_t i) const { return binWindow_[i]; }
  // The offset from its window's centre, degrees 2θ: the background slope's factor.
  double binOffsetDeg(std::size_t i) const;
  // Global derivatives per bin: perPole per pole, then rotation, scale, peak width.
  std::size_t globals() const { return profiles_->poles() * perPole + 3; }

  // The model's value at every fitted bin, with the global gradient when asked.
  void evaluate(const ModelParameters& parameters, BinModel& out, bool gradient) const;

 private:
  const PoleProfiles* profiles_;
  std::vector<ModelReflection> reflections_;
  std::vector<double> cosTheta_;
  std::vector<double> twoThetaDeg_, chi_;  // the cake's bin centres (χ in radians)
  double twoThetaStep_ = 0, chiStep_ = 0;
  double pixelDeg_ = 0;
  std::vector<CakeWindow> windows_;
  std::vector<std::size_t> binT_, binC_, binWindow_;
  std::vector<std::size_t> fittedT_;  // distinct 2θ bins of the windows, ascending
};

// The model without background at any 2θ (degrees) and χ (radians), for images.
class PointModel {
 public:
  PointModel(const PoleProfiles& profiles, std::vector<ModelReflection> reflections,
             const ModelParameters& parameters);
  double at(double twoThetaDeg, double chi) const;

 private:
  std::vector<ModelReflection> reflections_;
  std::vector<double> profile_, cosTheta_;
  int nbin_ = 0;
  double rotation_ = 0, scale_ = 1, widthFactor2_ = 1;
};

// 0.5 / (1 + r) + 0.5 exp(−r), r = 4 Δ² / w2: the pseudo-Voigt of the powder peaks, 64-bit.
double peakShape(double delta, double width2);

// The density read from a profile of nbin values at the angle psi (radians), as the
// textured model reads it: bin i at (i − 0.5) π / nbin, straight lines between bins.
// slope takes ∂density/∂ψ when given.
double densityAt(const double* profile, int nbin, double psi, double* slope = nullptr);

}  // namespace velmor::texturefit

// What a fit and a model image take from the crystal, checked: the model's reflections as
// "All PF and XRD" enumerates them, their peaks, and the poles' profiles.
#pragma once

#include <memory>
#include <vector>

#include "diffraction/reflections.hpp"
#include "geometry/detectorgeometry.hpp"
#include "texturefit/cakemodel.hpp"
#include "texturefit/poleprofiles.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::texturefit {

struct FitInputs {
  diffraction::ReflectionList reflectionList;  // ascending 2θ
  std::vector<ModelReflection> reflections;    // the same, as the model takes them
  std::unique_ptr<PoleProfiles> profiles;      // refers to crystal.polefigure
};

// Throws Error for no pole, no crystal, a reversed box, no wavelength, a crystallite size
// of 0, a start width or height ≤ 0, or no reflection in the box.
FitInputs prepareInputs(const FitCrystal& crystal, const geometry::DetectorGeometry& geometry,
                        const std::vector<texture::PreferredPole>& poles);

// About one 2θ bin per pixel from the beam to the farthest corner, 100 to 4000.
int automaticTwoThetaBins(const geometry::DetectorGeometry& geometry, int width, int height);

}  // namespace velmor::texturefit

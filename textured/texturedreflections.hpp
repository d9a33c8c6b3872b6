// The reflections of the textured model: the scan box enumerated and merged at 0.00005°,
// entries with every index ≤ 0 folded to their absolute values (their pole figure is
// that of the positive indices), the retained entries compacted in enumeration order and
// sorted by exchange into ascending 2θ.
#pragma once

#include <functional>

#include "diffraction/crystalstate.hpp"
#include "diffraction/hklselection.hpp"
#include "diffraction/reflections.hpp"

namespace velmor::textured {

// Every entry of the result is retained (refoff 0); numr is its size.
diffraction::ReflectionList texturedReflections(diffraction::CrystalState& cell, float wavelength,
                                                const diffraction::ScanBox& box,
                                                const std::function<void(float h)>& onH = {});

}  // namespace velmor::textured

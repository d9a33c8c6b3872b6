// Orientations spread evenly over the rotations modulo the crystal's and the sample's
// symmetry, about `spacing` apart: the centres of an orientation distribution's kernels.
//
// The candidates follow the Hopf fibration of the rotations (Yershova et al., Int. J.
// Robotics Research 29 (2010) 801): the sample direction of the crystal's z axis (φ1, Φ) on
// rings of equal spacing over the sphere, and the turn about that axis (φ2) in equal
// steps. Those in the Euler box of the symmetries (with a margin) are kept unless a copy
// of one kept before lies within half the spacing.
#pragma once

#include <vector>

#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

std::vector<Quaternion> orientationGrid(const RotationGroup& crystal, const RotationGroup& sample,
                                        double spacing);

}  // namespace velmor::odf

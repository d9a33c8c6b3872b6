// Orientations spread evenly over the rotations modulo the crystal's and the sample's
// symmetry, about `spacing` apart: the centres of an orientation distribution's kernels.
//
// The candidates cover all rotations after the Hopf fibration (Yershova et al., Int. J.
// Robotics Research 29 (2010) 801): the sample direction of the crystal's z axis (φ1, Φ) on
// rings of equal spacing over the sphere, and the turn about that axis (φ2) in equal
// steps. A candidate is kept when it is the copy c·g·s nearest to the identity (largest
// |q_w|), ties broken by the quaternion's components: one copy of every orientation, the
// fundamental region of the Dirichlet kind about the identity.
#pragma once

#include <vector>

#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

std::vector<Quaternion> orientationGrid(const RotationGroup& crystal, const RotationGroup& sample,
                                        double spacing);

}  // namespace velmor::odf

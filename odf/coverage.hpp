// Which part of a pole figure a set of observed sample directions covers: a direction is
// covered when an observed direction, or one of its copies by Friedel's law (−r) and by the
// sample's rotations, lies within the radius.
#pragma once

#include <vector>

#include "odf/symmetrygroup.hpp"

namespace velmor::odf {

// Directions spread evenly over the sphere (a Fibonacci lattice: González, Math. Geosci.
// 42 (2010) 49), each standing for the same area.
std::vector<Vector3> sphereLattice(std::size_t count);

// For each of the unit directions `at`, whether it is covered.
std::vector<bool> coveredDirections(const std::vector<Vector3>& observed,
                                    const RotationGroup& sample, double radius,
                                    const std::vector<Vector3>& at);

// The covered fraction of the sphere.
double coveredFraction(const std::vector<Vector3>& observed, const RotationGroup& sample,
                       double radius);

}  // namespace velmor::odf

// The crystal's Cartesian frame from its cell, 64-bit: the frame the workbench's cell and
// pole figures use (crystal::cellVectors): a along x, c in the xz plane, so that y lies
// along b* and z = x × y.
#pragma once

#include "odf/rotation.hpp"

namespace velmor::odf {

// Lengths in Å, angles in degrees.
struct CellParameters {
  double a = 1, b = 1, c = 1;
  double alpha = 90, beta = 90, gamma = 90;
};

// The cell vectors a, b, c as the columns, Å. Throws Error for a cell without volume.
Matrix3 cellMatrix(const CellParameters& cell);

// The unit normal of the plane (h k l): h·a* + k·b* + l·c* normalised, the direction of
// its scattering vector. Throws Error for indices 0 0 0.
Vector3 planeNormal(const CellParameters& cell, double h, double k, double l);

}  // namespace velmor::odf

// Directions of the pole-figure model: unit vectors, angles between them and the points
// of the density grid (the cell and reciprocal vectors are in common/vectors.hpp).
// Products and sums are formed in 64 bits.
#pragma once

#include "common/vectors.hpp"

namespace velmor::texture {

// Each component divided by the length; the caller makes sure the length is not 0.
Vec3 unitVector(Vec3 p);

// Angle between two unit vectors in radians, from their chord: 2·arcsin(|u − n| / 2).
float angleBetween(Vec3 u, Vec3 n);

// Point of grid cell (i, j) at radius r for the resolution R: azimuth φ = 2π·i / R, polar
// angle θ = π·j / (R / 2); i and j may be fractional.
Vec3 sphpnt(double i, double j, double r, float resl);

}  // namespace velmor::texture

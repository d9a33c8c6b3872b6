// Directions of the pole-figure model: cell vectors, the reciprocal basis (no factor 2π),
// plane normals, cell coordinates of a direction and the points of the density grid.
// Components are 32-bit floats in Å (direct) or 1/Å (reciprocal); products and sums are
// formed in 64 bits.
#pragma once

namespace velmor::texture {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// The cross product a × b.
Vec3 prodx(Vec3 a, Vec3 b);

struct ReciprocalBasis {
  float vcell = 1e-6f;  // |a · (b × c)|, Å³; 1e-6 for a cell of zero volume
  Vec3 astar, bstar, cstar;
};

ReciprocalBasis recbas(Vec3 a, Vec3 b, Vec3 c);

// Normal of the plane (hkl): h·a* + k·b* + l·c*.
Vec3 hklcart(const ReciprocalBasis& rec, float h, float k, float l);

// (u, v, w) with p = u·a + v·b + w·c, by Cramer's rule; nothing when a, b, c are coplanar.
bool celluvw(Vec3 a, Vec3 b, Vec3 c, Vec3 p, Vec3& uvw);

// u·a + v·b + w·c.
Vec3 uvwcart(Vec3 a, Vec3 b, Vec3 c, Vec3 uvw);

// Each component divided by the length; the caller makes sure the length is not 0.
Vec3 unitVector(Vec3 p);
bool isZero(Vec3 p);

// Angle between two unit vectors in radians, from their chord: 2·arcsin(|u − n| / 2).
float angleBetween(Vec3 u, Vec3 n);

// Point of grid cell (i, j) at radius r for the resolution R: azimuth φ = 2π·i / R, polar
// angle θ = π·j / (R / 2); i and j may be fractional.
Vec3 sphpnt(double i, double j, double r, float resl);

}  // namespace velmor::texture

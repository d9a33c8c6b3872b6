// Vectors of the three spaces the workbench computes in, each with 32-bit components:
//   Vec3     Cartesian positions and directions, Å (x along a, c in the xz plane)
//   FracVec3 coordinates along the cell vectors a, b, c (fractional positions, [uvw])
//   RecVec3  reciprocal vectors, Cartesian components in 1/Å (no factor 2π)
// Products and sums are formed in 64 bits and rounded to 32 bits once per component.
#pragma once

namespace velmor {

struct CartesianSpace;
struct FractionalSpace;
struct ReciprocalSpace;

template <class Space>
struct Vector3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vector3&) const = default;
};

using Vec3 = Vector3<CartesianSpace>;
using FracVec3 = Vector3<FractionalSpace>;
using RecVec3 = Vector3<ReciprocalSpace>;

// a · b, in 64 bits.
template <class Space>
double dot(Vector3<Space> a, Vector3<Space> b) {
  return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

// |v|.
template <class Space>
float length(Vector3<Space> v);

template <class Space>
bool isZero(Vector3<Space> v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

// a × b.
Vec3 crossProduct(Vec3 a, Vec3 b);  // prodx

// a · (b × c), the determinant of the rows a, b, c as the six-term sum.
double tripleProduct(Vec3 a, Vec3 b, Vec3 c);

// u·a + v·b + w·c: Cartesian components of cell coordinates.
Vec3 cartesianFromFractional(Vec3 a, Vec3 b, Vec3 c, FracVec3 uvw);  // uvwcart

// (u, v, w) with p = u·a + v·b + w·c, by Cramer's rule; false when a, b, c are coplanar.
bool fractionalFromCartesian(Vec3 a, Vec3 b, Vec3 c, Vec3 p, FracVec3& uvw);  // celluvw

// A reciprocal vector read as a Cartesian direction (a plane normal, a scattering vector).
inline Vec3 directionOf(RecVec3 g) {
  return {g.x, g.y, g.z};
}

struct ReciprocalBasis {
  float volume = 1e-6f;  // |a · (b × c)|, Å³; 1e-6 for a cell of zero volume
  RecVec3 astar, bstar, cstar;
};

// How the cross products are divided by the volume. The two users were recorded with
// different roundings, which part in the last bit of some components (a hexagonal cell
// shows it), so both are kept.
enum class VolumeScaling {
  // x / V in 64 bits, x the 32-bit cross product: the reciprocal-lattice view.
  quotient,
  // x · (1 / V) in 64 bits, x the 32-bit cross product except for c*y and c*z, which take
  // the 64-bit components of a × b: the pole-figure model.
  inverse64Bits,
};

// a* = (b × c) / V, b* = (c × a) / V, c* = (a × b) / V with V = |a · (b × c)|
// (Giacovazzo et al., Fundamentals of Crystallography, 3rd ed., ch. 2).
ReciprocalBasis reciprocalBasis(Vec3 a, Vec3 b, Vec3 c, VolumeScaling scaling);  // recbas

// G = h·a* + k·b* + l·c*, the reciprocal-lattice point of (hkl), normal to the plane.
RecVec3 reciprocalPoint(const ReciprocalBasis& basis, float h, float k, float l);  // hklcart

}  // namespace velmor

// Orientations of crystallites in a sample, 64-bit.
//
// An orientation is the rotation g that takes sample coordinates into the crystal's
// Cartesian coordinates: h = g·r for a direction with sample components r and crystal
// components h. Bunge's Euler angles (φ1, Φ, φ2), rotations about Z, X', Z'' (Bunge,
// Texture Analysis in Materials Science, 1982, eq. 2.7), give
//   g = ( c1c2 − s1s2cΦ    s1c2 + c1s2cΦ   s2sΦ )
//       (−c1s2 − s1c2cΦ   −s1s2 + c1c2cΦ   c2sΦ )
//       ( s1sΦ            −c1sΦ             cΦ  )
// with c1 = cos φ1, s2 = sin φ2 and so on.
//
// The crystal's Cartesian frame is the one the workbench's cell and pole figures use
// (crystal::cellVectors): x along a, y along b* (normal to a and c), z = x × y, so that c
// lies in the xz plane; for orthogonal cells x, y, z lie along a, b, c, for hexagonal ones
// z lies along c and x along a.
//
// Unit quaternions carry the same rotations: Eigen's q with q.toRotationMatrix() == g, so
// that q1·q2 is g1·g2 and the angle between g1 and g2 is 2·acos|q1 · q2| (4-vector dot).
#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

namespace velmor::odf {

using Matrix3 = Eigen::Matrix3d;
using Vector3 = Eigen::Vector3d;
using Quaternion = Eigen::Quaterniond;

// Radians.
struct EulerAngles {
  double phi1 = 0, Phi = 0, phi2 = 0;
};

double degrees(double radians);
double radians(double degrees);

Matrix3 bungeMatrix(const EulerAngles& e);

// The Euler angles of a rotation: Φ in [0, π], φ1 and φ2 in [0, 2π). Where Φ is 0 or π
// only φ1 ± φ2 is fixed, and φ2 is given as 0.
EulerAngles eulerFromMatrix(const Matrix3& g);

Quaternion quaternionOf(const Matrix3& g);
Quaternion quaternionOf(const EulerAngles& e);

// Rotation angle of g in [0, π].
double rotationAngle(const Quaternion& q);

// The angle between two orientations without symmetry, [0, π].
double misorientationAngle(const Quaternion& a, const Quaternion& b);

// The rotation by angle about a unit axis, counter-clockwise seen from the axis' tip.
Matrix3 axisRotation(const Vector3& axis, double angle);

}  // namespace velmor::odf

/*
 * Converts between Bunge Euler angles, rotation matrices and unit quaternions, and measures
 * rotation angles.
 */
#include "odf/rotation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor::odf {
namespace {

double wrapTurn(double angle) {
  const double turn = 2 * std::numbers::pi;
  double a = std::fmod(angle, turn);
  if (a < 0) a += turn;
  // A tiny negative remainder plus 2π can round to exactly 2π; that is mapped to 0 to keep the
  // result below 2π.
  return a >= turn ? 0 : a;
}

}  // namespace

double degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}
double radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

Matrix3 bungeMatrix(const EulerAngles& e) {
  const double c1 = std::cos(e.phi1), s1 = std::sin(e.phi1);
  const double c = std::cos(e.Phi), s = std::sin(e.Phi);
  const double c2 = std::cos(e.phi2), s2 = std::sin(e.phi2);
  Matrix3 g;
  g << c1 * c2 - s1 * s2 * c, s1 * c2 + c1 * s2 * c, s2 * s,   //
      -c1 * s2 - s1 * c2 * c, -s1 * s2 + c1 * c2 * c, c2 * s,  //
      s1 * s, -c1 * s, c;
  return g;
}

EulerAngles eulerFromMatrix(const Matrix3& g) {
  EulerAngles e;
  // Clamped because rounding can push g33 just past ±1.
  const double cosPhi = std::clamp(g(2, 2), -1.0, 1.0);
  // sin Φ from the off-axis entries keeps the angle accurate near 0 and π.
  const double sinPhi = std::hypot(g(2, 0), g(2, 1));
  e.Phi = std::atan2(sinPhi, cosPhi);
  if (sinPhi > 1e-12) {
    // Row 3 is (s1·sΦ, −c1·sΦ, cΦ) and column 3 is (s2·sΦ, c2·sΦ, cΦ), so with sΦ > 0 these atan2
    // calls give φ1 and φ2 directly.
    e.phi1 = std::atan2(g(2, 0), -g(2, 1));
    e.phi2 = std::atan2(g(0, 2), g(1, 2));
  } else {
    // g11, g12 are cos, sin of φ1 + φ2 at Φ = 0 and of φ1 − φ2 at Φ = π.
    e.phi1 = std::atan2(g(0, 1), g(0, 0));
  }
  e.phi1 = wrapTurn(e.phi1);
  e.phi2 = wrapTurn(e.phi2);
  return e;
}

Quaternion quaternionOf(const Matrix3& g) {
  Quaternion q(g);
  q.normalize();
  return q;
}

Quaternion quaternionOf(const EulerAngles& e) {
  return quaternionOf(bungeMatrix(e));
}

double rotationAngle(const Quaternion& q) {
  const double v = q.vec().norm();
  // atan2 with |w| gives [0, π] whichever sign q carries, and stays accurate near 0 where acos
  // does not.
  return 2 * std::atan2(v, std::abs(q.w()));
}

double misorientationAngle(const Quaternion& a, const Quaternion& b) {
  // a⁻¹·b is the rotation taking a to b; its angle is the misorientation.
  return rotationAngle(a.conjugate() * b);
}

Matrix3 axisRotation(const Vector3& axis, double angle) {
  return Eigen::AngleAxisd(angle, axis.normalized()).toRotationMatrix();
}

}  // namespace velmor::odf

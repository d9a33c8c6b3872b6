#include "texture/directions.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace velmor::texture {
namespace {

// The determinant of the rows p, q, s, as the six-term sum.
double det(Vec3 p, Vec3 q, Vec3 s) {
  return double(p.x) * q.y * s.z + double(q.x) * s.y * p.z + double(s.x) * p.y * q.z -
         (double(p.z) * q.y * s.x + double(q.z) * s.y * p.x + double(s.z) * p.y * q.x);
}

Vec3 scaled(Vec3 p, double f) {
  return {float(p.x * f), float(p.y * f), float(p.z * f)};
}

}  // namespace

Vec3 prodx(Vec3 a, Vec3 b) {
  return {float(double(a.y) * b.z - double(a.z) * b.y),
          float(double(b.x) * a.z - double(b.z) * a.x),
          float(double(a.x) * b.y - double(a.y) * b.x)};
}

ReciprocalBasis recbas(Vec3 a, Vec3 b, Vec3 c) {
  ReciprocalBasis rec;
  rec.vcell = float(std::fabs(det(a, b, c)));
  if (rec.vcell == 0) rec.vcell = 1e-6f;
  rec.astar = scaled(prodx(b, c), 1.0 / rec.vcell);
  rec.bstar = scaled(prodx(c, a), 1.0 / rec.vcell);
  rec.cstar = scaled(prodx(a, b), 1.0 / rec.vcell);
  return rec;
}

Vec3 hklcart(const ReciprocalBasis& rec, float h, float k, float l) {
  return uvwcart(rec.astar, rec.bstar, rec.cstar, {h, k, l});
}

bool celluvw(Vec3 a, Vec3 b, Vec3 c, Vec3 p, Vec3& uvw) {
  const double d = det(a, b, c);
  if (d == 0) return false;
  uvw = {float(det(p, b, c) / d), float(det(a, p, c) / d), float(det(a, b, p) / d)};
  return true;
}

Vec3 uvwcart(Vec3 a, Vec3 b, Vec3 c, Vec3 uvw) {
  return {float(double(uvw.x) * a.x + double(uvw.y) * b.x + double(uvw.z) * c.x),
          float(double(uvw.x) * a.y + double(uvw.y) * b.y + double(uvw.z) * c.y),
          float(double(uvw.x) * a.z + double(uvw.y) * b.z + double(uvw.z) * c.z)};
}

Vec3 unitVector(Vec3 p) {
  const double length = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
  return {float(p.x / length), float(p.y / length), float(p.z / length)};
}

bool isZero(Vec3 p) {
  return p.x == 0 && p.y == 0 && p.z == 0;
}

float angleBetween(Vec3 u, Vec3 n) {
  const double dx = double(u.x) - n.x, dy = double(u.y) - n.y, dz = double(u.z) - n.z;
  const float d = float(std::sqrt(dx * dx + dy * dy + dz * dz));
  if (!(d < 2)) return pi;
  const double s = d / 2.0;
  return float(2.0 * std::atan(s / std::sqrt(1.0 - s * s)));
}

Vec3 sphpnt(double i, double j, double r, float resl) {
  const double phi = 2.0 * pi * i / resl;
  const double theta = pi * j / (resl / 2.0);
  return {float(r * std::sin(theta) * std::sin(phi)), float(-r * std::sin(theta) * std::cos(phi)),
          float(r * std::cos(theta))};
}

}  // namespace velmor::texture

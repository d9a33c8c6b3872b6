/*
 * Grid geometry worked in 64-bit arithmetic and rounded to float on return: sphpnt places cells on
 * a sphere, and angleBetween measures them against a pole.
 */
#include "texture/directions.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace velmor::texture {

Vec3 unitVector(Vec3 p) {
  const double length = std::sqrt(dot(p, p));
  return {float(p.x / length), float(p.y / length), float(p.z / length)};
}

float angleBetween(Vec3 u, Vec3 n) {
  const double dx = double(u.x) - n.x, dy = double(u.y) - n.y, dz = double(u.z) - n.z;
  const float d = float(std::sqrt(dx * dx + dy * dy + dz * dz));
  // Chords of 2 or more, or NaN, give π, so s stays below 1 and the root stays positive; d = √2
  // gives s ≈ 0.707 and an angle of π/2.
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

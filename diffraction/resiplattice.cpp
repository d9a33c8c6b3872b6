#include "diffraction/resiplattice.hpp"

#include <algorithm>
#include <cmath>

#include "common/numbers.hpp"

namespace velmor::diffraction {
namespace {

float f32(double v) {
  return static_cast<float>(v);
}

}  // namespace

Vec3f prodx(const Vec3f& a, const Vec3f& b) {
  const double ax = a[0], ay = a[1], az = a[2], bx = b[0], by = b[1], bz = b[2];
  return {f32(ay * bz - az * by), f32(bx * az - bz * ax), f32(ax * by - ay * bx)};
}

float dst(const Vec3f& p, const Vec3f& q) {
  const double dx = static_cast<double>(p[0]) - q[0], dy = static_cast<double>(p[1]) - q[1],
               dz = static_cast<double>(p[2]) - q[2];
  return f32(std::sqrt(dx * dx + dy * dy + dz * dz));
}

bool mlt(float hh, float kk, float ll) {
  const float ah = std::fabs(hh), ak = std::fabs(kk), al = std::fabs(ll);
  const float m = std::max({ah, ak, al});
  bool yyn = true;
  for (float g = m; g >= 2; g -= 1) {
    const auto whole = [g](float v) {
      const float q = f32(static_cast<double>(v) / g);
      return q == std::floor(q);
    };
    if (whole(ah) && whole(ak) && whole(al)) yyn = false;
  }
  return yyn;
}

Vec3f ReciprocalLattice::point(float h, float k, float l) const {
  Vec3f g;
  for (int i = 0; i < 3; ++i)
    g[i] = f32(static_cast<double>(h) * ast[i] + static_cast<double>(k) * bst[i] +
               static_cast<double>(l) * cst[i]);
  return g;
}

float setCellVectors(ReciprocalLattice& lat, const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  lat.a = a;
  lat.b = b;
  lat.c = c;
  const double x1 = a[0], y1 = a[1], z1 = a[2], x2 = b[0], y2 = b[1], z2 = b[2], x3 = c[0],
               y3 = c[1], z3 = c[2];
  float vol = f32(std::fabs(x1 * y2 * z3 + x2 * y3 * z1 + x3 * y1 * z2 -
                            (z1 * y2 * x3 + z2 * y3 * x1 + z3 * y1 * x2)));
  if (vol == 0) vol = 1e-06f;
  const auto scaled = [vol](Vec3f v) {
    for (float& x : v) x = f32(x / static_cast<double>(vol));
    return v;
  };
  lat.ast = scaled(prodx(b, c));
  lat.bst = scaled(prodx(c, a));
  lat.cst = scaled(prodx(a, b));
  return vol;
}

ReflectionPlace placeReflection(Vec3f g, const experiment::Experiment& rec, bool upHalf) {
  ReflectionPlace out;
  const float rho =
      f32(std::sqrt(static_cast<double>(g[0]) * g[0] + static_cast<double>(g[1]) * g[1]));
  if (g[1] == 0) g[1] = 1e-08f;
  if (g[2] == 0) g[2] = 1e-08f;
  const double p = pi;
  const float omega = f32(std::atan(static_cast<double>(g[0]) / g[1]) + (g[1] < 0 ? p : 0));
  const float chi = f32(std::atan(static_cast<double>(rho) / g[2]) + (g[2] < 0 ? p : 0));
  if (g[2] < 0.0005f) return out;
  out.upper = true;
  const float r = f32(2 * std::tan(chi / 2.0));
  out.px = f32(r * std::sin(static_cast<double>(omega)));
  out.py = f32(r * std::cos(static_cast<double>(omega)));

  out.tth = f32(p - 2.0 * chi);
  if (out.tth >= f32(p / 2)) return out;
  out.forward = true;
  const float rd = f32(std::fabs(rec.disdet * std::tan(static_cast<double>(out.tth))));
  out.sx = f32(rd * std::sin(static_cast<double>(omega)));
  out.sy = f32(rd * std::cos(static_cast<double>(omega)));
  if (rd >= rec.detrad) return out;
  out.pixx = f32(rec.xc + static_cast<double>(out.sx) * rec.picmil);
  out.pixy = f32(rec.yc + static_cast<double>(out.sy) * rec.picmil);
  if (upHalf && out.pixy <= rec.yc) return out;
  out.onDetector = true;

  const double d = 1.0 / dst(g, Vec3f{0, 0, 0});
  const double half = out.tth / 2.0, step = rec.angstp / 2.0;
  out.lamlo = f32(2 * d * std::sin(half - step));
  out.lamhi = f32(2 * d * std::sin(half + step));
  return out;
}

}  // namespace velmor::diffraction

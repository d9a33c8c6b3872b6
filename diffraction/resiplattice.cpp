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

RecVec3 ReciprocalLattice::point(float h, float k, float l) const {
  return reciprocalPoint(basis, h, k, l);
}

float setCellVectors(ReciprocalLattice& lat, Vec3 a, Vec3 b, Vec3 c) {
  lat.a = a;
  lat.b = b;
  lat.c = c;
  lat.basis = reciprocalBasis(a, b, c, VolumeScaling::quotient);
  return lat.basis.volume;
}

ReflectionPlace placeReflection(RecVec3 g, const experiment::Experiment& rec, bool upHalf) {
  ReflectionPlace out;
  const float rho = f32(std::sqrt(static_cast<double>(g.x) * g.x + static_cast<double>(g.y) * g.y));
  if (g.y == 0) g.y = 1e-08f;
  if (g.z == 0) g.z = 1e-08f;
  const double p = pi;
  const float omega = f32(std::atan(static_cast<double>(g.x) / g.y) + (g.y < 0 ? p : 0));
  const float chi = f32(std::atan(static_cast<double>(rho) / g.z) + (g.z < 0 ? p : 0));
  if (g.z < 0.0005f) return out;
  out.upper = true;
  const float r = f32(2 * std::tan(chi / 2.0));
  out.px = f32(r * std::sin(static_cast<double>(omega)));
  out.py = f32(r * std::cos(static_cast<double>(omega)));

  out.tth = f32(p - 2.0 * chi);
  if (out.tth >= f32(p / 2)) return out;
  out.forward = true;
  const float rd = f32(std::fabs(rec.detectorDistance * std::tan(static_cast<double>(out.tth))));
  out.sx = f32(rd * std::sin(static_cast<double>(omega)));
  out.sy = f32(rd * std::cos(static_cast<double>(omega)));
  if (rd >= rec.detectorRadius) return out;
  out.pixx = f32(rec.beamX + static_cast<double>(out.sx) * rec.pixelsPerMm);
  out.pixy = f32(rec.beamY + static_cast<double>(out.sy) * rec.pixelsPerMm);
  if (upHalf && out.pixy <= rec.beamY) return out;
  out.onDetector = true;

  const double d = 1.0 / length(g);
  const double half = out.tth / 2.0, step = rec.angstp / 2.0;
  out.lamlo = f32(2 * d * std::sin(half - step));
  out.lamhi = f32(2 * d * std::sin(half + step));
  return out;
}

}  // namespace velmor::diffraction

#include "common/vectors.hpp"

#include <cmath>

namespace velmor {
namespace {

// A rounding to 32 bits that the optimiser keeps. GCC 12 compiles C++ with
// -fexcess-precision=fast, and its vectoriser then feeds the 64-bit value on where the
// source rounds a cross product to 32 bits; a volatile store forbids that.
float kept32(double v) {
  const volatile float f = float(v);
  return f;
}

template <class Out, class In>
Out combine(In a, In b, In c, float u, float v, float w) {
  return {float(double(u) * a.x + double(v) * b.x + double(w) * c.x),
          float(double(u) * a.y + double(v) * b.y + double(w) * c.y),
          float(double(u) * a.z + double(v) * b.z + double(w) * c.z)};
}

RecVec3 overVolume(Vec3 p, float volume) {
  const double v = volume;
  return {float(p.x / v), float(p.y / v), float(p.z / v)};
}

RecVec3 timesInverse(Vec3 p, double inverse) {
  return {float(p.x * inverse), float(p.y * inverse), float(p.z * inverse)};
}

}  // namespace

template <class Space>
float length(Vector3<Space> v) {
  return float(std::sqrt(dot(v, v)));
}
template float length(Vec3);
template float length(FracVec3);
template float length(RecVec3);

Vec3 crossProduct(Vec3 a, Vec3 b) {
  return {kept32(double(a.y) * b.z - double(a.z) * b.y),
          kept32(double(b.x) * a.z - double(b.z) * a.x),
          kept32(double(a.x) * b.y - double(a.y) * b.x)};
}

double tripleProduct(Vec3 a, Vec3 b, Vec3 c) {
  return double(a.x) * b.y * c.z + double(b.x) * c.y * a.z + double(c.x) * a.y * b.z -
         (double(a.z) * b.y * c.x + double(b.z) * c.y * a.x + double(c.z) * a.y * b.x);
}

Vec3 cartesianFromFractional(Vec3 a, Vec3 b, Vec3 c, FracVec3 uvw) {
  return combine<Vec3>(a, b, c, uvw.x, uvw.y, uvw.z);
}

bool fractionalFromCartesian(Vec3 a, Vec3 b, Vec3 c, Vec3 p, FracVec3& uvw) {
  const double d = tripleProduct(a, b, c);
  if (d == 0) return false;
  uvw = {float(tripleProduct(p, b, c) / d), float(tripleProduct(a, p, c) / d),
         float(tripleProduct(a, b, p) / d)};
  return true;
}

ReciprocalBasis reciprocalBasis(Vec3 a, Vec3 b, Vec3 c, VolumeScaling scaling) {
  ReciprocalBasis rec;
  rec.volume = float(std::fabs(tripleProduct(a, b, c)));
  if (rec.volume == 0) rec.volume = 1e-6f;
  if (scaling == VolumeScaling::quotient) {
    rec.astar = overVolume(crossProduct(b, c), rec.volume);
    rec.bstar = overVolume(crossProduct(c, a), rec.volume);
    rec.cstar = overVolume(crossProduct(a, b), rec.volume);
    return rec;
  }
  // The pole-figure model's recorded outputs come from a build whose vectoriser took c*y
  // and c*z from the 64-bit components of a × b, skipping their rounding to 32 bits.
  const double inverse = 1.0 / rec.volume;
  rec.astar = timesInverse(crossProduct(b, c), inverse);
  rec.bstar = timesInverse(crossProduct(c, a), inverse);
  rec.cstar = {float(crossProduct(a, b).x * inverse),
               float((double(b.x) * a.z - double(b.z) * a.x) * inverse),
               float((double(a.x) * b.y - double(a.y) * b.x) * inverse)};
  return rec;
}

RecVec3 reciprocalPoint(const ReciprocalBasis& basis, float h, float k, float l) {
  return combine<RecVec3>(basis.astar, basis.bstar, basis.cstar, h, k, l);
}

}  // namespace velmor

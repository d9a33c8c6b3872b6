#include "texture/stereoprojection.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace velmor::texture {

PlanePoint stereo(Vec3& v) {
  if (v.y == 0) v.y = 1e-8f;
  if (v.z == 0) v.z = 1e-8f;
  const double rho = std::sqrt(double(v.x) * v.x + double(v.y) * v.y);
  double phi = std::atan(double(v.x) / v.y);
  if (v.y < 0) phi += pi;
  double theta = std::atan(rho / v.z);
  if (v.z < 0) theta += pi;
  const double a = 2 * std::tan(theta / 2);
  return {float(a * std::sin(phi)), float(a * std::cos(phi))};
}

void drawPoleCircle(platform::Canvas& picPole) {
  picPole.setScale(-2, 2, 2, -2);
  picPole.circle(0, 0, 2, picPole.foreColour());
}

void markDirections(const std::vector<Vec3>& directions, platform::Canvas& picPole) {
  constexpr double radius = 0.07, arm = 0.04;  // disc radius 2
  for (Vec3 v : directions) {
    if (!(v.z > 0)) continue;
    const PlanePoint p = stereo(v);
    picPole.circle(p.x, p.y, radius, fittedPoleColour);
    picPole.line(p.x - arm, p.y, p.x + arm, p.y, fittedPoleColour);
    picPole.line(p.x, p.y - arm, p.x, p.y + arm, fittedPoleColour);
  }
}

void prxstr(const ReciprocalBasis& basis, platform::Canvas& picPole) {
  constexpr float half = 0.005f;
  for (float h = -3; h <= 3; ++h)
    for (float k = -3; k <= 3; ++k)
      for (float l = -3; l <= 3; ++l) {
        Vec3 g = directionOf(reciprocalPoint(basis, h, k, l));
        const PlanePoint p = stereo(g);
        if (g.z > 0.01)
          picPole.fillBox(p.x - half, p.y + half, p.x + half, p.y - half,
                          platform::paletteColour(1));
      }
}

}  // namespace velmor::texture

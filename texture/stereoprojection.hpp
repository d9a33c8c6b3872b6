// The stereographic picture of crystal directions on PicPole: the projection of a vector
// onto the plane, the pole-figure circle (the equator of the unit sphere, radius 2) and
// the standard projection of the lattice-plane normals with indices up to 3, and the marks
// of fitted poles.
#pragma once

#include <vector>

#include "platform/canvas.hpp"
#include "texture/directions.hpp"

namespace velmor::texture {

struct PlanePoint {
  float x = 0, y = 0;
};

// Projects (x, y, z) from the south pole onto the plane; the upper hemisphere fills the
// disc of radius 2. A y or z of 0 becomes 1e-8 in v itself, which callers rely on.
PlanePoint stereo(Vec3& v);

// Scales PicPole to (−2, 2)–(2, −2) and draws the circle of radius 2 in its fore colour.
void drawPoleCircle(platform::Canvas& picPole);

// The colour of the marks of fitted poles: red, apart from every colour of the map.
inline constexpr platform::Rgb fittedPoleColour{220, 0, 0};

// Marks each direction of the upper half (z > 0) on PicPole: a small ring with a cross in
// fittedPoleColour, over what is drawn there.
void markDirections(const std::vector<Vec3>& directions, platform::Canvas& picPole);

// prxstr: a small square in palette colour 1 for every normal h·a* + k·b* + l·c*
// (h, k, l = −3..3) that points into the upper half (z > 0.01 1/Å).
void prxstr(const ReciprocalBasis& basis, platform::Canvas& picPole);

}  // namespace velmor::texture

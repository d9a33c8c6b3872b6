// The crystal's reflections as the conics they make on a tilted detector: for each 2θ the
// points where the rays of that angle, all around the beam, meet the detector, joined into
// polylines where they are in view, then drawn with a few hkl labels.
#pragma once

#include <string>
#include <vector>

#include "diffraction/reflections.hpp"
#include "geometry/detectorgeometry.hpp"
#include "platform/canvas.hpp"

namespace velmor::imageview {

// A region of the detector, workbench pixels.
struct ViewBox {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

using Polyline = std::vector<geometry::DetectorPoint>;

// The visible pieces of the conic of scattering angle twoTheta (rad). The azimuth is
// sampled every degree, then halved where a chord strays from the conic by more than
// tolerance (pixels) at its middle, as long as the chord is in view; a piece ends where
// the conic leaves the view or the detector's plane (a hyperbola's open ends).
std::vector<Polyline> ringPolylines(const geometry::PixelGeometry& geometry, double twoTheta,
                                    const ViewBox& view, double tolerance);

// A ring to draw: its label and its scattering angle.
struct RingLine {
  std::string label;
  double twoThetaDeg;  // degrees
};

struct Ring {
  std::string hkl;     // "1 1 1"; of h k l and -h -k -l, the one whose first index is positive
  double twoThetaDeg;  // degrees
  std::vector<Polyline> pieces;
};

// The retained reflections of the list (merged and weak ones left out) as ring lines,
// strongest first.
std::vector<RingLine> reflectionLines(const diffraction::ReflectionList& list);

// The rings of the retained reflections of the list (merged and weak ones left out) that
// show in view, strongest first.
std::vector<Ring> reflectionRings(const diffraction::ReflectionList& list,
                                  const geometry::DetectorGeometry& geometry, const ViewBox& view,
                                  double tolerance);

// Rings given by their scattering angles (a calibrant's lines), in the order given (the
// strongest first), each labelled with its text.
std::vector<Ring> linesRings(const std::vector<RingLine>& lines,
                             const geometry::DetectorGeometry& geometry, const ViewBox& view,
                             double tolerance);

// The rings' colour: apart from every colour map and style, and from the mask's magenta.
inline constexpr platform::Rgb ringColour{0, 255, 255};

// The rings as lines on a canvas scaled in workbench pixels, each labelled with its hkl at
// the middle of its longest piece where the label covers no other (strongest first).
void drawRings(platform::Canvas& canvas, const std::vector<Ring>& rings);

}  // namespace velmor::imageview

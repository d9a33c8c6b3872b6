// The profile plot as data a window draws: the scale of the drawing area, both curves,
// the axes, the angle ticks and labels (step 20, with finer steps of 5 and 1 when the
// angle axis is short) and the intensity labels at whole multiples of the decade below
// the top (halves added when that gives two labels or fewer). The angle axis starts at 0,
// or at the smallest angle drawn when that is negative (a ring's χ profile runs from
// −180°), so that every point lies on the plot and the intensity axis stands left of them.
#pragma once

#include <vector>

#include "platform/canvas.hpp"
#include "profile/profilearrays.hpp"

namespace velmor::profile {

struct PlotPoint {
  double x, y;
};

struct Tick {
  double at;     // angle (degrees) or intensity
  double depth;  // how far the tick reaches from the axis, in the other axis' units
};

struct PlotLayout {
  bool drawn = false;  // false until a hand-over has ended
  platform::UserScale scale;
  std::vector<PlotPoint> experimental;  // colour 4
  std::vector<PlotPoint> model;         // colour 9; empty after an arc cut or unchecked
  std::vector<Tick> angleTicks;         // from (at, 0) down to (at, -depth)
  std::vector<double> angleLabels;      // point and number at (t, -0.05·ytop)
  // Tick to (xbottom − 0.08·span, w), number at (xbottom − 0.15·span, w).
  std::vector<double> intensityLabels;
  std::vector<double> intensityHalfLabels;  // the second, finer pass, when there is one
  double xbottom = 0;  // where the angle axis starts and the intensity axis stands: 0 or less
  // The angle axis' length, xtop − xbottom, which sets the margins and tick lengths.
  double span(double xtop) const { return xtop - xbottom; }
};

// Lays out the plot and, first, rescales the model series to the experimental maximum
// (the rescale changes mody, so a repeated plot is stable). Sets ytop and xtop.
PlotLayout layoutPlot(ProfileArrays& arrays, bool showModel);

// Clears the area and draws the layout on it, framed with room for the numbers and the
// axis titles (plottexts.hpp).
void drawPlot(const PlotLayout& layout, const ProfileArrays& arrays, platform::Canvas& pic);

}  // namespace velmor::profile

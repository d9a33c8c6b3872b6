// drawipf: the inverse pole figure of the density grid, drawn three ways at once: as a
// surface seen from above the pole on Pic3d (rings of constant polar angle joined by
// lines towards the equator, each point pushed out by its density), as a stereographic
// colour map of the upper hemisphere on PicPole (ten radial strokes per azimuth step),
// and as progress on pictask. Colours run from yellow (lowest density) to blue (highest).
#pragma once

#include "platform/canvas.hpp"
#include "texture/densitygrid.hpp"

namespace velmor::texture {

// Colour of a density p with the grid's smallest density pmin and colour range c:
// w = floor((p − pmin) / c · 255) within 0..255 gives RGB(255 − w, 255 − w, w).
platform::Rgb ipfColour(float p, float pmin, float c);

// Clears all three areas and draws; an empty grid (R < 2) leaves them blank. PicPole
// keeps the scale it was given (the pole-figure circle's).
void drawipf(const DensityGrid& grid, platform::Canvas& pic3d, platform::Canvas& picPole,
             platform::Canvas& pictask);

}  // namespace velmor::texture

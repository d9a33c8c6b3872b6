// Painting a window's grid as coloured blocks of stp × stp pixels: about "# Points" blocks
// along the longer side of the shown region, so the cost stays bounded whatever the image
// size. The range imin..imax comes from the same subsample that is painted. Masked pixels
// (mask.hpp) stay out of the range and are painted in maskColour.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "experiment/experiment.hpp"
#include "imageview/imagewindow.hpp"
#include "imageview/mask.hpp"
#include "platform/canvas.hpp"

namespace velmor::imageview {

// The colour set apart for masked pixels, pure magenta.
inline constexpr platform::Rgb maskColour{255, 0, 255};

// The painting frame's two bars, each 0..1.
using PaintBars = std::function<void(double bar1, double bar2)>;

// Block size for npts blocks along the longer side of the shown region, at least 1.
// "# Points" below 1 or not a number counts as 1: one block over the region.
int paintStep(double npts, const experiment::Experiment& rec);

// Painting's settings from the "# Points" and "Color Style" field texts: stp and style.
void paintSettings(ImageWindow& window, const experiment::Experiment& rec,
                   std::string_view pointsText, std::string_view styleText);

// What a painting needs beyond the grid and its region.
struct PaintStyle {
  int stp = 1;  // block size, pixels
  ColourChoice colours;
  float imin = 0, imax = 0;
  WindowKind kind = WindowKind::Hybrid;
  const Mask* mask = nullptr;  // pixels painted in maskColour; null or empty: none
};

struct PaintRange {
  float imin = 0, imax = 0;
};

// The lowest and highest value over every stp-th pixel of the region rec shows that the
// mask (null: none) leaves in; 0..0 when it masks them all (bars: f, 0).
PaintRange sampleRange(const Image& grid, const experiment::Experiment& rec, int stp,
                       const PaintBars& bars = {}, const Mask* mask = nullptr);

// Paints the blocks of grid onto hidden, already scaled to the region and cleared
// (bars: 1, f). Pixels of value 0 keep the background; masked ones take maskColour.
void paintBlocks(const Image& grid, const experiment::Experiment& rec, const PaintStyle& paint,
                 platform::Canvas& hidden, const PaintBars& bars = {});

// The range a painting under the choice uses: sampleRange, or with automatic contrast the
// percentiles of the sampled values that get painted (not 0, not masked).
PaintRange styleRange(const Image& grid, const experiment::Experiment& rec, int stp,
                      const ColourChoice& colours, const PaintBars& bars = {},
                      const Mask* mask = nullptr);

// imin and imax of the window's colour choice (styleRange) over every stp-th pixel of the shown
// region, without the window's masked pixels (bars: f, 0).
void scanrange(ImageWindow& window, const experiment::Experiment& rec, const PaintBars& bars = {});

// Paints the grid into the hidden area and copies it onto the visible one (bars: 1, f).
// Pixels of value 0 keep the background; the window's masked pixels take maskColour.
void brush(const ImageWindow& window, const experiment::Experiment& rec, platform::Canvas& visible,
           platform::Canvas& hidden, const PaintBars& bars = {});

// Painting at the drawing area's own resolution: each of its pixels shows the mean of the
// image pixels whose centres it covers (pixel x spans x − ½ .. x + ½), or the one nearest
// its centre when it covers none (zoomed in, every pixel a block of screen pixels). The
// window's masked pixels stay out of the means; a screen pixel over masked pixels alone is
// masked, one beyond the image keeps the background. Rows of the area are visited at once,
// so that a whole detector repaints as fast as the wheel turns.
// (ScreenMeans is in imagewindow.hpp, which keeps the last ones.)
ScreenMeans screenMeans(const Image& grid, const experiment::Experiment& rec, int width, int height,
                        const Mask* mask = nullptr);
// The range a painting under the choice uses over the means: their lowest and highest, or
// with automatic contrast the percentiles of those not 0.
PaintRange screenRange(const ScreenMeans& means, const ColourChoice& colours);
// The means onto hidden, scaled to the region and cleared: a mean of 0 keeps the
// background as a block does, except on a logarithmic scale, where it takes the lowest
// colour so that a sparse frame does not look empty.
void paintScreen(const ScreenMeans& means, const PaintStyle& paint, platform::Canvas& hidden);

// Copies the painted picture onto the visible area, erasing every overlay.
void paintpict(const experiment::Experiment& rec, platform::Canvas& visible,
               const platform::Canvas& hidden);

// Draws the two vertical bars of the painting frame, filling from the bottom.
void progbars(platform::Canvas& bar1, platform::Canvas& bar2, double value1, double value2);

}  // namespace velmor::imageview

// What the Cake window shows of a cake, without Qt: the region of bins on screen, its zoom,
// the painting, the χ profile of the ring under the pointer and the reflections' lines.
// The view's coordinates are bins: x the 2θ bin (bin t spans t..t + 1), y the χ bin, so
// zoom and pan take the image windows' regions (imageview/navigation.hpp) unchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "azimuthal/cake.hpp"
#include "diffraction/reflections.hpp"
#include "imageview/colourchoice.hpp"
#include "imageview/navigation.hpp"
#include "platform/raster.hpp"
#include "profile/profilereceiver.hpp"

namespace velmor::cake {

using imageview::Region;

// Every bin of the cake.
Region wholeCake(const azimuthal::Cake& cake);

// 2θ and χ in degrees at view coordinate x or y: linear in the bins, bin t's centre at
// t + 0.5, so the edges of the cake carry half a bin beyond the outer centres.
double twoThetaAt(const azimuthal::Cake& cake, double x);
double chiAt(const azimuthal::Cake& cake, double y);
// The view x of a 2θ and the view y of a χ, in degrees (the inverses of the above).
double xOfTwoTheta(const azimuthal::Cake& cake, double twoThetaDeg);
double yOfChi(const azimuthal::Cake& cake, double chiDeg);
// The bin holding view coordinate v of an axis of `bins` bins; nothing outside.
std::optional<int> binAt(double v, int bins);

// The region shown and the one before the last zoom ("Zoom Prev").
struct CakeView {
  Region shown;
  std::optional<Region> previous;
};

// The smallest span a zoom leaves, bins.
inline constexpr float smallestSpan = 4;

// The whole cake, forgetting the previous region.
void unzoom(CakeView& view, const azimuthal::Cake& cake);
// The rectangle spanned by two corners, clipped to the cake, after saving the shown region.
void zoomTo(CakeView& view, const azimuthal::Cake& cake, float x1, float y1, float x2, float y2);
// Wheel zoom about (x, y) by notches (positive zooms in).
void wheelZoom(CakeView& view, const azimuthal::Cake& cake, float x, float y, double notches);
// Swaps shown and previous; false while there is no previous.
bool zoomPrev(CakeView& view);

// The canvas' scale for the shown region: 2θ grows to the right, χ upward.
void setViewScale(platform::Canvas& canvas, const Region& shown);

// The intensities a painting spans.
struct PaintRange {
  float lo = 0, hi = 0;
};
// Colour of the bins no pixel reaches.
inline constexpr platform::Rgb emptyBinColour{96, 96, 96};
// A signed value (a residual) on a scale symmetric about 0: blue below, white at 0, red
// above, full at ±limit and beyond.
platform::Rgb divergingColour(float value, float limit);
// The colour bar beside the cake for the range painted: the map's ramp from the bottom, or
// for a signed cake the diverging scale from −limit to +limit; and its ends' values.
void drawCakeColourBar(platform::Canvas& bar, const imageview::ColourChoice& choice,
                       bool signedValues);
// Paints the shown region of the cake over the whole canvas, each canvas pixel the colour of
// the bin under its centre (a map of the choice, linear over the lowest..highest bin shown,
// or logarithmic over their percentiles with logAuto), and returns the range it used. A
// signed cake is painted with divergingColour over ±(the larger of its range's ends in
// size), 0 white whatever the choice.
PaintRange paintCake(platform::RasterCanvas& canvas, const azimuthal::Cake& cake,
                     const Region& shown, const imageview::ColourChoice& choice,
                     bool signedValues = false);

// The column of bins at the pointer's 2θ, against χ: the intensity along the Debye ring.
// Bins no pixel reaches are left out.
struct ChiProfile {
  double twoThetaDeg = 0;  // the column's centre
  std::vector<double> chiDeg, intensity;
};
// Nothing off the cake or where no bin of the column is reached.
std::optional<ChiProfile> chiProfileAt(const azimuthal::Cake& cake, double x);
// Into the profile window as an arc profile (azimuth in radians).
void handChiProfile(const ChiProfile& profile, profile::ProfileReceiver& cut1d);
// Draws the profile across the canvas beside the cake: χ along y on the cake's scale,
// intensity growing to the right from 0 to its highest. Nothing: the canvas cleared only.
void drawChiProfile(platform::Canvas& canvas, const std::optional<ChiProfile>& profile,
                    const azimuthal::Cake& cake, const Region& shown);

// The axes of the shown region: 2θ (°) along a strip as wide as the cake's picture, under
// it, and χ (°) along a strip as high, at its left; ticks at readable steps, labels that
// keep apart.
void drawTwoThetaAxis(platform::Canvas& strip, const azimuthal::Cake& cake, const Region& shown);
void drawChiAxis(platform::Canvas& strip, const azimuthal::Cake& cake, const Region& shown);

// A reflection retained in the list, as a line at its 2θ.
struct ReflectionLine {
  double x = 0;  // view coordinate
  double twoThetaDeg = 0;
  std::string hkl;  // "111", or "1 -1 10" when an index is negative or has two digits
};
// The retained reflections with 2θ inside the shown region, ascending in 2θ, one per angle,
// labelled by the hkl with the fewest negative indices of those merged into it, then the
// highest h, k, l.
std::vector<ReflectionLine> reflectionLines(const diffraction::ReflectionList& list,
                                            const azimuthal::Cake& cake, const Region& shown);
// Vertical lines across the shown region, labelled at the top where a label finds room:
// white over the maps, black over a signed cake, whose 0 is white.
inline constexpr platform::Rgb lineColour{255, 255, 255}, signedLineColour{0, 0, 0};
void drawReflectionLines(platform::Canvas& canvas, const std::vector<ReflectionLine>& lines,
                         const Region& shown, platform::Rgb colour = lineColour);

}  // namespace velmor::cake

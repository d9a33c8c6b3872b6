// Colour styles: four colour ramps (Heat, Physical Rainbow, Dark-Bright Rainbow, Gray)
// times four intensity scales (linear, square root, fourth root, logarithm), styles 1..16;
// any other number paints like style 1. The range lo..hi maps to the ramp's bottom..top,
// and the top of the range is white in every ramp. A perceptual map chosen beside the
// style (colourchoice.hpp) replaces its ramp and scale: linear, or logarithmic over a
// range set by percentiles (automatic contrast), the range's top being the map's top.
#pragma once

#include <cstdint>
#include <string>

#include "imageview/colourchoice.hpp"
#include "imageview/imagewindow.hpp"
#include "platform/palette.hpp"

namespace velmor::imageview {

// Whether the choice takes its range from percentiles of the painted values (contrast.hpp)
// instead of their lowest and highest.
bool autoContrast(const ColourChoice& choice);
// Whether the choice paints on a logarithmic scale: a map with automatic contrast, or a
// style whose scale is the logarithm.
bool logarithmic(const ColourChoice& choice);

// The range colr maps to the bottom..top of the ramp for a painted range min..max.
struct ColourRange {
  double lo = 0, hi = 0;
};
ColourRange colourRange(float min, float max, WindowKind kind);

// The choice's ramp at position h, 0 its bottom and 1 its top (the colour bar).
platform::Rgb rampAt(double h, const ColourChoice& choice);

// The colour of intensity i in the range min..max under style stl. The Hybrid window takes
// a negative range minimum and a negative intensity as 0; the Model window keeps a negative
// minimum. A range that is empty after the scale colours like its bottom (black).
platform::Rgb colr(float min, float max, float i, std::int16_t stl, WindowKind kind);

// The colour of i under the choice: colr of its style, or else its map at i's place in the
// range (a logarithmic place starts at the range's bottom, or at a thousandth of its top
// where the bottom is not above 0). Values beyond the range take the map's nearer end.
platform::Rgb colour(float min, float max, float i, const ColourChoice& choice, WindowKind kind);

// The captions the painting frame and the Hybrid window show for a style.
struct StyleLabels {
  std::string number;  // Lnumcolrstl: the style with a leading blank
  std::string ramp;    // Lablclcd
  std::string scale;   // Lablscl
  std::string paint;   // Lablpaint (Hybrid only): "[Color Syle] = " scale ", " ramp
};

StyleLabels stylelabels(std::int16_t style, WindowKind kind);
// The same with a map chosen: its name for the ramp's, "linear" or "log, auto" for the
// scale's.
StyleLabels stylelabels(const ColourChoice& choice, WindowKind kind);

}  // namespace velmor::imageview

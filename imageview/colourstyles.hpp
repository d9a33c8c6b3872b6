// Colour styles: four colour ramps (Heat, Physical Rainbow, Dark-Bright Rainbow, Gray)
// times four intensity scales (linear, square root, fourth root, logarithm), styles 1..16;
// any other number paints like style 1. The range lo..hi maps to the ramp's bottom..top,
// and the top of the range is white in every ramp.
#pragma once

#include <cstdint>
#include <string>

#include "imageview/imagewindow.hpp"
#include "platform/palette.hpp"

namespace velmor::imageview {

// The colour of intensity i in the range min..max under style stl. The Hybrid window takes
// a negative range minimum and a negative intensity as 0; the Model window keeps a negative
// minimum. A range that is empty after the scale colours like its bottom (black).
platform::Rgb colr(float min, float max, float i, std::int16_t stl, WindowKind kind);

// The captions the painting frame and the Hybrid window show for a style.
struct StyleLabels {
  std::string number;  // Lnumcolrstl: the style with a leading blank
  std::string ramp;    // Lablclcd
  std::string scale;   // Lablscl
  std::string paint;   // Lablpaint (Hybrid only): "[Color Syle] = " scale ", " ramp
};

StyleLabels stylelabels(std::int16_t style, WindowKind kind);

}  // namespace velmor::imageview

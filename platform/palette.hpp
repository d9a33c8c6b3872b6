// Colours of the drawing platform: RGB triples and the standard 16-colour palette.
#pragma once

#include <cstdint>

namespace velmor::platform {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

// RGB from whole numbers, each clamped to 0..255.
Rgb rgb(int r, int g, int b);

// Entry 0..15 of the standard palette (black, dark blue, ... white); other indices wrap.
Rgb paletteColour(int index);

// The colour a drawing area starts with as background: the system window colour.
inline constexpr Rgb windowColour{255, 255, 255};

}  // namespace velmor::platform

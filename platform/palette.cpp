#include "platform/palette.hpp"

#include <algorithm>
#include <array>

namespace velmor::platform {

Rgb rgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  return {clamp(r), clamp(g), clamp(b)};
}

Rgb paletteColour(int index) {
  static constexpr std::array<Rgb, 16> palette{{
      {0, 0, 0},
      {0, 0, 128},
      {0, 128, 0},
      {0, 128, 128},
      {128, 0, 0},
      {128, 0, 128},
      {128, 128, 0},
      {192, 192, 192},
      {128, 128, 128},
      {0, 0, 255},
      {0, 255, 0},
      {0, 255, 255},
      {255, 0, 0},
      {255, 0, 255},
      {255, 255, 0},
      {255, 255, 255},
  }};
  return palette[static_cast<std::size_t>(((index % 16) + 16) % 16)];
}

}  // namespace velmor::platform

// Window geometry is given in twips; on this screen 15 twips make one pixel.
#pragma once

namespace velmor::platform {

inline constexpr int twipsPerPixel = 15;

constexpr int pixels(int twips) {
  return twips / twipsPerPixel;
}
constexpr int twips(int pixels) {
  return pixels * twipsPerPixel;
}

}  // namespace velmor::platform

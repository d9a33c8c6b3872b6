// A modelled detector image: 32-bit intensities over columns 1..xsize and rows 1..ysize,
// row 1 at the bottom, stored row by row from the bottom so that x runs fastest.
#pragma once

#include <cstddef>
#include <vector>

namespace velmor::diffraction {

struct DetectorImage {
  int xsize = 0, ysize = 0;
  std::vector<float> pixels;

  // A zero image; a size below 1 gives an empty one.
  static DetectorImage zeros(int xsize, int ysize) {
    DetectorImage image;
    image.xsize = xsize > 0 ? xsize : 0;
    image.ysize = ysize > 0 ? ysize : 0;
    image.pixels.assign(static_cast<std::size_t>(image.xsize) * image.ysize, 0.0f);
    return image;
  }
  // Pixel (x, y), both counted from 1.
  float& at(int x, int y) { return pixels[index(x, y)]; }
  float at(int x, int y) const { return pixels[index(x, y)]; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y - 1) * xsize + static_cast<std::size_t>(x - 1);
  }
};

}  // namespace velmor::diffraction

#include "common/image.hpp"

#include <algorithm>
#include <new>

namespace velmor {
namespace {

std::size_t pixelCount(int xsize, int ysize) {
  const auto count = static_cast<std::size_t>(xsize) * static_cast<std::size_t>(ysize);
  if (count > std::vector<float>().max_size()) throw std::bad_alloc();
  return count;
}

}  // namespace

Image::Image(int xsize, int ysize)
    : xsize_(std::max(xsize, 0)),
      ysize_(std::max(ysize, 0)),
      pixels_(pixelCount(xsize_, ysize_), 0.0f) {}

Image Image::unfilled(int xsize, int ysize) {
  Image image;
  image.xsize_ = std::max(xsize, 0);
  image.ysize_ = std::max(ysize, 0);
  image.pixels_.resize(pixelCount(image.xsize_, image.ysize_));
  return image;
}

}  // namespace velmor

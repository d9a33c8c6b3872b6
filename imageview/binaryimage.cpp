// The binary detector-image reader: two bytes per pixel, most significant first.
#include <algorithm>

#include "common/textfile.hpp"
#include "imageview/imagereaders.hpp"

namespace velmor::imageview {

BinaryImage parseBinaryImage(std::string_view bytes, int xsize, int ysize,
                             const RowProgress& progress) {
  BinaryImage image{Image(xsize, ysize), 0};
  const long columns = image.patrn.xsize();
  const long rows = image.patrn.ysize();
  // Whole pixels the file holds; a lone last byte does not make a pixel.
  const long held = static_cast<long>(bytes.size() / 2);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  long k = 0;
  for (long y = 1; y <= rows; ++y) {
    if (y % 100 == 0 && progress) progress(static_cast<int>(y), static_cast<int>(rows));
    float* row = image.patrn.row(y);
    const long present = std::min(columns, std::max(held - k, 0L));
    for (long x = 0; x < present; ++x, ++k)
      row[x] = static_cast<float>(data[2 * k] * 256 + data[2 * k + 1]);
    k += columns - present;
  }
  image.missing = std::max(columns * rows - held, 0L);
  return image;
}

BinaryImage readBinaryImage(const std::string& path, int xsize, int ysize,
                            const RowProgress& progress) {
  return parseBinaryImage(readWholeFile(path), xsize, ysize, progress);
}

}  // namespace velmor::imageview

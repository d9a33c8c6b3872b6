// Readers of the two detector-image files into a fresh grid. They change nothing outside
// their result and fail with an Error naming the file (and the line, for text), so a
// caller can swap the grid in only after a complete read.
//
// Text image: six header lines (not interpreted), then at least X·Y numbers as list
// fields separated by commas, blanks or line ends, x fastest and the bottom row first.
// Fields beyond the X·Y-th are not read; a file that ends inside the last row leaves the
// rest of that row 0; one that ends on an earlier row is "Wrong num of pixels".
//
// Binary image: no header, 2 bytes per pixel, unsigned 16-bit big-endian (first byte ·
// 256 + second), x fastest and the bottom row first; X and Y are not stored in the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/image.hpp"
#include "imageview/imagegrid.hpp"

namespace velmor::imageview {

// Called after row y of rows, for each y that is a multiple of 100.
using RowProgress = std::function<void(int y, int rows)>;

struct TextImage {
  Image patrn;
  std::vector<std::string> header;  // the six header lines as read
  int missing = 0;                  // pixels of the last row the file did not hold (left 0)
};

TextImage readTextImage(const std::string& path, int xsize, int ysize,
                        const RowProgress& progress = {});

struct BinaryImage {
  Image patrn;
  long missing = 0;  // pixels beyond the end of a short file (left 0)
};

BinaryImage readBinaryImage(const std::string& path, int xsize, int ysize,
                            const RowProgress& progress = {});

// The same readers on text or bytes already in memory; name is the file for messages.
TextImage parseTextImage(std::string_view text, const std::string& name, int xsize, int ysize,
                         const RowProgress& progress = {});
BinaryImage parseBinaryImage(std::string_view bytes, int xsize, int ysize,
                             const RowProgress& progress = {});

}  // namespace velmor::imageview

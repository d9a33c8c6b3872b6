// The binary detector image: no header, 2 bytes per pixel, unsigned 16-bit big-endian
// (first byte · 256 + second), x fastest and the bottom row first; X and Y are not stored
// in the file, the caller gives them (the detector of the experiment).
#pragma once

#include <string>
#include <string_view>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "experiment/experiment.hpp"
#include "imageview/imagerows.hpp"

namespace velmor::imageview {

// A file shorter than 2·X·Y bytes still reads: its missing pixels are 0, and warning says
// how many ("<file> is shorter than X x Y pixels: the last N pixels are 0"), empty for a
// complete file.
struct BinaryImage {
  Image image;
  long missing = 0;
  std::string warning;
};

// Reports ("Loading ", 0, y / Y, 1) before every 100th row y. Throws Error naming the file
// when it cannot be read or is larger than the 2·X·Y bytes of the detector, before reading.
BinaryImage readBinaryImage(const std::string& path, int xsize, int ysize,
                            const Progress& progress = {});
BinaryImage readBinaryImage(const std::string& path, const experiment::Instrument& instrument,
                            const Progress& progress = {});
// Reads the pixels without keeping the image: sink(y, row) after each row y; the result
// holds the missing pixels and the warning, its image is empty.
BinaryImage readBinaryImageRows(const std::string& path, int xsize, int ysize, const RowSink& sink,
                                const Progress& progress = {});
// The same reader on bytes in memory; name is the file for the warning.
BinaryImage parseBinaryImage(std::string_view bytes, const std::string& name, int xsize, int ysize,
                             const Progress& progress = {});

}  // namespace velmor::imageview

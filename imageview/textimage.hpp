// The text detector image, read and written:
//   (DAS)^2 2-D text output of image region:
//   Number of pixels in X direction =      <X>
//   Number of pixels in Y direction =      <Y>
//   X starting pixel of ROI =          1
//   Y starting pixel of ROI =          1
//   ROI pixel values follow (X-direction changing fastest, bottom left first):
// then the pixels, x fastest and the bottom row first.
//
// Reading takes the size from the caller (the detector of the experiment), not from the
// header, whose six lines are not interpreted. The pixels are list fields separated by
// commas, blanks or line ends; fields beyond the X·Y-th are not read; a file that ends
// inside the last row leaves the rest of that row 0; one that ends on an earlier row is
// "Wrong num of pixels"; a file larger than textImageLimit is refused. Failures are Errors naming
// the file (and the line).
//
// Writing puts one pixel per line as leading-blank number text, lines ended by CR LF, and
// replaces the file only once it is complete.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "experiment/experiment.hpp"
#include "imageview/imagerows.hpp"

namespace velmor::imageview {

// The largest file accepted for an X x Y detector, refused before reading: the header and,
// per pixel, a number text and its separator with room to spare (the writer's longest
// takes 18 bytes).
std::size_t textImageLimit(int xsize, int ysize);

// The size lines 2 and 3 of the header state ("Number of pixels in X direction =" and the
// same for Y), when both are there and give a whole number of at least 1; the reader does
// not go by them, but a window that loads the file asks when they differ from the
// detector's. Nothing for a file that cannot be opened or has another header.
struct StatedSize {
  int columns = 0, rows = 0;
};
std::optional<StatedSize> textImageStatedSize(const std::string& path);

// Reads the file in pieces straight into the image. Reports ("Loading ", 0, y / Y, 1)
// before every 100th row y.
Image readTextImage(const std::string& path, int xsize, int ysize, const Progress& progress = {});
// The detector's size of the instrument (detectorWidth x detectorHeight, rounded).
Image readTextImage(const std::string& path, const experiment::Instrument& instrument,
                    const Progress& progress = {});
// Reads the pixels without keeping the image: sink(y, row) after each row y.
void readTextImageRows(const std::string& path, int xsize, int ysize, const RowSink& sink,
                       const Progress& progress = {});
// The same reader on text in memory; name is the file for messages.
Image parseTextImage(std::string_view text, const std::string& name, int xsize, int ysize,
                     const Progress& progress = {});

// Writes image to path row by row through a temporary file. Reports (caption, 0, y, Y)
// before every 40th row y; rows between two reports are formatted by up to `threads`
// threads at once, with the same bytes for any number. Throws Error naming the file.
void writeTextImage(const std::string& path, const Image& image, const Progress& progress = {},
                    std::string_view caption = {}, int threads = 1);

// The same bytes handed to put in pieces, for writers that place them themselves.
void writeTextImage(const Image& image, const std::function<void(std::string_view)>& put,
                    const Progress& progress = {}, std::string_view caption = {}, int threads = 1);

// The whole file as text.
std::string textImageText(const Image& image, int threads = 1);

}  // namespace velmor::imageview

// An image file read for a window: a text image, or a binary one of the detector's size
// whose shortfall is told in a warning. Nothing is kept: the caller hands the image on.
#pragma once

#include <string>

#include "common/error.hpp"
#include "common/image.hpp"
#include "common/progress.hpp"
#include "experiment/experiment.hpp"

namespace velmor::imageview {

struct LoadedImage {
  Image image;
  std::string warning;  // the binary reader's message about missing pixels, or empty
};

// Reads path (binary or text) at the instrument's detector size, after judging the
// memory the image needs. Throws velmor::Error: a read failure, or "Not enough memory for
// ..." when the image cannot be held.
LoadedImage readImageFile(const std::string& path, bool binary,
                          const experiment::Instrument& instrument, const Progress& progress = {});

// The Error of an image of the instrument's detector that no memory could hold.
Error noImageMemory(const experiment::Instrument& instrument);

}  // namespace velmor::imageview

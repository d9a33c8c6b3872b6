// The experimental image of an image command, read as "Apply - Load   ASC" (text) or
// "Apply - Load   BIN" (--binary) reads it, with the detector size of the experiment.
#pragma once

#include <string>

#include "batch/arguments.hpp"
#include "common/error.hpp"
#include "common/image.hpp"
#include "common/progress.hpp"
#include "experiment/experiment.hpp"
#include "imageview/imagerows.hpp"

namespace velmor::batch {

struct ImageFile {
  Image image;
  std::string warning;  // a short binary file: how many pixels are 0
};

// Throws Error naming the file (and line) when it cannot be read, and Error "Not enough
// memory for an image of X x Y pixels" for a detector beyond the memory.
ImageFile readImageFile(const std::string& path, const Arguments& args,
                        const experiment::Instrument& instrument, const Progress& progress = {});

// "Not enough memory for an image of X x Y pixels", for a detector beyond the memory.
Error memoryError(const experiment::Instrument& instrument);

// The same file a row at a time, without keeping the image; returns the warning.
std::string readImageRows(const std::string& path, const Arguments& args,
                          const experiment::Instrument& instrument, const imageview::RowSink& sink,
                          const Progress& progress = {});

}  // namespace velmor::batch

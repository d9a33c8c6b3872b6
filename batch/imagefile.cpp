#include "batch/imagefile.hpp"

#include <new>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "imageview/binaryimage.hpp"
#include "imageview/imagegrid.hpp"
#include "imageview/textimage.hpp"

namespace velmor::batch {

Error memoryError(const experiment::Instrument& instrument) {
  return Error("Not enough memory for an image of " + generalText(instrument.detectorWidth) +
               " x " + generalText(instrument.detectorHeight) + " pixels");
}

ImageFile readImageFile(const std::string& path, const Arguments& args,
                        const experiment::Instrument& instrument, const Progress& progress) {
  try {
    if (args.has("--binary")) {
      imageview::BinaryImage read = imageview::readBinaryImage(path, instrument, progress);
      return {std::move(read.image), std::move(read.warning)};
    }
    return {imageview::readTextImage(path, instrument, progress), {}};
  } catch (const std::bad_alloc&) {
    throw memoryError(instrument);
  }
}

std::string readImageRows(const std::string& path, const Arguments& args,
                          const experiment::Instrument& instrument, const imageview::RowSink& sink,
                          const Progress& progress) {
  const int columns = imageview::detectorColumns(instrument);
  const int rows = imageview::detectorRows(instrument);
  try {
    if (args.has("--binary"))
      return imageview::readBinaryImageRows(path, columns, rows, sink, progress).warning;
    imageview::readTextImageRows(path, columns, rows, sink, progress);
    return {};
  } catch (const std::bad_alloc&) {
    throw memoryError(instrument);
  }
}

}  // namespace velmor::batch

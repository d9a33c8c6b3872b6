#include "imageview/imagefile.hpp"

#include <new>
#include <utility>

#include "common/error.hpp"
#include "common/memory.hpp"
#include "imageview/binaryimage.hpp"
#include "imageview/imagegrid.hpp"
#include "imageview/textimage.hpp"

namespace velmor::imageview {

Error noImageMemory(const experiment::Instrument& instrument) {
  return Error("Not enough memory for " + experiment::detectorImageText(instrument));
}

LoadedImage readImageFile(const std::string& path, bool binary,
                          const experiment::Instrument& instrument, const Progress& progress) {
  const int columns = detectorColumns(instrument), rows = detectorRows(instrument);
  experiment::checkImageMemory(
      instrument,
      detectorPixels(instrument.detectorWidth, instrument.detectorHeight) * sizeof(float));
  try {
    if (!binary) return {readTextImage(path, columns, rows, progress), {}};
    BinaryImage image = readBinaryImage(path, columns, rows, progress);
    return {std::move(image.image), std::move(image.warning)};
  } catch (const std::bad_alloc&) {
    throw noImageMemory(instrument);
  }
}

}  // namespace velmor::imageview

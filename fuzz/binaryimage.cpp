// The binary image reader on arbitrary bytes, from a file (its size limit included): the
// first byte chooses the detector (1 to 16 pixels each way), the rest is the file.
#include "imageview/binaryimage.hpp"
#include "common/error.hpp"
#include "fuzz/scratchfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int xsize = 1 + (data[0] & 15), ysize = 1 + (data[0] >> 4);
  try {
    velmor::imageview::readBinaryImage(velmor::fuzz::scratchFile(data + 1, size - 1), xsize, ysize);
  } catch (const velmor::Error&) {
  }
  return 0;
}

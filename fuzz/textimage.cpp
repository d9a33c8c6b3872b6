// The text image reader on arbitrary bytes, through its in-memory entry: the first byte
// chooses the detector (1 to 16 pixels each way), the rest is the file.
#include "imageview/textimage.hpp"
#include "common/error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int xsize = 1 + (data[0] & 15), ysize = 1 + (data[0] >> 4);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    velmor::imageview::parseTextImage(text, "fuzz.asc", xsize, ysize);
  } catch (const velmor::Error&) {
  }
  return 0;
}

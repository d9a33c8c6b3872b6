// The atomic radii table reader on arbitrary bytes.
#include "crystal/radii.hpp"
#include "common/error.hpp"
#include "fuzz/scratchfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velmor::crystal::readRadii(velmor::fuzz::scratchFile(data, size));
  } catch (const velmor::Error&) {
  }
  return 0;
}

// The spot file reader (intspos.dat) on arbitrary bytes.
#include "common/error.hpp"
#include "diffraction/spotimage.hpp"
#include "fuzz/scratchfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velmor::diffraction::readSpotFile(velmor::fuzz::scratchFile(data, size));
  } catch (const velmor::Error&) {
  }
  return 0;
}

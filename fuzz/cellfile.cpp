// The cell file reader on arbitrary bytes; an Error is the expected refusal.
#include "crystal/cellfile.hpp"
#include "common/error.hpp"
#include "fuzz/scratchfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velmor::crystal::readCellFile(velmor::fuzz::scratchFile(data, size));
  } catch (const velmor::Error&) {
  }
  return 0;
}

// The scattering-factor table reader (f_d_atm.dat) on arbitrary bytes, for two symbols.
#include "common/error.hpp"
#include "diffraction/atomdata.hpp"
#include "fuzz/scratchfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velmor::diffraction::readScatteringCoefficients(velmor::fuzz::scratchFile(data, size),
                                                    {"Pt", "O"});
  } catch (const velmor::Error&) {
  }
  return 0;
}

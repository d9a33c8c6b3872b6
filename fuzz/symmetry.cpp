// The symmetry file reader on arbitrary bytes, for the group the seeds hold (225), and the
// expansion of one atom by whatever generators it read.
#include "crystal/symmetry.hpp"
#include "common/error.hpp"
#include "fuzz/scratchfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor::crystal;
  try {
    const Generators generators = readGenerators(velmor::fuzz::scratchFile(data, size), 225);
    Crystal crystal;
    crystal.addAtom({78, "Pt", 0.25f, 0.5f, 0.125f});
    expandCell(crystal, generators, RadiiTable{});
  } catch (const velmor::Error&) {
  }
  return 0;
}

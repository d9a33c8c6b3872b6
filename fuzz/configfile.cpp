// The configuration file reader and Apply Config on arbitrary bytes; on a refusal the
// texts and the record must stay as they were.
#include <cstdlib>

#include "common/error.hpp"
#include "experiment/configfile.hpp"
#include "fuzz/scratchfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmor::experiment::StartupState s = velmor::experiment::startUp("data");
  const velmor::experiment::ConfigTexts before = s.config;
  try {
    velmor::experiment::cnfgload(velmor::fuzz::scratchFile(data, size), s.config, s.rec);
  } catch (const velmor::Error&) {
    if (s.config.txtlambd != before.txtlambd || s.config.xmaxtxt != before.xmaxtxt) std::abort();
  }
  return 0;
}

#include "batch/session.hpp"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/error.hpp"
#include "common/memory.hpp"
#include "common/numbers.hpp"
#include "experiment/configfile.hpp"

namespace velmor::batch {

experiment::StartupState settings(const Arguments& args, const std::string& defaultDataFolder) {
  const std::string dataFolder = args.text("--data", defaultDataFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(dataFolder, ec))
    throw Error("The data folder does not exist", dataFolder);
  experiment::StartupState start = experiment::startUp(dataFolder);
  if (args.has("--config")) {
    const std::string config = args.text("--config");
    try {
      experiment::cnfgload(config, start.config, start.rec);
    } catch (const Error& e) {
      // Only the check of the first label reports without the file ("wrong format").
      if (!e.file().empty()) throw;
      throw Error(e.message(), config, 1);
    }
  }
  if (args.has("--lambda")) {
    const double lambda = strictNumber(args.text("--lambda"), "--lambda");
    if (!(lambda > 0) || !std::isfinite(static_cast<float>(lambda)))
      throw UsageError("--lambda needs a wavelength above 0 and within the 32-bit range");
    start.config.txtlambd = args.text("--lambda");
    experiment::applyConfig(start.config, start.rec);
  }
  if (args.has("--upper-half")) {
    const std::string half = args.text("--upper-half");
    if (half != "on" && half != "off") throw UsageError("--upper-half takes on or off");
    start.shared.upHalf = half == "on";
  }
  return start;
}

Session::Session(const Arguments& args, const std::string& defaultDataFolder)
    : dataFolder(args.text("--data", defaultDataFolder)),
      start(settings(args, defaultDataFolder)) {}

void checkMemory(const Arguments& args, std::uint64_t bytes,
                 const experiment::Instrument& instrument) {
  try {
    experiment::checkImageMemory(instrument, bytes);
  } catch (const Error& e) {
    throw Error(e.message(), args.text("--config"));
  }
}

std::string bundledDataFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "data";
  const std::filesystem::path dir = exe.parent_path();
  for (const std::filesystem::path& candidate : {dir / "data", dir.parent_path() / "data"})
    if (std::filesystem::is_directory(candidate, ec)) return candidate.string();
  return (dir.parent_path() / "data").string();
}

}  // namespace velmor::batch

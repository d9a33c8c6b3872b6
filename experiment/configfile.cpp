#include "experiment/configfile.hpp"

#include "common/error.hpp"
#include "common/filenumber.hpp"
#include "common/numbers.hpp"
#include "common/textfile.hpp"

namespace velmor::experiment {
namespace {

struct ConfigLine {
  const char* label;
  std::string ConfigTexts::*field;
};

// The file's order of values, and the field each value is loaded into.
constexpr ConfigLine configLines[] = {
    {"Dist Sampl-Detector", &ConfigTexts::txtdistdet},
    {"Detector Diameter", &ConfigTexts::txtdetdiam},
    {"Xmax", &ConfigTexts::xmaxtxt},
    {"Ymax", &ConfigTexts::ymaxtxt},
    {"Lambda", &ConfigTexts::txtlambd},
    {"X Direct Beam", &ConfigTexts::txtxc},
    {"Y Direct Beam", &ConfigTexts::txtyc},
};

}  // namespace

void cnfgsave(const std::string& filnam, const Experiment& rec) {
  const float values[] = {rec.detectorDistance,
                          static_cast<float>(2.0 * rec.detectorRadius),
                          rec.detectorWidth,
                          rec.detectorHeight,
                          rec.wavelength,
                          rec.beamX,
                          rec.beamY};
  TextWriter out;
  for (std::size_t i = 0; i < std::size(configLines); ++i) {
    out.line(configLines[i].label);
    out.line(leadingBlankText(values[i]));
  }
  out.save(filnam);
}

void cnfgload(const std::string& filnam, ConfigTexts& texts, Experiment& rec) {
  TextReader in = TextReader::open(filnam, smallFileLimit);
  ConfigTexts loaded = texts;
  bool firstLine = true;
  for (const ConfigLine& entry : configLines) {
    const int at = in.lineNumber();
    std::optional<std::string> label = in.readLine();
    if (firstLine && label != entry.label) throw Error("wrong format");
    firstLine = false;
    if (!label)
      throw Error("The file ends before the label \"" + std::string(entry.label) + "\".", filnam,
                  at);
    if (*label != entry.label)
      throw Error("This line should read \"" + std::string(entry.label) + "\".", filnam, at);
    const int valueLine = in.lineNumber();
    loaded.*entry.field = in.field("the value of \"" + std::string(entry.label) + "\".");
    fileNumber(loaded.*entry.field, filnam, valueLine);
  }
  Experiment applied = rec;
  try {
    applyConfig(loaded, applied);
  } catch (const Error& e) {
    throw Error(e.message(), filnam);
  }
  texts = loaded;
  rec = applied;
}

}  // namespace velmor::experiment

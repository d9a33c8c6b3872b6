// What a crystal computation of the batch command needs, wired as the workbench wires it:
// the cell read and committed as the Cell window's Ok does it, the crystal state of the
// reciprocal-lattice side built from it, and the pole-figure model given its basis, with
// the scan box, broadening and crystallite size of the command line.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/session.hpp"
#include "crystal/crystal.hpp"
#include "diffraction/redresip.hpp"
#include "platform/dialogs.hpp"
#include "platform/picker.hpp"
#include "platform/raster.hpp"
#include "texture/polefigure.hpp"

namespace velmor::batch {

// The largest |index| --box takes (the help states it): the work and memory of a run grow
// with the box's volume.
inline constexpr int maxBoxIndex = 100;

// What the outputs name as the crystal when no cell file is given.
inline constexpr const char* startUpCrystal = "the start-up crystal";

// What the batch says where the windows would ask for the data folder.
std::string pickerMessage(const std::string& caption);

// What the pole-figure model still shows through a screen: OK-only messages are kept, one
// line each, for the command to report; questions are answered No (Cancel), the input box
// gives nothing, and a request for the picker is kept as a message.
class PoleFigureMessages : public platform::Dialogs, public platform::PickerRequest {
 public:
  platform::Answer message(std::string_view text, platform::Buttons buttons) override;
  std::optional<std::string> input(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  void beep() override {}
  void showPicker(const std::string& caption) override;

  std::vector<std::string> messages;
  // The last message, or fallback when there was none.
  std::string last(const std::string& fallback) const;
};

class Workbench {
  // The pole-figure model holds these from construction. Its strip has no fonts: text is
  // not drawn and has no extent.
  struct Strip : platform::RasterCanvas {
    using RasterCanvas::RasterCanvas;
    void text(std::string_view) override {}
    double textWidth(std::string_view) const override { return 0; }
    double textHeight(std::string_view) const override { return 0; }
  };
  PoleFigureMessages poleMessages_;
  Strip pictask_{300, 17};

 public:
  // Throws UsageError for a malformed --box, --size or --broadening.
  Workbench(Session& session, const Arguments& args);

  // Reads the cell file and hands the crystal over; throws Error naming the file (and
  // line) when it cannot be read or committed, or the data files the hand-over reads.
  // Without a path it commits the Cell window's start-up crystal (platinum) as Ok does.
  void loadCell(const std::string& path);
  const crystal::Crystal& crystal() const { return crystal_; }
  // The cell file, or startUpCrystal.
  std::string crystalName() const { return cellFile_.empty() ? startUpCrystal : cellFile_; }

  // What the pole-figure model showed, for the command's refusals and warnings.
  const PoleFigureMessages& poleMessages() const { return poleMessages_; }
  // Prints the messages the pole-figure model showed during a successful run as warnings.
  void printWarnings(std::ostream& err) const;

  diffraction::Redresip w;
  texture::PoleFigure polefigr;

 private:
  Session& session_;
  crystal::Crystal crystal_;
  std::string cellFile_;
};

}  // namespace velmor::batch

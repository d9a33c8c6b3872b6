// The windows' cores a crystal computation needs, wired as the workbench wires them: the
// Cell window's loading and hand-off into the reciprocal-lattice state and the pole-figure
// model, with the scan box, broadening and crystallite size of the command line.
#pragma once

#include <string>

#include "batch/outputs.hpp"
#include "batch/session.hpp"
#include "crystal/uncell.hpp"
#include "diffraction/cellhandoff.hpp"
#include "diffraction/redresip.hpp"
#include "texture/polefigure.hpp"

namespace velmor::batch {

// The commands read the profiles from the cores' state, not from the hand-over.
using profile::IgnoredProfile;

// What the outputs name as the crystal when no cell file is given.
inline constexpr const char* startUpCrystal = "the start-up crystal";

class Workbench {
  // Drawing areas first: the pole-figure model holds its strip from construction.
  BatchCanvas picprogr_{100, 10};
  BatchCanvas pictask_{300, 17};

 public:
  // Throws UsageError for a malformed --box, --size or --broadening.
  Workbench(Session& session, const Arguments& args);

  // Loads the cell file and hands the crystal over; throws Error naming the file (and
  // line) when it cannot be read or committed, or the data files the hand-over reads.
  // Without a path it commits the Cell window's start-up crystal (platinum) as Ok does.
  // From then on the cores' data folder (symdir) is the work folder.
  void loadCell(const std::string& path);
  // The text of a file the cores wrote into the work folder; Error with the last message
  // shown (or `missing`) when they wrote none.
  std::string written(const std::string& name, const std::string& missing) const;
  // The links of the diffraction calculations, with `symdir` as their data folder.
  diffraction::RedresipLinks links();
  const crystal::Crystal& crystal() const { return uncell_.committed; }
  // The cell file, or startUpCrystal.
  std::string crystalName() const { return cellFile_.empty() ? startUpCrystal : cellFile_; }

  diffraction::Redresip w;
  texture::PoleFigure polefigr;

 private:
  struct NoView : crystal::OrientationReceiver {
    void calcresip(float, float, float, float, float, float, float, float, float) override {}
  };
  struct ModelPath : imageview::ModelReceiver {
    void loadModel(const std::string&) override {}
    void showModel(const Image&, const std::string&) override {}
  };

  Session& session_;
  WorkFolder work_;
  diffraction::CellHandoff handoff_;
  NoView view_;
  crystal::Uncell uncell_;
  IgnoredProfile cut1d_;
  ModelPath model_;
  std::string cellFile_;
};

}  // namespace velmor::batch

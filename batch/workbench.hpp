// The windows' cores a crystal computation needs, wired as the workbench wires them: the
// Cell window's loading and hand-off into the reciprocal-lattice state and the pole-figure
// model, with the scan box, broadening and crystallite size of the command line.
#pragma once

#include <cstdint>
#include <string>

#include "batch/session.hpp"
#include "crystal/uncell.hpp"
#include "diffraction/cellhandoff.hpp"
#include "diffraction/redresip.hpp"
#include "texture/polefigure.hpp"

namespace velmor::batch {

// The largest |index| --box takes (the help states it): the work and memory of a run grow
// with the box's volume.
inline constexpr int maxBoxIndex = 100;

// What the outputs name as the crystal when no cell file is given.
inline constexpr const char* startUpCrystal = "the start-up crystal";

class Workbench {
 public:
  // Throws UsageError for a malformed --box, --size or --broadening.
  Workbench(Session& session, const Arguments& args);

  // Loads the cell file and hands the crystal over; throws Error naming the file (and
  // line) when it cannot be read or committed, or the data files the hand-over reads.
  // Without a path it commits the Cell window's start-up crystal (platinum) as Ok does.
  void loadCell(const std::string& path);
  const crystal::Crystal& crystal() const { return uncell_.committed; }
  // The cell file, or startUpCrystal.
  std::string crystalName() const { return cellFile_.empty() ? startUpCrystal : cellFile_; }

  diffraction::Redresip w;
  texture::PoleFigure polefigr;

 private:
  struct NoView : crystal::OrientationReceiver {
    void calcresip(float, float, float, float, float, float, float, float, float) override {}
  };
  // The pole figure's end of the hand-over: the crystal and the operators of its system
  // from the data folder, a refusal shown as a message.
  struct PoleIntake : crystal::CellVectorReceiver {
    Session& session;
    texture::PoleFigure& model;
    PoleIntake(Session& s, texture::PoleFigure& m) : session(s), model(m) {}
    void datain(float xa, float ya, float za, float xb, float yb, float zb, float xc, float yc,
                float zc, std::int32_t inspgr) override;
  };

  Session& session_;
  diffraction::CellHandoff handoff_;
  NoView view_;
  PoleIntake poleIntake_;
  crystal::Uncell uncell_;
  std::string cellFile_;
};

}  // namespace velmor::batch

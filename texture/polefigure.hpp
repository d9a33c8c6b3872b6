// The pole-figure model of the window polefigr ("PF & IPF"): the crystal taken in from the
// Cell window, the operators of its crystal system, the density grid built from preferred
// poles, and the profiles of reflections handed to the textured model. The window's text
// fields are plain strings here; the window itself reads and shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crystal/handoff.hpp"
#include "crystal/symmetry.hpp"
#include "experiment/experiment.hpp"
#include "platform/canvas.hpp"
#include "platform/dialogs.hpp"
#include "platform/picker.hpp"
#include "texture/densitygrid.hpp"
#include "texture/densityreceiver.hpp"
#include "texture/directions.hpp"

namespace velmor::texture {

// The profile of the plane (h k l) of the crystal with reciprocal basis `basis`: the grid
// normalised again, then its profile in grid.pfprof (polprof). The indices count as their
// fields show them (7 significant digits), as every profile has taken them. Throws
// velmor::Error, with the grid unchanged, when the indices give no plane.
void reflectionProfile(DensityGrid& grid, const ReciprocalBasis& basis, float h, float k, float l);

// Text fields of the window with their initial texts.
struct PoleFigureFields {
  std::string txtsymtr = "Text1";                  // "Cryst Syst"
  std::string txtresl = "280";                     // "Resolution": R of the next reset
  std::string txth = "1", txtk = "1", txtl = "1";  // indices of a preferred pole
  std::string txtw = "3";         // peak width (half width at half height), degrees
  std::string txtrcero = "1";     // peak height
  std::string txtfigrot = "0.0";  // "Rotation" of the figure, degrees
  std::string txthpl = "1", txtkpl = "1", txtlpl = "1";  // indices of the selected reflection
};

class PoleFigure : public crystal::CellVectorReceiver {
 public:
  // The window's load: no crystal, an empty grid at the initial resolution.
  PoleFigure(const experiment::Experiment& rec, platform::Dialogs& dialogs,
             platform::PickerRequest& picker, platform::Canvas& pictask);

  // Takes in a crystal (Å, unrotated) and reads the operators of its crystal system. A
  // missing symmetry file keeps the operators in use; a malformed one or a group outside
  // 1..230 is reported and leaves everything as it was.
  void datain(float xa, float ya, float za, float xb, float yb, float zb, float xc, float yc,
              float zc, std::int32_t inspgr) override;
  // The same, telling whether the crystal was taken in (false when refused).
  bool takein(float xa, float ya, float za, float xb, float yb, float zb, float xc, float yc,
              float zc, std::int32_t inspgr);

  // "Restart IPF": an empty grid at the resolution of txtresl. False when refused.
  bool resetpol();
  // "Pref Pole": adds the Gaussians of the preferred pole (txth, txtk, txtl) and its
  // equivalents. False, with a message and the grid unchanged, when refused.
  bool addpole();
  // "Selected PF": the profile of (txthpl, txtkpl, txtlpl). False, with a message and the
  // grid unchanged, when refused.
  bool polprof();

  // The reflection list of the textured model, then every profile handed to `to`; the
  // fields txthpl, txtkpl, txtlpl show each reflection as its profile is computed.
  void numhkl(float numr);
  void polhkl(float mih, float mik, float mil, float inum);
  // Throws velmor::Error, with nothing handed over for the failing reflection, when one
  // of the reflections has no profile (indices 0 0 0).
  void calcpol(PoleDensityReceiver& to);
  // Called by calcpol for each reflection once txthpl, txtkpl, txtlpl name it, and again
  // once its profile is in the grid, so that a window can show both as it goes.
  std::function<void()> onReflection, onProfile;

  PoleFigureFields fields;

  // Crystal.
  Vec3 pfa, pfb, pfc;
  std::int32_t sgnum = 0;   // representative group of the crystal system
  ReciprocalBasis basis;    // volume, astar, bstar, cstar
  crystal::Generators ops;  // the operators: nsymop, symrot, symtra
  std::int16_t cellin = 0;

  // Density grid (resl, nbin, ipfgrid, pfprof) and the state of the last profile.
  DensityGrid grid;
  std::int16_t pfdone = 0;

  // Equivalents of the last preferred pole, cell coordinates (eqx, eqy, eqz); npole = size.
  std::vector<FracVec3> eq;

  // Reflections handed over by the textured model.
  float pfnum = 0;
  std::vector<float> pfh, pfk, pfl;

 private:
  Vec3 planeNormal(const std::string& h, const std::string& k, const std::string& l) const;
  void computeProfile();
  bool refuse(const std::string& message);
  bool takeNewGrid();

  const experiment::Experiment& rec_;
  platform::Dialogs& dialogs_;
  platform::PickerRequest& picker_;
  platform::Canvas& pictask_;
};

}  // namespace velmor::texture

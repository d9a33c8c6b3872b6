// What the buttons of "PF & IPF" do: read the window's fields, run the pole-figure
// model's operations, show a refusal as a message and the work on the window's strip.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crystal/handoff.hpp"
#include "experiment/experiment.hpp"
#include "platform/canvas.hpp"
#include "platform/dialogs.hpp"
#include "platform/picker.hpp"
#include "texture/densityreceiver.hpp"
#include "texture/polefigure.hpp"

namespace velmor::texture {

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

// The strip as the window's loops draw it: scaled when a stage starts (a new range or
// colour), filled up to each step.
Progress stripProgress(platform::Canvas& strip);

class PoleFigureControls : public crystal::CellVectorReceiver {
 public:
  PoleFigureControls(const experiment::Experiment& rec, platform::Dialogs& dialogs,
                     platform::PickerRequest& picker, platform::Canvas& pictask)
      : rec_(rec), dialogs_(dialogs), picker_(picker), pictask_(pictask) {}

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
  // "Pref Pole": the preferred pole (txth, txtk, txtl, txtw, txtrcero). False, with a
  // message and the grid unchanged, when refused.
  bool addpole();
  // A fitted pole set put in place: "Restart IPF" at the resolution of txtresl, "Pref Pole"
  // for each pole, and "Rotation" set to rotation. False, with a message and grid, poles and
  // fields unchanged, when refused.
  bool setPoles(const std::vector<PreferredPole>& poles, const std::string& rotation);
  // The figure's poles in the window's list: each pole of the figure ("1 1 1, 3°, 1"), then
  // those the last "Pref Pole" left out because it started the figure anew after a profile
  // ("left out: 1 1 1, 3°, 1"), which "Add Back" returns.
  std::vector<std::string> poleList() const;
  const std::vector<PreferredPole>& leftOut() const { return leftOut_; }
  // "Remove Pole": the figure built again without its pole `index`; "Add Back": with the
  // poles left out before its own. False, with a message and everything unchanged, when
  // refused.
  bool removePole(std::size_t index);
  bool addBack();
  // "Selected PF": the profile of (txthpl, txtkpl, txtlpl). False, with a message and the
  // grid unchanged, when refused.
  bool polprof();
  // Every profile of the reflections handed over, the fields txthpl, txtkpl, txtlpl
  // showing each reflection as its profile is computed; throws what the model throws.
  void calcpol(PoleDensityReceiver& to);
  // Shows the reflection's indices in txthpl, txtkpl, txtlpl.
  void showReflection(float h, float k, float l);

  // Called once the fields or the grid changed during calcpol, so that a window can show
  // both as it goes.
  std::function<void()> onReflection, onProfile;

  PoleFigureFields fields;
  PoleFigure model;

 private:
  bool refuse(const std::string& message);
  // setPoles keeping the rotation, the left-out poles going.
  bool rebuild(const std::vector<PreferredPole>& poles);

  std::vector<PreferredPole> leftOut_;

  const experiment::Experiment& rec_;
  platform::Dialogs& dialogs_;
  platform::PickerRequest& picker_;
  platform::Canvas& pictask_;
};

}  // namespace velmor::texture

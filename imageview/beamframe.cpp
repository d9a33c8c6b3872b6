#include "imageview/beamframe.hpp"

#include "common/numbers.hpp"

namespace velmor::imageview {
namespace {

void endMode(BeamFrame& frame) {
  frame.clkmode.clear();
  frame.labeldoing.clear();
}

}  // namespace

void clickManual(BeamFrame& frame) {
  frame.clkmode = "p1";
  frame.labeldoing = "Clic Beam_centr";
}

void debyeRingPoint(BeamFrame& frame) {
  frame.clkmode = "pm";
  frame.labeldoing = "Clic D_Ring #" + leadingBlankText(static_cast<float>(frame.points.nring + 1));
}

bool beamcentr(BeamFrame& frame, experiment::Experiment& rec, float xmouse, float ymouse,
               platform::Dialogs& dialogs) {
  bool changed = false;
  if (frame.clkmode == "p1") {
    frame.shown = false;
    rec.beamX = xmouse;
    rec.beamY = ymouse;
    changed = true;
  } else if (frame.clkmode == "pm") {
    changed = addRingPoint(frame.points, xmouse, ymouse, dialogs);
  } else {
    return false;
  }
  endMode(frame);
  return changed;
}

bool calcBeamCenter(BeamFrame& frame, experiment::Experiment& rec, platform::Dialogs& dialogs) {
  frame.shown = false;
  const bool found = calcBeamCentre(frame.points, rec, dialogs);
  endMode(frame);
  return found;
}

}  // namespace velmor::imageview

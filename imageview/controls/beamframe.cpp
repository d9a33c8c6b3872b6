#include "imageview/controls/beamframe.hpp"

#include <optional>

#include "common/numbers.hpp"

namespace velmor::imageview {
namespace {

void endMode(BeamFrame& frame) {
  frame.clkmode.clear();
  frame.labeldoing.clear();
}

}  // namespace

bool addRingPoint(RingPoints& points, float x, float y, platform::Dialogs& dialogs) {
  if (points.add(x, y)) return true;
  dialogs.beep();
  return false;
}

void clickManual(BeamFrame& frame) {
  frame.clkmode = "p1";
  frame.labeldoing = "Clic Beam_centr";
}

void debyeRingPoint(BeamFrame& frame) {
  frame.clkmode = "pm";
  frame.labeldoing = "Clic D_Ring #" + leadingBlankText(static_cast<float>(frame.points.nring + 1));
}

bool beamcentr(BeamFrame& frame, workbench::Workbench& bench, float xmouse, float ymouse,
               platform::Dialogs& dialogs) {
  bool changed = false;
  if (frame.clkmode == "p1") {
    frame.shown = false;
    bench.setBeamCentre(xmouse, ymouse);
    changed = true;
  } else if (frame.clkmode == "pm") {
    changed = addRingPoint(frame.points, xmouse, ymouse, dialogs);
  } else {
    return false;
  }
  endMode(frame);
  return changed;
}

bool calcBeamCenter(BeamFrame& frame, workbench::Workbench& bench, platform::Dialogs& dialogs) {
  frame.shown = false;
  const std::optional<Centre> found = findBeamCentre(frame.points, bench.instrument());
  if (found) {
    bench.setBeamCentre(found->x, found->y);
    forgetRingPoints(frame.points);
  } else {
    dialogs.beep();
  }
  endMode(frame);
  return found.has_value();
}

}  // namespace velmor::imageview

// The Hybrid window's "Beam Center" frame: what the next click on the image does
// (take the pointer as the centre, or store a ring point) and the ring points collected
// for the search.
#pragma once

#include <string>

#include "imageview/beamcentre.hpp"

namespace velmor::imageview {

struct BeamFrame {
  bool shown = false;      // Frbeam is shown: clicks go to beamcentr, cuts do not follow
  std::string clkmode;     // "p1": the click is the centre; "pm": a ring point; "": nothing
  std::string labeldoing;  // Labeldoing's caption
  RingPoints points;
};

// "Click Manual" and "Debye Ring Point".
void clickManual(BeamFrame& frame);
void debyeRingPoint(BeamFrame& frame);

// A click on the image while the frame is shown, at the last pointer position. Each mode
// serves one click. True when the centre or the stored points changed.
bool beamcentr(BeamFrame& frame, experiment::Experiment& rec, float xmouse, float ymouse,
               platform::Dialogs& dialogs);

// "Calc Beam Center": hides the frame and searches (calcBeamCentre); the mode ends.
bool calcBeamCenter(BeamFrame& frame, experiment::Experiment& rec, platform::Dialogs& dialogs);

}  // namespace velmor::imageview

// The experiment: the instrument every computation needs (detector size and scale,
// distance, beam centre, wavelength) and the record the windows share, which adds the
// view state (the data folder, the picker's last image, the image region both image views
// show, the cell's rotation step). The workbench model owns it; numbers are
// 32-bit, pixels count from 1 with y growing upward.
#pragma once

#include <cstdint>
#include <string>

namespace velmor::experiment {

// The instrument geometry every computation needs: detector, distance, beam, wavelength.
struct Instrument {
  float detectorWidth = 2300;   // pixel columns ("Xmax", old xexpmax)
  float detectorHeight = 2300;  // pixel rows ("Ymax", old yexpmax)
  float beamX = 1146.5f;        // column of the direct-beam centre, pixels (old xc)
  float beamY = 1144.9f;        // row of the direct-beam centre, pixels (old yc)
  float detectorRadius = 0;     // mm (old detrad)
  float detectorDistance = 0;   // sample to detector, mm (old disdet)
  float wavelength = 0;         // X-ray wavelength, Å ("Lambda", old lamb)
  float pixelsPerMm = 0;        // detectorWidth / (2 detectorRadius) (old picmil)
};

// The windows' view state, apart from the instrument: nothing a computation needs.
struct ViewState {
  std::string filecad;  // experimental image last chosen in the file picker
  std::string symdir;   // the data folder
  float angstp = 0;     // rotation step of the cell, radians (the Cell window sets it)
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // region shown in both image views, pixels
  float x1pr = 0, y1pr = 0, x2pr = 0, y2pr = 0;  // region before the last zoom, pixels
};

// The record the windows share: computations take its Instrument part, the windows' view
// code its ViewState part.
struct Experiment : Instrument, ViewState {};

// The configuration window's settings that other windows read.
struct SharedSettings {
  bool imagePresent = false;  // configwin.l: an image was read or modelled
  bool upHalf = true;         // "UpHalf": model only rows above the beam centre
  bool expressCalc = true;    // "Express Calc": the fast textured model
};

// Distance of pixel (x, y) from the beam centre in millimetres, and the scattering
// angle 2θ (radians) of the rays that reach it.
// "an image of X x Y pixels", the detector's image as memory messages name it.
std::string detectorImageText(const Instrument& rec);

// Throws Error "Not enough memory for an image of X x Y pixels: ..." when bytes exceed
// what the machine has (velmor::checkMemory), before an operation allocates them.
void checkImageMemory(const Instrument& rec, std::uint64_t bytes);

double pixelDistanceMm(const Instrument& rec, double x, double y);
double pixelTwoTheta(const Instrument& rec, double x, double y);

}  // namespace velmor::experiment

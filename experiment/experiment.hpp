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
  float xexpmax = 2300;  // detector width, pixel columns
  float yexpmax = 2300;  // detector height, pixel rows
  float xc = 1146.5f;    // column of the direct-beam centre, pixels
  float yc = 1144.9f;    // row of the direct-beam centre, pixels
  float detrad = 0;      // detector radius, mm
  float disdet = 0;      // sample-to-detector distance, mm
  float lamb = 0;        // X-ray wavelength, Å
  float picmil = 0;      // pixels per mm: xexpmax / (2 detrad)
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
  std::int16_t l = 0;       // configwin.l: -1 once an image was read or modelled
  bool upHalf = true;       // "UpHalf": model only rows above the beam centre
  bool expressCalc = true;  // "Express Calc": the fast textured model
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

// "Calculate XRD Powder pattern": every reflection of the scan box, weak ones and
// equivalents included, broadened into a pseudo-Voigt peak on the 9000-point grid over a
// flat background of 1; the profile goes to the profile window and, when the user asks
// "2D Detector Model ?", is wrapped around the beam centre into a ring image, written as
// xrd3d.dat in the data folder and loaded into the Model window. The computations are
// powderpattern's; this is the window's path around them.
#pragma once

#include <string>
#include <vector>

#include "diffraction/modelhandover.hpp"
#include "diffraction/powderpattern.hpp"
#include "diffraction/redresip.hpp"
#include "diffraction/strfact.hpp"
#include "platform/screen.hpp"

namespace velmor::diffraction {

// sumpic: adds a reflection at xc degrees 2θ with integrated height ymax to powprof.
void sumpic(Redresip& w, const experiment::Experiment& rec, float xc, float ymax);

// Runs the button. Stops with "No Cell" before changing anything; a reversed box is only
// warned about and leaves the profile flat. A wavelength or crystallite size of 0 (and,
// for the ring image, a pixel scale of 0) is refused with a message instead of dividing
// by zero. Throws Error when f_d_atm.dat cannot be read (nothing changed then) or when
// xrd3d.dat cannot be written or loaded.
void calculatePowder(Redresip& w, const RedresipLinks& links, const platform::Screen& screen);

// Its two halves: the profile up to the question "2D Detector Model ?" (true when the
// ring image is wanted and can be made), then the ring image, written and handed over.
bool calculatePowderProfile(Redresip& w, const RedresipLinks& links,
                            const platform::Screen& screen);
void paintPowderImage(Redresip& w, const RedresipLinks& links, const platform::Screen& screen);

// The ring image as a job: the inputs copied on the UI thread, the image computed on the
// worker, kept and handed over in the commit; the window then writes result.handOver's
// image (writeHandedOverModel) after it.
struct PowderImageJob {
  experiment::Instrument instrument;
  bool upHalf = true;
  std::vector<float> tthgrid, powprof;
  std::string path;  // xrd3d.dat in the data folder
  int threads = 1;
};
struct PowderImage {
  Image image;
  HandedOverModel handOver;
};
PowderImageJob powderImageJob(const Redresip& w, const RedresipLinks& links, int threads);
PowderImage runPowderImageJob(const PowderImageJob& job, const Progress& progress);
void keepPowderImage(PowderImage result, const PowderImageJob& job, Redresip& w,
                     const RedresipLinks& links);

}  // namespace velmor::diffraction

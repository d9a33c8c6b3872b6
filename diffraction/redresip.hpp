// The state of the reciprocal-lattice window (redresip), which owns every diffraction
// calculation, and the other windows' parts its calculations use. The window itself
// reads its fields into this record and calls the operations of this folder.
#pragma once

#include <string>
#include <vector>

#include "common/image.hpp"
#include "diffraction/crystalstate.hpp"
#include "diffraction/hklselection.hpp"
#include "diffraction/reflections.hpp"
#include "experiment/experiment.hpp"
#include "imageview/modelreceiver.hpp"
#include "platform/canvas.hpp"
#include "profile/profilereceiver.hpp"

namespace velmor::diffraction {

struct Redresip {
  CrystalState cell;  // what the Cell window handed over
  HklFields hkl;
  ReflectionList ref;                 // the last enumeration of the scan box
  std::vector<float> outtth, outint;  // datahkl.dat's lines, descending 2θ (degrees)

  std::string txtbri = "0.02";  // "Instr Broad (º)"
  std::string txtcrsz = "80";   // "Cryst Size (Å)"
  float bri = 0.02f;            // instrumental broadening, degrees 2θ
  float crsz = 80;              // crystallite size, Å

  float npts = 0;              // points of the powder grid (9000 once computed)
  std::vector<float> tthgrid;  // 2θ of each grid point, degrees
  std::vector<float> powprof;  // powder profile on the grid
  Image modimg;                // the last modelled detector image
};

// Field changes: bri and crsz follow their texts at all times.
void setTxtbri(Redresip& w, std::string text);
void setTxtcrsz(Redresip& w, std::string text);

// What the window's calculations reach in other windows.
struct RedresipLinks {
  experiment::Experiment& rec;         // Velmor10's experiment record
  experiment::SharedSettings& shared;  // configwin: "UpHalf", the image-present flag
  profile::ProfileReceiver& cut1d;     // the profile window
  imageview::ModelReceiver& model;     // the Model window
  platform::Canvas& picprogr;          // this window's own progress strip
};

}  // namespace velmor::diffraction

// The state of the reciprocal-lattice window (redresip), which owns every diffraction
// calculation: the crystal, the reflections, the powder grid and profile, the model image
// and the broadening and size they were computed with. The window's field texts and its
// links to the other windows are in diffraction/controls/redresipfields.hpp.
#pragma once

#include <vector>

#include "common/image.hpp"
#include "diffraction/crystalstate.hpp"
#include "diffraction/hklselection.hpp"
#include "diffraction/reflections.hpp"
#include "experiment/experiment.hpp"

namespace velmor::diffraction {

struct Redresip {
  CrystalState cell;  // what the Cell window handed over
  HklSelection hkl;
  ReflectionList ref;                 // the last enumeration of the scan box
  std::vector<float> outtth, outint;  // datahkl.dat's lines, descending 2θ (degrees)

  float bri = 0.02f;  // instrumental broadening, degrees 2θ
  float crsz = 80;    // crystallite size, Å

  float npts = 0;              // points of the powder grid (9000 once computed)
  std::vector<float> tthgrid;  // 2θ of each grid point, degrees
  std::vector<float> powprof;  // powder profile on the grid
  Image modimg;                // the last modelled detector image
};

}  // namespace velmor::diffraction

// The Hybrid window's pointer readout: azimuth, scattering angle 2θ, lattice spacing d and
// intensity under the pointer, from the beam centre and the detector geometry.
#pragma once

#include <string>
#include <vector>

#include "experiment/experiment.hpp"
#include "imageview/colourstyles.hpp"
#include "imageview/imagewindow.hpp"
#include "platform/canvas.hpp"

namespace velmor::imageview {

struct Readout {
  float azimuth = 0;    // degrees from +y (up) toward +x, 0..360
  float twoTheta = 0;   // degrees
  float d = 0;          // lattice spacing, in the unit of the wavelength
  float intensity = 0;  // pixel under the pointer; 0 off the shown region or without image
};

// Readout for the pointer at (x, y), image pixels.
Readout readout(const ImageWindow& window, const experiment::Experiment& rec, float x, float y);

// The tall strip's six lines and the wide strip's one line.
std::vector<std::string> readoutLines(const Readout& r, const StyleLabels& labels);
std::string readoutLine(const Readout& r, const StyleLabels& labels);

// Whether the strip is big enough to show a readout (more than 100 twips both ways); when
// it is not, the window leaves the readout's 2θ in the profile window's angmax instead.
bool readoutFits(const platform::Canvas& piccut);

// Draws the readout on the strip: six lines when it is higher than wide, else one line.
void drawReadout(platform::Canvas& piccut, const Readout& r, const StyleLabels& labels);

}  // namespace velmor::imageview

// The profile text the batch command writes (.xy): '#' comment lines, then one point per
// line, 2θ in degrees and the intensity, as general number text separated by a blank;
// lines end in CR LF like every file of the program.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "crystal/crystal.hpp"
#include "experiment/experiment.hpp"

namespace velmor::batch {

std::string xyText(const std::vector<std::string>& comments, std::span<const float> twoTheta,
                   std::span<const float> intensity);

// "# geometry: ..." for the record: wavelength, distance, detector, pixel scale and centre.
std::string geometryComment(const experiment::Experiment& rec);

// "crystal: ..." naming the cell file, space group, lattice and number of atoms.
std::string crystalComment(const std::string& cellFile, const crystal::Crystal& crystal);

}  // namespace velmor::batch

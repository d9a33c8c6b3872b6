// The orientation distribution fitted jointly to the integrated intensities of reflection
// windows from images at several sample orientations (fitinput.hpp says what goes in and
// out; fitsolver.hpp how it is solved).
#pragma once

#include "common/progress.hpp"
#include "odf/fitinput.hpp"

namespace velmor::odf {

// Throws Error, before any work, for input that cannot give a distribution: no reflection
// group, a group without reflections or with a reflection 0 0 0 or a weight not above 0,
// no observation, an observation naming a group that does not exist, with directions that
// are not unit vectors or not one per reflection of its group, or an intensity or variance
// that is not a number (a variance must be above 0); a group without observations or whose
// observations cover less than settings.refusedCoverage of its pole figure; a space group
// whose rotations the cell does not carry. A group covered below settings.lowCoverage
// earns a warning with its coverage. Reports its stages and each iteration; Cancelled when
// progress says stop.
OdfFit fitOdf(const FitInput& input, const FitSettings& settings = {},
              const Progress& progress = {});

}  // namespace velmor::odf

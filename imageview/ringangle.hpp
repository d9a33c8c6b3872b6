// The scattering angle of the rays that reach a ring around the beam centre.
#pragma once

#include "experiment/experiment.hpp"

namespace velmor::imageview {

// 2θ in radians for a ring of radius pixels: atan((radius / pixelsPerMm) / detectorDistance), the
// radius in millimetres taken as 1e-8 when it is 0.
float ringTwoTheta(double radius, const experiment::Instrument& rec);

}  // namespace velmor::imageview

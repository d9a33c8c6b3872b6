#include "imageview/ringangle.hpp"

#include <cmath>

namespace velmor::imageview {

float ringTwoTheta(double radius, const experiment::Instrument& rec) {
  float mm = static_cast<float>(radius / rec.pixelsPerMm);
  if (mm == 0.0f) mm = 1e-8f;
  return static_cast<float>(std::atan(double(mm) / rec.detectorDistance));
}

}  // namespace velmor::imageview

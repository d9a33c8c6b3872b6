#include "experiment/experiment.hpp"

#include <cmath>

namespace velmor::experiment {

double pixelDistanceMm(const Instrument& rec, double x, double y) {
  double dx = x - rec.xc, dy = y - rec.yc;
  return std::sqrt(dx * dx + dy * dy) / rec.picmil;
}

double pixelTwoTheta(const Instrument& rec, double x, double y) {
  return std::atan(pixelDistanceMm(rec, x, y) / rec.disdet);
}

}  // namespace velmor::experiment

#include "experiment/experiment.hpp"

#include <cmath>

#include "common/memory.hpp"
#include "common/numbers.hpp"

namespace velmor::experiment {

std::string detectorImageText(const Instrument& rec) {
  return "an image of " + generalText(rec.detectorWidth) + " x " + generalText(rec.detectorHeight) +
         " pixels";
}

void checkImageMemory(const Instrument& rec, std::uint64_t bytes) {
  checkMemory(bytes, detectorImageText(rec));
}

double pixelDistanceMm(const Instrument& rec, double x, double y) {
  double dx = x - rec.beamX, dy = y - rec.beamY;
  return std::sqrt(dx * dx + dy * dy) / rec.pixelsPerMm;
}

double pixelTwoTheta(const Instrument& rec, double x, double y) {
  return std::atan(pixelDistanceMm(rec, x, y) / rec.detectorDistance);
}

}  // namespace velmor::experiment

#include "batch/xyfile.hpp"

#include "common/numbers.hpp"
#include "common/textfile.hpp"

namespace velmor::batch {

std::string xyText(const std::vector<std::string>& comments, std::span<const float> twoTheta,
                   std::span<const float> intensity) {
  TextWriter out;
  for (const std::string& c : comments) out.line("# " + c);
  out.line("# 2theta_deg intensity");
  for (std::size_t i = 0; i < twoTheta.size() && i < intensity.size(); ++i)
    out.line(generalText(twoTheta[i]) + " " + generalText(intensity[i]));
  return out.text();
}

std::string geometryComment(const experiment::Experiment& rec) {
  return "geometry: lambda " + generalText(rec.wavelength) + " A, distance " +
         generalText(rec.detectorDistance) + " mm, detector " + generalText(rec.detectorWidth) +
         " x " + generalText(rec.detectorHeight) + " pixels of diameter " +
         generalText(rec.detectorRadius * 2) + " mm, " + generalText(rec.pixelsPerMm) +
         " pixels per mm, beam centre " + generalText(rec.beamX) + ", " + generalText(rec.beamY);
}

std::string crystalComment(const std::string& cellFile, const crystal::Crystal& c) {
  return "crystal: " + cellFile + ", space group " + std::to_string(c.cellsg) + ", a b c " +
         generalText(c.cella) + " " + generalText(c.cellb) + " " + generalText(c.cellc) +
         " A, alpha beta gamma " + generalText(c.cellalpha) + " " + generalText(c.cellbeta) + " " +
         generalText(c.cellgamma) + " degrees, " + std::to_string(c.nasu()) + " atoms";
}

}  // namespace velmor::batch

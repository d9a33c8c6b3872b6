/*
 * Checks a fit's crystal, detector geometry and starting poles, then assembles what the model
 * needs: the crystal's reflections in the hkl box at the detector's wavelength, each reflection's
 * 2θ, intensity and peak width, and the poles' profiles over those reflections.
 * automaticTwoThetaBins separately sizes the 2θ axis from the detector's farthest corner.
 */
#include "texturefit/fitsetup.hpp"

#include <algorithm>
#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/powderpattern.hpp"
#include "textured/texturedreflections.hpp"

namespace velmor::texturefit {

FitInputs prepareInputs(const FitCrystal& crystal, const geometry::DetectorGeometry& geometry,
                        const std::vector<texture::PreferredPole>& poles) {
  if (poles.empty()) throw Error("No preferred pole to fit: add one first");
  if (!crystal.cell.cellok || !crystal.polefigure.hasCrystal()) throw Error("No Cell");
  if (crystal.box.reversed()) throw Error("Ambiguos HKL parameters");
  // Written as !(x > 0) so a NaN wavelength is refused as well as zero or negative ones.
  if (!(geometry.wavelength > 0)) throw Error("The geometry has no wavelength");
  if (crystal.crsz == 0) throw Error(diffraction::zeroSizeMessage);
  for (const texture::PreferredPole& pole : poles)
    if (!(pole.width > 0) || !(pole.height > 0))
      throw Error("The pole (" + generalText(pole.h) + " " + generalText(pole.k) + " " +
                  generalText(pole.l) + ") needs a width and a height above 0");

  FitInputs in;
  // celmetr works on this local copy, so crystal.cell, passed const, stays as given.
  diffraction::CrystalState cell = crystal.cell;
  diffraction::celmetr(cell, crystal.dataFolder);
  const float wavelength = float(geometry.wavelength * 1e10);  // Å
  in.reflectionList = textured::texturedReflections(cell, wavelength, crystal.box);
  const diffraction::ReflectionList& ref = in.reflectionList;
  if (ref.nscan() == 0) throw Error("No reflection of the crystal in the hkl box");
  for (std::size_t n = 0; n < ref.nscan(); ++n)
    in.reflections.push_back(
        {ref.reftth[n], ref.refint[n],
         diffraction::peakWidth2(ref.reftth[n], wavelength, crystal.bri, crystal.crsz)});
  // The profiles keep the address of crystal.polefigure, so the crystal must outlive the returned
  // inputs.
  in.profiles =
      std::make_unique<PoleProfiles>(crystal.polefigure, ref.refh, ref.refk, ref.refl, poles);
  return in;
}

int automaticTwoThetaBins(const geometry::DetectorGeometry& geometry, int width, int height) {
  const geometry::PixelGeometry pixels(geometry);
  double largest = 0;
  // The outer corners of the pixel area: pixels count from 1 to width, so its edges lie at 0.5 and
  // width + 0.5.
  for (double x : {0.5, width + 0.5})
    for (double y : {0.5, height + 0.5}) largest = std::max(largest, pixels.rayTo(x, y).twoTheta);
  // The pixels along the farthest ray, as if the detector faced the beam.
  const double pixel = std::min(geometry.pixel1, geometry.pixel2);
  // 2θ is capped at 1.5 rad to keep tan finite; distance 0.1, 2θ 0.5 rad and pixel 1e-4 give 0.1 ·
  // 0.546 / 1e-4 ≈ 546 bins, inside the clamp.
  const double reach = geometry.distance * std::tan(std::min(largest, 1.5)) / pixel;
  return int(std::clamp(std::round(reach), 100.0, 4000.0));
}

}  // namespace velmor::texturefit

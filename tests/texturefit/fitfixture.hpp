// A crystal and a small tilted detector for texture-fit tests: platinum with the cubic
// operators the pole figure takes, and synthetic textured images with counting noise.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/image.hpp"
#include "crystal/symmetry.hpp"
#include "diffraction/cellhandoff.hpp"
#include "geometry/detectorgeometry.hpp"
#include "tests/support/platinum.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::testsupport {

inline std::string fitDataFolder() {
  return (std::filesystem::path(VELMOR_SOURCE_DIR) / "data").string();
}

// Platinum (a = 3.92 Å) in the hkl box −4..4, handed to both sides as the Cell window does;
// crystallites of 20 Å, so that a peak spans about twelve of fitGeometry's pixels.
inline texturefit::FitCrystal fitPlatinum() {
  texturefit::FitCrystal crystal;
  experiment::Experiment rec;
  rec.symdir = fitDataFolder();
  diffraction::CellHandoff to(crystal.cell, rec);
  handOverPlatinum(to, 3.92f);
  const std::string folder = fitDataFolder();
  crystal.polefigure.takeCrystal({3.92f, 0, 0}, {0, 3.92f, 0}, {0, 0, 3.92f}, platinumGroup,
                                 crystal::readGenerators(crystal::sympath(folder, "221"), 221));
  crystal.box = {-4, 4, -4, 4, -4, 4};
  crystal.dataFolder = folder;
  crystal.crsz = 20;
  return crystal;
}

// A detector of size² pixels of 0.15 mm, 50 mm away, tilted about both axes, 0.7 Å.
inline geometry::DetectorGeometry fitGeometry(int size, double rot1 = 0.08, double rot2 = -0.05) {
  geometry::DetectorGeometry g;
  g.distance = 0.05;
  g.pixel1 = g.pixel2 = 1.5e-4;
  g.poni1 = g.poni2 = size / 2.0 * 1.5e-4;
  g.rot1 = rot1;
  g.rot2 = rot2;
  g.wavelength = 0.7e-10;
  return g;
}

// Counts drawn about the image's values (Poisson), the same for the same seed.
inline Image withCountingNoise(const Image& image, std::uint32_t seed) {
  Image noisy = image;
  std::mt19937 random(seed);
  for (int y = 1; y <= image.ysize(); ++y)
    for (int x = 1; x <= image.xsize(); ++x) {
      std::poisson_distribution<int> counts(std::max(0.0, double(image.at(x, y))));
      noisy.at(x, y) = float(counts(random));
    }
  return noisy;
}

}  // namespace velmor::testsupport

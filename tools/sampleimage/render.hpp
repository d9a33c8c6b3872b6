// The synthetic detector image of textured platinum: Debye rings of a flat detector
// perpendicular to the beam, each modulated around its circumference by a double fibre
// texture, over a weak background, with counting noise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::sampleimage {

struct Geometry {
  int width = 2300, height = 2300;  // pixels
  double diameter = 345;            // mm, the round active area (and the image side)
  double distance = 123.8;          // mm, sample to detector
  double wavelength = 0.97354;      // Å
  // Beam centre, pixels counted from 1 with y up; a few pixels off the start-up values
  // 1146.5, 1144.9 so that finding the centre has something to do.
  double xc = 1149.3, yc = 1141.6;
};

// Counts of pixel (x, y) at index (y - 1) * width + (x - 1): row 1 (bottom) first, x
// fastest. Pixels outside the active disc are 0. The same seed gives the same image.
std::vector<float> renderPlatinum(const Geometry& geometry, std::uint32_t seed);

// Writes the image as a text detector image: six header lines, then one value per line.
void writeTextImage(const std::string& path, const std::vector<float>& image, int width,
                    int height);

}  // namespace velmor::sampleimage

// velmor_sample_image PATH: writes the synthetic textured-platinum detector image at the
// workbench's start-up geometry to PATH (the build makes build/data/Platinum_2D_XRD.asc).
#include <cstdio>

#include "common/error.hpp"
#include "tools/sampleimage/render.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmor_sample_image PATH\n");
    return 2;
  }
  try {
    const velmor::sampleimage::Geometry geometry;
    const auto image = velmor::sampleimage::renderPlatinum(geometry, 20261212);
    velmor::sampleimage::writeTextImage(argv[1], image, geometry.width, geometry.height);
  } catch (const velmor::Error& e) {
    std::fprintf(stderr, "velmor_sample_image: %s: %s\n", e.file().c_str(), e.message().c_str());
    return 1;
  }
  return 0;
}

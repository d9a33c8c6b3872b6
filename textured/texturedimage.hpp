// The pixel loop of the textured model: every pixel of the detector disc sums, over the
// reflections, the peak at the pixel's 2θ times the pole density of the reflection at the
// pixel's azimuth. The grid variant reads the peak from each reflection's profile on the
// 9000-point grid (background 1 included); the exact variant evaluates the peak at the
// pixel's own angle. Columns are shared among threads; every pixel is computed alone and
// in the same order, so the image does not depend on the number of threads.
#pragma once

#include <span>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "diffraction/reflections.hpp"
#include "diffraction/ringimage.hpp"
#include "experiment/experiment.hpp"
#include "textured/poledensity.hpp"

namespace velmor::textured {

struct PeakSource {
  bool grid = true;
  // Grid variant: the grid and refprof(n, g) at (n − 1)·tthgrid.size() + (g − 1).
  std::span<const float> tthgrid;
  std::span<const float> refprof;
  // Exact variant: each reflection's squared full width, degrees².
  std::span<const float> w2;
};

// phi0: rotation of the texture axis about the beam centre, radians. Progress as every
// model image reports it ("Calc-Paint ").
Image texturedImage(const experiment::Instrument& rec, bool upHalf,
                    const diffraction::ReflectionList& ref, const PoleTable& table, float phi0,
                    const PeakSource& peaks, const Progress& progress = {},
                    int threads = diffraction::pixelThreads());

}  // namespace velmor::textured

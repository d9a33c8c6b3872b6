// Azimuthal integration of a detector image: every pixel is added to the ring of its
// floored distance from the beam centre, rings 1 up to the largest distance from the
// centre to an image edge along an axis, plus one. Pixels beyond the last ring (the
// corners) are left out. The largest ring sum is brought down to 6,000,000.
#pragma once

#include <vector>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "experiment/experiment.hpp"

namespace velmor::imageview {

struct IntegrationOptions {
  // "Integrate / Rad": each ring sum divided by its radius ("Integrate" when false).
  bool perRadius = false;
};

// Ring r (1..n) at index r − 1: its scaled sum and its 2θ in radians.
struct IntegrationProfile {
  std::vector<float> value;
  std::vector<float> twoTheta;
};

// Number of rings n for the image's size and the instrument's beam centre.
int integrationBins(const Image& image, const experiment::Instrument& instrument);

// The integration a row at a time, for images read without keeping them.
class RingIntegrator {
 public:
  RingIntegrator(int xsize, int ysize, const experiment::Instrument& instrument);
  // Adds row y (1..Y, in any order) of xsize pixels.
  void addRow(int y, const float* row);
  IntegrationProfile profile(const IntegrationOptions& options = {}) const;

 private:
  experiment::Instrument instrument_;
  int n_;
  std::vector<double> sums_;  // rings 1..n in cells 1..n; n + 1 holds the corners
  std::vector<double> dx2_;
  std::vector<int> bins_;
};

// Reports ("integr ", 0, y / Y, 1) after every 100th row y.
IntegrationProfile integrateRings(const Image& image, const experiment::Instrument& instrument,
                                  const IntegrationOptions& options = {},
                                  const Progress& progress = {});

}  // namespace velmor::imageview

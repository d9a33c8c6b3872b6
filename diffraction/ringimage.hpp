// Model images over the detector disc. A pixel (x, y) of the disc lies √d² / pixelsPerMm mm
// from the beam centre and receives the rays scattered by 2θ = arctan(that / detectorDistance). The
// disc is the circle of radius yc (a detector taller than wide) or xc around the centre,
// or with "UpHalf" only its rows above the centre; other pixels stay 0.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "diffraction/steps.hpp"
#include "experiment/experiment.hpp"

namespace velmor::diffraction {

class DetectorDisc {
 public:
  DetectorDisc(const experiment::Instrument& rec, bool upHalf);

  // Squared distance of pixel (x, y) from the beam centre, pixels², 32-bit.
  float distance2(int x, int y) const {
    const double dx = x - xc_, dy = y - yc_;
    return static_cast<float>(dx * dx + dy * dy);
  }
  bool covers(int y, float d2) const { return d2 < radius2_ && (!upHalf_ || y > yc_); }
  // Squared disc radius, pixels²: every covered pixel lies below it.
  double radius2() const { return radius2_; }
  // 2θ in degrees of a pixel at squared distance d2 (the centre itself counts as 1E-08 mm).
  float twoTheta(float d2) const;

 private:
  double xc_, yc_, radius2_;
  float picmil_, disdet_;
  bool upHalf_;
};

// gridIndex for the pixels of a disc, found from d2 alone. 2θ never decreases with d2,
// so each grid point is reached at a least d2, found once by bisection over the ordered
// float values; a pixel then needs no root or arc tangent, and the answer is the same,
// bit for bit, as gridIndex(tthgrid, disc.twoTheta(d2), last).
class RingIndex {
 public:
  // tthgrid must outlive the index.
  RingIndex(const DetectorDisc& disc, std::span<const float> tthgrid);
  // As gridIndex, for a pixel of the disc; last carries the previous answer's count.
  std::size_t index(float d2, std::size_t& last) const;

 private:
  DetectorDisc disc_;
  std::span<const float> tthgrid_;
  std::vector<float> reach_;  // reach_[k]: least d2 ≥ 1 whose 2θ reaches tthgrid[k]
};

// Runs column(x) for x = 1..xsize, reporting a start step ("Calc-Paint ", 0 of xsize
// done), then x of xsize before every 50th column, colour 0 (the strip's blue that deepens
// as it goes). With threads above 1 the columns between two progress steps are shared
// among that many threads, so column must then be safe to run at once for different x.
void forEachColumn(int xsize, const Progress& progress, const std::function<void(int x)>& column,
                   int threads = 1);
// The same, handing each thread its run of adjacent columns [first, end), so that it can
// write them row by row into a row-major image.
void forEachColumnRun(int xsize, const Progress& progress,
                      const std::function<void(int first, int end)>& columns, int threads = 1);

// The ring image of an untextured sample: every pixel of the disc takes the profile value
// of the first grid point beyond its 2θ. The image has the record's detector size and
// does not depend on the number of threads. Reports as forEachColumn does.
Image ringImage(const experiment::Instrument& rec, bool upHalf, std::span<const float> tthgrid,
                std::span<const float> powprof, const Progress& progress,
                int threads = pixelThreads());

}  // namespace velmor::diffraction

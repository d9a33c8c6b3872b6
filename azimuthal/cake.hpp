// The cake: the 2D integration of a detector image into 2θ × χ bins, with the pixel splitting,
// mask and corrections of the 1D integration. Its table is built once per geometry,
// detector size, mask and set-up.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "geometry/detectorgeometry.hpp"
#include "imageview/mask.hpp"

namespace velmor::azimuthal {

struct CakeSetup {
  int twoThetaBins = 1000;
  int chiBins = 360;
  std::optional<std::pair<double, double>> twoThetaRangeDeg;  // the whole detector if unset
  bool solidAngle = true;
  std::optional<double> polarisation;  // factor −1..1; no correction if unset
};

// Mean intensity of bin (t, c) at intensity[c · twoThetaDeg.size() + t]; count 0 where no
// pixel reaches (intensity 0 there).
struct Cake {
  std::vector<double> twoThetaDeg;  // bin centres
  std::vector<double> chiDeg;       // bin centres, −180..180
  std::vector<float> intensity;
  std::vector<float> count;
  // Σ share × each pixel's solid angle and polarisation factors (count without them): a
  // bin of Poisson counts varies as its intensity over this.
  std::vector<float> normalisation;
};

class CakeTable {
 public:
  // Throws Error for an empty detector or bins below 1; Cancelled when progress says stop.
  static CakeTable build(const geometry::DetectorGeometry& geometry, int width, int height,
                         const imageview::Mask& mask, const CakeSetup& setup,
                         const Progress& progress = {});
  ~CakeTable();
  CakeTable(CakeTable&&) noexcept;
  CakeTable& operator=(CakeTable&&) noexcept;

  int width() const;
  int height() const;
  std::size_t bytes() const;  // memory the table holds

  // The image (the table's size, else Error) into the cake.
  Cake integrate(const Image& image, const Image* dark = nullptr,
                 const Image* flat = nullptr) const;

 private:
  struct Data;
  explicit CakeTable(std::unique_ptr<Data> data);
  std::unique_ptr<Data> data_;
};

}  // namespace velmor::azimuthal

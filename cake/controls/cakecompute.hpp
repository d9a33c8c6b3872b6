// The cake the Cake window shows, computed from the workbench: the measured image with its
// mask, or the modelled image, through a table built for the geometry. The table is kept
// and reused while geometry, detector size, mask and bins stay, so a new image costs only
// its integration. The 1D profile of the measured image goes the same way to Show Cut.
#pragma once

#include <memory>

#include "azimuthal/cake.hpp"
#include "azimuthal/integrator.hpp"
#include "common/image.hpp"
#include "common/progress.hpp"
#include "geometry/detectorgeometry.hpp"
#include "imageview/mask.hpp"
#include "platform/screen.hpp"
#include "platform/statusline.hpp"
#include "workbench/workbench.hpp"

namespace velmor::cake {

// Residual: the last texture fit's residual cake, which the workbench keeps computed.
enum class CakeSource { Measured, Model, Residual };

// The workbench's geometry of the detector.
geometry::DetectorGeometry benchGeometry(const workbench::Workbench& bench);

// What a computation reads, copied on the UI thread so that the worker sees a fixed state.
struct CakeRequest {
  geometry::DetectorGeometry geometry;
  std::shared_ptr<const Image> image;
  std::shared_ptr<const imageview::Mask> mask;  // never null; empty for none
  azimuthal::CakeSetup setup;
};

// The source's image (a copy) with its mask: the measured image's, none for the model.
CakeRequest cakeRequest(const workbench::Workbench& bench, CakeSource source,
                        const imageview::Mask& measuredMask, const azimuthal::CakeSetup& setup);

// A table with what it was built for.
struct KeptTable {
  geometry::DetectorGeometry geometry;
  int width = 0, height = 0;
  std::shared_ptr<const imageview::Mask> mask;
  int twoThetaBins = 0, chiBins = 0;
  std::shared_ptr<const azimuthal::CakeTable> table;
};

// Whether the kept table serves the request.
bool tableFits(const KeptTable& kept, const CakeRequest& request);

struct CakeResult {
  azimuthal::Cake cake;
  KeptTable table;  // the one used, built anew or kept
  bool built = false;
};

// On the worker: the request's image through the kept table when it fits, else through a
// table built now. Throws Error for an empty image, Cancelled when progress says stop.
CakeResult computeCake(const CakeRequest& request, const KeptTable& kept, const Progress& progress);

// The accurate 1D profile (2θ) of the measured image with its mask, over the whole detector.
azimuthal::RadialProfile radialProfile(const CakeRequest& request, int bins,
                                       const Progress& progress);

// The steps of a cake or profile job on the main window's strip and caption, each stage
// from its start; the caption comes back when it ends.
class CakeDisplay {
 public:
  explicit CakeDisplay(platform::Screen& screen);
  void show(const ProgressStep& step);

 private:
  platform::Screen& screen_;
  platform::CaptionGuard caption_;
  double previous_ = 0;
};

}  // namespace velmor::cake

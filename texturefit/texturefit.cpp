#include "texturefit/texturefit.hpp"

#include "common/error.hpp"

namespace velmor::texturefit {

FitResult fitTexture(const Image&, const imageview::Mask&, const geometry::DetectorGeometry&,
                     const FitCrystal&, const FitOptions&, const Progress&) {
  throw Error("The texture fit is being built");
}

Image modelImage(const FitCrystal&, const std::vector<texture::PreferredPole>&, double, double,
                 double, const geometry::DetectorGeometry&, int, int, bool, const Progress&) {
  throw Error("The texture fit is being built");
}

Image fittedImage(const FitResult&, const FitCrystal&, const geometry::DetectorGeometry&, int, int,
                  const FitOptions&, const Progress&) {
  throw Error("The texture fit is being built");
}

}  // namespace velmor::texturefit

#include "diffraction/textimage.hpp"

#include "imageview/textimage.hpp"

namespace velmor::diffraction {

std::string textImageText(const Image& image, int threads) {
  return imageview::textImageText(image, threads);
}

void handOverImage(const std::string& path, imageview::ModelReceiver& model,
                   experiment::SharedSettings& shared, platform::Canvas& strip) {
  model.loadModel(path);
  shared.imagePresent = true;
  strip.clear();
}

}  // namespace velmor::diffraction

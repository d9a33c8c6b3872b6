#include "imageview/controls/modelimage.hpp"

#include <utility>

#include "imageview/controls/imageload.hpp"

namespace velmor::imageview {

ModelImage::ModelImage(workbench::Workbench& bench, platform::Screen& screen)
    : bench_(bench), screen_(screen), subscription_(followImage(window, bench)) {}

ModelImage::~ModelImage() {
  bench_.forget(subscription_);
}

void ModelImage::loadModel(const std::string& path) {
  txtfil = path;
  extrload();
}

void ModelImage::showModel(Image image, const std::string& path) {
  txtfil = path;
  bench_.setModelImage(std::move(image));
}

void ModelImage::extrload() {
  loadTextImage(window, txtfil, bench_, screen_);
}

}  // namespace velmor::imageview

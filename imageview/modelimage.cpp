#include "imageview/modelimage.hpp"

#include "imageview/imagegrid.hpp"
#include "imageview/imageload.hpp"

namespace velmor::imageview {

void ModelImage::loadModel(const std::string& path) {
  txtfil = path;
  extrload();
}

void takeModel(ImageWindow& window, const Image& image, experiment::Experiment& rec,
               experiment::SharedSettings& shared) {
  window.patrn = image;
  fullregion(rec);
  window.ldd = -1;
  shared.l = -1;
}

void ModelImage::showModel(const Image& image, const std::string& path) {
  txtfil = path;
  takeModel(window, image, rec_, shared_);
}

void ModelImage::extrload() {
  loadTextImage(window, txtfil, rec_, shared_, screen_);
}

}  // namespace velmor::imageview

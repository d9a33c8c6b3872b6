#include "imageview/modelimage.hpp"

#include "imageview/imageload.hpp"

namespace velmor::imageview {

void ModelImage::loadModel(const std::string& path) {
  txtfil = path;
  extrload();
}

void ModelImage::extrload() {
  loadTextImage(window, txtfil, rec_, shared_, screen_);
}

}  // namespace velmor::imageview

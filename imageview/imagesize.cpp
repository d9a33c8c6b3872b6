#include "imageview/imagesize.hpp"

namespace velmor::imageview {

std::string detectorNote(int xsize, int ysize) {
  return "the most a " + std::to_string(xsize) + " x " + std::to_string(ysize) +
         " detector image takes";
}

}  // namespace velmor::imageview

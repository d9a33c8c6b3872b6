// How a model image reaches the Model window: its file field txtfil takes the path, and
// the window's grid either the image itself, handed over in memory, or what extrload
// reads from the path.
#pragma once

#include <string>

#include "common/image.hpp"

namespace velmor::imageview {

class ModelReceiver {
 public:
  virtual ~ModelReceiver() = default;
  // Sets txtfil to path, then extrload. Throws velmor::Error when the file cannot be read.
  virtual void loadModel(const std::string& path) = 0;
  // Sets txtfil to path, where the image was just written, and shows the image as extrload
  // would have read it back; the image moves in, as the Model window's image.
  virtual void showModel(Image image, const std::string& path) = 0;
};

}  // namespace velmor::imageview

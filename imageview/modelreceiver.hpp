// How a written model image reaches the Model window: its file field txtfil takes the
// path and extrload reads it into the window's grid.
#pragma once

#include <string>

namespace velmor::imageview {

class ModelReceiver {
 public:
  virtual ~ModelReceiver() = default;
  // Sets txtfil to path, then extrload. Throws velmor::Error when the file cannot be read.
  virtual void loadModel(const std::string& path) = 0;
};

}  // namespace velmor::imageview

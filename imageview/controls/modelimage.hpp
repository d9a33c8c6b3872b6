// The Model window's image as the diffraction calculation hands it over: the file field
// txtfil and the window following the workbench's modelled image, without a screen of its
// own so that the batch command and tests can receive a model image too.
#pragma once

#include <cstddef>
#include <string>

#include "imageview/imagewindow.hpp"
#include "imageview/modelreceiver.hpp"
#include "platform/screen.hpp"
#include "workbench/workbench.hpp"

namespace velmor::imageview {

class ModelImage : public ModelReceiver {
 public:
  ModelImage(workbench::Workbench& bench, platform::Screen& screen);
  ~ModelImage() override;
  ModelImage(const ModelImage&) = delete;
  ModelImage& operator=(const ModelImage&) = delete;

  // txtfil = path, then extrload.
  void loadModel(const std::string& path) override;
  // txtfil = path; the image becomes the workbench's modelled image.
  void showModel(Image image, const std::string& path) override;
  // Reads the text image named in txtfil; throws Error and changes nothing when it fails.
  void extrload();

  ImageWindow window{WindowKind::Model};
  std::string txtfil;

 private:
  workbench::Workbench& bench_;
  platform::Screen& screen_;
  std::size_t subscription_;
};

}  // namespace velmor::imageview

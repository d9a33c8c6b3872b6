// The Model window's image as the diffraction calculation hands it over: the file field
// txtfil and the window's grid, loaded without a screen of its own so that the batch
// command and tests can receive a written model image too.
#pragma once

#include <string>

#include "experiment/experiment.hpp"
#include "imageview/imagewindow.hpp"
#include "imageview/modelreceiver.hpp"
#include "platform/screen.hpp"

namespace velmor::imageview {

// A model image into window as a load does: the grid, the full region, the loaded flags.
void takeModel(ImageWindow& window, const Image& image, experiment::Experiment& rec,
               experiment::SharedSettings& shared);

class ModelImage : public ModelReceiver {
 public:
  ModelImage(experiment::Experiment& rec, experiment::SharedSettings& shared,
             platform::Screen& screen)
      : rec_(rec), shared_(shared), screen_(screen) {}

  // txtfil = path, then extrload.
  void loadModel(const std::string& path) override;
  void showModel(const Image& image, const std::string& path) override;
  // Reads the text image named in txtfil; throws Error and changes nothing when it fails.
  void extrload();

  ImageWindow window{WindowKind::Model};
  std::string txtfil;

 private:
  experiment::Experiment& rec_;
  experiment::SharedSettings& shared_;
  platform::Screen& screen_;
};

}  // namespace velmor::imageview

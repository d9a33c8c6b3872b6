// How a written model image reaches the Model window: in memory, as the window's load of
// the written file would read it. The text image keeps 7 significant digits, so each
// pixel goes through its number text and back (asTextValues), and the window shows what
// it always showed without reading the file again.
#pragma once

#include <optional>
#include <string>

#include "common/error.hpp"
#include "common/image.hpp"
#include "common/progress.hpp"
#include "experiment/experiment.hpp"
#include "imageview/modelreceiver.hpp"
#include "platform/canvas.hpp"

namespace velmor::diffraction {

Image asTextValues(const Image& image);

// The worker's half of a hand-over: image written to path as xrd3d.dat ("Paint 3D " in
// palette red, deepening row by row, as the window's writer paints it) and the image as
// the Model window reads it back. A file that cannot be written is told in `failed`, so
// that the commit keeps the computed results before it reports the failure.
struct WrittenModel {
  Image shown;
  std::optional<Error> failed;
};
WrittenModel writeForHandOver(const Image& image, const std::string& path, const Progress& progress,
                              int threads);

// After writing image to path: the Model window shows it, the image-present flag is set
// and strip is cleared.
void handOverModel(const Image& image, const std::string& path, imageview::ModelReceiver& model,
                   experiment::SharedSettings& shared, platform::Canvas& strip);

}  // namespace velmor::diffraction

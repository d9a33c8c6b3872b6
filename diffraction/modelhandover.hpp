// How a written model image reaches the Model window: in memory, as the window's load of
// the written file would read it. The text image keeps 7 significant digits, so each
// pixel goes through its number text and back (asTextValues), and the window shows what
// it always showed without reading the file again.
#pragma once

#include <string>

#include "common/image.hpp"
#include "experiment/experiment.hpp"
#include "imageview/modelreceiver.hpp"
#include "platform/canvas.hpp"

namespace velmor::diffraction {

Image asTextValues(const Image& image);

// After writing image to path: the Model window shows it, the image-present flag is set
// and strip is cleared.
void handOverModel(const Image& image, const std::string& path, imageview::ModelReceiver& model,
                   experiment::SharedSettings& shared, platform::Canvas& strip);

}  // namespace velmor::diffraction

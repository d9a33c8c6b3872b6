// The model's text detector image, written by the image views' writer
// (imageview/textimage.hpp) with the calculation's threads and progress strip, then
// handed over to the Model window, which reads it back with the same module.
#pragma once

#include <string>

#include "common/image.hpp"
#include "diffraction/steps.hpp"
#include "experiment/experiment.hpp"
#include "imageview/modelreceiver.hpp"
#include "platform/canvas.hpp"

namespace velmor::diffraction {

// The whole file as text; rows are formatted by up to threads threads at once, with the
// same result for any number.
std::string textImageText(const Image& image, int threads = pixelThreads());

// After writing: the Model window loads path, the image-present flag is set and strip is
// cleared. Throws what the Model window's load throws, before setting the flag.
void handOverImage(const std::string& path, imageview::ModelReceiver& model,
                   experiment::SharedSettings& shared, platform::Canvas& strip);

}  // namespace velmor::diffraction

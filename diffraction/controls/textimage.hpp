// The model's text detector image written with the window's progress strip and caption.
#pragma once

#include <string>

#include "common/image.hpp"
#include "diffraction/steps.hpp"
#include "diffraction/textimage.hpp"
#include "platform/canvas.hpp"
#include "platform/statusline.hpp"

namespace velmor::diffraction {

// Writes image to path, replacing the file only once it is complete. Every 40th row fills
// strip from 0 to y/Y in red and sets the caption to prefix and the percentage; the
// caption is restored afterwards. Throws Error naming the file when it cannot be written.
void writeTextImage(const std::string& path, const Image& image, const std::string& prefix,
                    platform::StatusLine& status, platform::Canvas& strip,
                    int threads = pixelThreads());

}  // namespace velmor::diffraction

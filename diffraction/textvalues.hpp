// A model image as its text file holds it: each pixel through the 7-digit number text the
// text image writes, read back as the Model window's load reads it. A window that is
// handed the image in memory thereby shows what the load of the written file showed.
#pragma once

#include "common/image.hpp"

namespace velmor::diffraction {

Image asTextValues(const Image& image);

}  // namespace velmor::diffraction

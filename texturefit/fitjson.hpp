// The texture fit's result as a JSON document for other programs: every fitted value with
// its deviation, the reflection windows with their backgrounds, the free parameters and
// their correlations. Numbers are written in the shortest form that reads back to the same
// 64-bit value (17 significant digits at most), the crystal's 32-bit indices and angles in
// the shortest that reads back to the same 32-bit value; what is not finite becomes null.
#pragma once

#include <string>

#include "texturefit/texturefit.hpp"

namespace velmor::texturefit {

// The document's text, ending in a newline. Angles in degrees.
std::string fitJson(const FitResult& result);

}  // namespace velmor::texturefit

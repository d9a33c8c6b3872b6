// The checks of the fit's input, each refusal one message naming what is wrong.
#pragma once

#include "odf/fitinput.hpp"

namespace velmor::odf {

// Throws Error for the first fault fitOdf lists.
void checkFitInput(const FitInput& input);

// The reflections' indices as a message names a group: "1 1 1", "3 1 1 + 2 2 2".
std::string groupName(const ReflectionGroup& group);

}  // namespace velmor::odf

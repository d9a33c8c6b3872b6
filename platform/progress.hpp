// Progress strips: a drawing area scaled so that x runs over the work and y from 0 to 1,
// filled from the start to the current position after each unit of work.
#pragma once

#include <string>

#include "platform/canvas.hpp"

namespace velmor::platform {

// Scale x from `from` to `to`, y from 0 (bottom) to 1 (top), and clear.
void startProgress(Canvas& strip, double from, double to);
// Filled box from (from, 0) to (upto, 1), then refresh.
void showProgress(Canvas& strip, double from, double upto, Rgb colour);

// Status caption of a long operation: the label, floor(percent) as leading-blank number
// text, then "%" ("Loading " and 40 give "Loading  40%").
std::string progressCaption(const std::string& label, double percent);

}  // namespace velmor::platform

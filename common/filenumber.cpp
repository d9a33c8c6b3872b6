#include "common/filenumber.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor {

double inFloatRange(double value, std::string_view text, const std::string& file, int line) {
  // Judged on the stored value: the largest doubles that round to the largest float pass.
  if (std::isinf(static_cast<float>(value)))
    throw Error("The number \"" + printableExcerpt(text) + "\" is beyond the 32-bit range", file,
                line);
  return value;
}

double fileNumber(std::string_view text, const std::string& file, int line) {
  return inFloatRange(numericValue(text), text, file, line);
}

}  // namespace velmor

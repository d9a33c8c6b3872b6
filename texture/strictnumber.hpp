// The strict conversion of the index fields: the whole text, blanks around it allowed,
// must be one number (sign, digits with at most one ".", optional exponent E or D).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::texture {

std::optional<double> strictNumber(std::string_view text);

// A Miller index as a field gives it; throws velmor::Error when it is not a number.
float strictIndex(const std::string& text);

}  // namespace velmor::texture

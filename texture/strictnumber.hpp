// The strict conversion of the index fields: the whole text, blanks around it allowed,
// must be one number (sign, digits with at most one ".", optional exponent E or D).
#pragma once

#include <optional>
#include <string_view>

namespace velmor::texture {

std::optional<double> strictNumber(std::string_view text);

}  // namespace velmor::texture

// The members of a cubic plane family {hkl}: the distinct (h, k, l) that the 48 operations
// of m-3m make of it, that is its signed permutations.
#pragma once

#include <array>
#include <vector>

namespace velmor::sampleimage {

std::vector<std::array<int, 3>> cubicFamily(std::array<int, 3> plane);

}  // namespace velmor::sampleimage

#include "tools/sampleimage/cubicfamily.hpp"

#include <algorithm>

namespace velmor::sampleimage {

std::vector<std::array<int, 3>> cubicFamily(std::array<int, 3> plane) {
  std::sort(plane.begin(), plane.end());
  std::vector<std::array<int, 3>> members;
  do {
    for (int signs = 0; signs < 8; ++signs) {
      std::array<int, 3> v = plane;
      for (int i = 0; i < 3; ++i)
        if (signs >> i & 1) v[i] = -v[i];
      if (std::find(members.begin(), members.end(), v) == members.end()) members.push_back(v);
    }
  } while (std::next_permutation(plane.begin(), plane.end()));
  return members;
}

}  // namespace velmor::sampleimage

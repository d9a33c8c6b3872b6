#include "diffraction/hklselection.hpp"

#include <cmath>

namespace velmor::diffraction {

void resetHkl(HklSelection& selection) {
  HklSelection fresh;
  fresh.listVisible = selection.listVisible;
  fresh.scanVisible = selection.scanVisible;
  selection = fresh;
}

void showScan(HklSelection& selection) {
  selection.scanVisible = true;
  selection.listVisible = false;
}

void showList(HklSelection& selection) {
  selection.listVisible = true;
  selection.scanVisible = false;
}

std::vector<float> boxValues(float from, float to) {
  std::vector<float> values;
  if (!(from <= to)) return values;
  // Counted rather than stepped, so that a From too large to step by 1 cannot loop forever.
  const double n = std::floor(static_cast<double>(to) - from) + 1;
  values.reserve(static_cast<std::size_t>(n));
  for (double i = 0; i < n; ++i) values.push_back(static_cast<float>(from + i));
  return values;
}

std::size_t ScanBox::count() const {
  return boxValues(h1, h2).size() * boxValues(k1, k2).size() * boxValues(l1, l2).size();
}

}  // namespace velmor::diffraction

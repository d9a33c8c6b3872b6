#include "diffraction/hklselection.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace velmor::diffraction {

void resetHkl(HklFields& fields) {
  HklFields fresh;
  fresh.frlisthkl = fields.frlisthkl;
  fresh.frhklscan = fields.frhklscan;
  fields = fresh;
}

void showScan(HklFields& fields) {
  fields.frhklscan = true;
  fields.frlisthkl = false;
}

void showList(HklFields& fields) {
  fields.frlisthkl = true;
  fields.frhklscan = false;
}

ScanBox readBox(const HklFields& f) {
  auto value = [](const std::string& text) { return static_cast<float>(numericValue(text)); };
  return {value(f.h1txt), value(f.h2txt), value(f.k1txt),
          value(f.k2txt), value(f.l1txt), value(f.l2txt)};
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

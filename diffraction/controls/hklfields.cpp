#include "diffraction/controls/hklfields.hpp"

#include "common/numbers.hpp"

namespace velmor::diffraction {
namespace {

float indexValue(const std::string& text) {
  return static_cast<float>(numericValue(text));
}

}  // namespace

void resetHkl(HklFields& fields) {
  fields = HklFields{};
}

ScanBox readBox(const HklFields& f) {
  return {indexValue(f.h1txt), indexValue(f.h2txt), indexValue(f.k1txt),
          indexValue(f.k2txt), indexValue(f.l1txt), indexValue(f.l2txt)};
}

std::vector<HklEntry> readList(const HklFields& f) {
  std::vector<HklEntry> list;
  for (std::size_t row = 0; row < f.listh.size(); ++row) {
    if (f.listh[row].empty() || f.listk[row].empty() || f.listl[row].empty()) continue;
    list.push_back({indexValue(f.listh[row]), indexValue(f.listk[row]), indexValue(f.listl[row])});
  }
  return list;
}

void readSelection(const HklFields& fields, HklSelection& selection) {
  selection.box = readBox(fields);
  selection.list = readList(fields);
}

}  // namespace velmor::diffraction

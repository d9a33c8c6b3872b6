#include "textured/poledensity.hpp"

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::textured {

PoleTable::PoleTable(int nres, int numr)
    : nres_(nres > 0 ? nres : 0),
      numr_(numr > 0 ? numr : 0),
      values_(std::size_t(nres_) * std::size_t(numr_), 0.0f) {}

void PoleTable::indatapol(float arnm, float inm, float dpl) {
  if (!(arnm >= 1 && arnm <= float(numr_) && inm >= 1 && inm <= float(nres_)))
    throw Error("Pole density for reflection " + generalText(arnm) + ", bin " + generalText(inm) +
                " lies outside the table");
  values_[index(int(inm), int(arnm))] = dpl;
}

}  // namespace velmor::textured

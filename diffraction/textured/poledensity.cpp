#include "diffraction/textured/poledensity.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::diffraction {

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

float arccos(float v) {
  const double rest = 1.0 - double(v) * v;
  // At v = ±1 the quotient is ∓∞ and the arc tangent ∓π/2.
  const double tangent = rest > 0 ? std::atan(-v / std::sqrt(rest)) : (v > 0 ? -1 : 1) * M_PI / 2;
  return float(tangent + 2 * std::atan(1.0));
}

float PoleTable::poldens(int n, double cosTheta, double cosPhi) const {
  if (nres_ == 0) return 0;
  const float psi = arccos(float(cosTheta * cosPhi));
  const float c = float(0.5 + nres_ * double(psi) / pi);
  const double b = c > nres_ ? nres_ : c < 1 ? 1 : double(c);
  const double e = std::floor(b);
  const float low = poltab(int(e), n);
  if (b == e) return low;
  return float(low + (double(poltab(int(e) + 1, n)) - low) * (b - e));
}

}  // namespace velmor::diffraction

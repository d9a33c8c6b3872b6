#include "diffraction/reflections.hpp"

#include "common/numbers.hpp"
#include "diffraction/strfact.hpp"

namespace velmor::diffraction {

ReflectionList enumerateBox(CrystalState& cell, float wavelength, const ScanBox& box,
                            const std::function<void(float h)>& onH) {
  const std::vector<float> hs = boxValues(box.h1, box.h2);
  const std::vector<float> ks = boxValues(box.k1, box.k2);
  const std::vector<float> ls = boxValues(box.l1, box.l2);
  const std::size_t n = hs.size() * ks.size() * ls.size();
  ReflectionList list;
  list.refh.assign(n, 0.0f);
  list.refk.assign(n, 0.0f);
  list.refl.assign(n, 0.0f);
  list.refoff.assign(n, 0);
  list.reftth.assign(n, 0.0f);
  list.refint.assign(n, 0.0f);
  std::size_t i = 0;
  for (float h : hs) {
    if (onH) onH(h);
    for (float k : ks) {
      for (float l : ls) {
        const StructureFactor sf = strfact(cell, wavelength, h, k, l);
        const float intensity = static_cast<float>(static_cast<double>(sf.f2) * sf.lp);
        if (intensity > intensityThreshold) {
          list.refh[i] = h;
          list.refk[i] = k;
          list.refl[i] = l;
          list.reftth[i] = static_cast<float>(static_cast<double>(sf.tth) * 180 / pi);
          list.refint[i] = intensity;
        } else {
          list.refoff[i] = -1;
        }
        ++i;
      }
    }
  }
  return list;
}

void mergeEqualAngles(ReflectionList& list, double tolerance) {
  const std::size_t n = list.nscan();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (list.refoff[i]) continue;
    const double low = list.reftth[i] - tolerance;
    const double high = list.reftth[i] + tolerance;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (list.refoff[j] || !(low < list.reftth[j] && list.reftth[j] < high)) continue;
      list.refint[i] = static_cast<float>(static_cast<double>(list.refint[i]) + list.refint[j]);
      list.refoff[j] = -1;
      list.refint[j] = 0;
    }
  }
}

}  // namespace velmor::diffraction

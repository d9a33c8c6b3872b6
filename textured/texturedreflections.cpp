#include "textured/texturedreflections.hpp"

#include <cmath>
#include <utility>

namespace velmor::textured {
namespace {

using diffraction::ReflectionList;

void swapEntries(ReflectionList& list, std::size_t i, std::size_t j) {
  std::swap(list.refh[i], list.refh[j]);
  std::swap(list.refk[i], list.refk[j]);
  std::swap(list.refl[i], list.refl[j]);
  std::swap(list.reftth[i], list.reftth[j]);
  std::swap(list.refint[i], list.refint[j]);
}

}  // namespace

ReflectionList texturedReflections(diffraction::CrystalState& cell, float wavelength,
                                   const diffraction::ScanBox& box,
                                   const std::function<void(float h)>& onH) {
  ReflectionList all = diffraction::enumerateBox(cell, wavelength, box, onH);
  diffraction::mergeEqualAngles(all, diffraction::modelMergeTolerance);

  ReflectionList list;
  for (std::size_t i = 0; i < all.nscan(); ++i) {
    if (all.refoff[i]) continue;
    float h = all.refh[i], k = all.refk[i], l = all.refl[i];
    if (h <= 0 && k <= 0 && l <= 0) {
      h = std::fabs(h);
      k = std::fabs(k);
      l = std::fabs(l);
    }
    list.refh.push_back(h);
    list.refk.push_back(k);
    list.refl.push_back(l);
    list.refoff.push_back(0);
    list.reftth.push_back(all.reftth[i]);
    list.refint.push_back(all.refint[i]);
  }

  const std::size_t numr = list.nscan();
  for (std::size_t i = 0; i + 1 < numr; ++i)
    for (std::size_t j = i + 1; j < numr; ++j)
      if (list.reftth[i] > list.reftth[j]) swapEntries(list, i, j);
  return list;
}

}  // namespace velmor::textured

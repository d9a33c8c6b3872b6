// The reflection list over the scan box: every hkl evaluated by strfact, weak ones
// excluded, reflections at the same 2θ merged into the first one enumerated. The
// intensity list and the textured model both build on it (with their own merge
// tolerances). Vectors are indexed from 0 for entry 1, in enumeration order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "diffraction/crystalstate.hpp"
#include "diffraction/hklselection.hpp"

namespace velmor::diffraction {

// Reflections stronger than this (f2 × lp, electrons²) are retained.
inline constexpr float intensityThreshold = 0.5f;
// Merge tolerances in degrees 2θ: the intensity list's and the textured model's.
inline constexpr double listMergeTolerance = 0.0001;
inline constexpr double modelMergeTolerance = 0.00005;

struct ReflectionList {
  std::vector<float> refh, refk, refl;  // Miller indices
  std::vector<std::int16_t> refoff;     // -1: excluded (too weak or merged away)
  std::vector<float> reftth;            // 2θ, degrees
  std::vector<float> refint;            // f2 × lp; 0 once merged away
  std::size_t nscan() const { return refoff.size(); }
};

// Enumerates the box, h outermost, then k, then l innermost, each ascending. An entry is
// retained when its intensity exceeds intensityThreshold; only retained entries get their
// indices, 2θ and intensity. onH, when given, is called with each h before its k and l.
ReflectionList enumerateBox(CrystalState& cell, float wavelength, const ScanBox& box,
                            const std::function<void(float h)>& onH = {});

// Merges retained entries whose 2θ lies strictly within tolerance of an earlier retained
// entry's 2θ into that entry: its intensity collects theirs, they become excluded with
// intensity 0. Later entries are compared with the collecting entry's own angle.
void mergeEqualAngles(ReflectionList& list, double tolerance);

}  // namespace velmor::diffraction

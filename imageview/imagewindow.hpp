// The state of one image window, Hibrid (the experimental image) or model (the modelled
// image): its grid, whether it holds an image, its painting figures and its cuts. The
// two windows differ in a few rules and spellings, chosen by `kind`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/image.hpp"
#include "imageview/imagegrid.hpp"

namespace velmor::imageview {

enum class WindowKind { Hybrid, Model };

struct ImageWindow {
  explicit ImageWindow(WindowKind k) : kind(k) {}

  WindowKind kind;
  Image patrn;
  std::int16_t ldd = 0;  // -1 once an image has been loaded

  // Painting, recomputed at every painting.
  int stp = 1;             // block size, pixels
  std::int16_t style = 0;  // colour style number
  float imin = 0, imax = 0;

  // Cuts: the mode that follows the pointer, the last profile and its kind.
  bool radcut = false;
  bool arccut = false;
  std::vector<float> cut;
  std::string cutkind;
  bool lin = false;  // Hybrid: true for "Integrate", false for "Integrate / Rad"
};

}  // namespace velmor::imageview

// The state of one image window, Hibrid (the experimental image) or model (the modelled
// image): the grid it shows, whether it holds an image, its painting figures and its cuts.
// The two windows differ in a few rules and spellings, chosen by `kind`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/image.hpp"
#include "imageview/colourchoice.hpp"
#include "imageview/imagegrid.hpp"
#include "imageview/mask.hpp"

namespace velmor::imageview {

inline const Image noImage;
inline const Mask noMask;

enum class WindowKind { Hybrid, Model };

// The image as a drawing area's pixels see it (painting.hpp, screenMeans).
struct ScreenMeans {
  enum State : std::uint8_t { Outside, Mean, Masked };
  int width = 0, height = 0;  // the area's pixels
  std::vector<float> value;   // row by row from the top
  std::vector<State> state;
};

struct ImageWindow {
  explicit ImageWindow(WindowKind k) : kind(k) {}

  WindowKind kind;
  // The grid shown, owned elsewhere: by the workbench for the windows (its measured or
  // modelled image), by the caller for tests and benchmarks. Never null.
  const Image* patrn = &noImage;
  bool hasImage = false;  // ldd: set once an image has been loaded
  // The grid's pixels left out of the colour range and painted in their own colour, owned
  // where patrn is; empty (noMask) for none. Never null.
  const Mask* mask = &noMask;

  // Painting, recomputed at every painting.
  int stp = 1;  // block size, pixels
  // The colour style number (style) and the map chosen beside it.
  ColourChoice colours;
  float imin = 0, imax = 0;
  // Painting at the drawing area's resolution (screenMeans) rather than in "# Points"
  // blocks, over an area of screenWidth x screenHeight pixels; the means of the last
  // range scan, which the painting then colours.
  bool screenResolution = false;
  int screenWidth = 0, screenHeight = 0;
  ScreenMeans means;

  // Cuts: the mode that follows the pointer, the last profile and its kind.
  bool radcut = false;
  bool arccut = false;
  std::vector<float> cut;
  std::string cutkind;
  bool lin = false;  // Hybrid: true for "Integrate", false for "Integrate / Rad"
};

}  // namespace velmor::imageview

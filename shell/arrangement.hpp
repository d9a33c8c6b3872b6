// Where the Window menu puts the child windows, and where a window opening for the first
// time goes: boxes in the workspace's pixels, computed without the toolkit.
#pragma once

#include <climits>
#include <vector>

namespace velmor::shell {

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool operator==(const Box&) const = default;
};

struct Extent {
  int width = 0, height = 0;
  bool operator==(const Extent&) const = default;
};

// The sizes a window takes: a fixed window has both ends equal.
struct SizeRange {
  Extent smallest;
  Extent largest{INT_MAX, INT_MAX};
  // The most the height may exceed the width (negative: the least it falls short), for a
  // window whose square picture would cover its controls when it were taller.
  int tallerBy = INT_MAX;
};

// "Experiment and Model": Hybrid and Model XRD side by side across the upper two thirds,
// Show Cut below both.
struct ExperimentBoxes {
  Box hybrid, model, cut;
};
ExperimentBoxes experimentAndModel(Box area, SizeRange hybrid, SizeRange model, SizeRange cut);

// "Crystal": the Cell window above the pole figures on the left, the Reciprocal Lattice
// window over the whole height on the right.
struct CrystalBoxes {
  Box cell, lattice, pole;
};
CrystalBoxes crystal(Box area, SizeRange cell, SizeRange lattice, SizeRange pole);

// "Tile": the windows in a grid of rows and columns over the area, in order, each given its
// cell but never less than its smallest size nor more than its largest; where the area is
// too small for that the boxes overlap rather than shrink, and stay inside as far as their
// sizes allow.
std::vector<Box> tile(Box area, const std::vector<SizeRange>& windows);

// "Cascade": the windows in turn, each `step` pixels right of and below the one before
// (the height of a title bar), each at `wanted` within its size range and the room the
// steps leave; a window that would leave the area starts a new run at the top.
std::vector<Box> cascade(Box area, const std::vector<SizeRange>& windows, Extent wanted, int step);

// A window of `size` placed in the area where it covers none of `taken`, the highest then
// leftmost such place; where there is none, where it covers the least of them.
Box placeFree(Box area, Extent size, const std::vector<Box>& taken);

// A box moved (not shrunk) so that it lies inside the area as far as its size allows.
Box keepInside(Box box, Box area);

}  // namespace velmor::shell

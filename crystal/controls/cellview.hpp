// The 3D cell view Piccell: the rotated cell edges from the origin and every atom of the
// full cell as a circle, projected along the laboratory z axis; and the mouse rotation
// over it (left drag turns about Y and X, right drag about the view's centre).
#pragma once

#include "crystal/controls/uncell.hpp"
#include "platform/canvas.hpp"

namespace velmor::crystal {

// Half the width of the view in Å: 2.1 times the longest committed length, 1 before any
// commit.
float viewExtent(const Crystal& crystal);

// Outline colour of an atom: red grows with Z, blue falls (Z 0 pure blue, Z 99 pure red).
platform::Rgb atomColour(std::int16_t z);

// Clears the view, scales it to ±viewExtent with y upward, draws a, b, c in palette colours
// 9, 10, 12 and the atoms in list order.
void paintCell(platform::Canvas& piccell, const Uncell& cell);

// The pointer over the view, in the view's scale (Å).
class CellMouse {
 public:
  float lastx = 0, lasty = 0;
  // Buttons as a mask, 1 left and 2 right. Only the left button: rotdxdy by a fifth of the
  // pointer's travel (radians); only the right: rotz by the change of its polar angle.
  // The last position follows the pointer in every case. Returns whether it rotated.
  bool move(float x, float y, int buttons, Orientation& orientation);
};

}  // namespace velmor::crystal

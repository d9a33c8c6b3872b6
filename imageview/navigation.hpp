// Zoom and the pointer over an image: the shared region and the one region before it, the
// pointer handler's reading of the buttons, and the overlays it draws (the rubber band and
// the cross that mirrors the pointer on the other window).
#pragma once

#include <cstdint>

#include "experiment/experiment.hpp"
#include "platform/canvas.hpp"

namespace velmor::imageview {

// Saves the shown region as the previous one and shows the rectangle spanned by the two
// corners (image pixels), in either order.
void zoomto(experiment::Experiment& rec, float x, float y, float xanch, float yanch);

// Whether a previous region has been saved (not all four values 0).
bool hasPrevious(const experiment::Experiment& rec);
// "Zoom Prev": swaps the shown and the previous region; false, changing nothing, while
// no region has been saved.
bool zoomprev(experiment::Experiment& rec);

// What a pointer event over the image means, from the buttons now and at the event before
// (1 = left button alone, 0 = none).
enum class PointerStep { Press, Drag, Release, Hover };

// The pointer's state kept per window between events.
struct PointerState {
  float xanch = 0, yanch = 0;  // where the left button went down, image pixels
  std::int16_t lastbtn = 0;    // buttons at the event before
  float xmouse = 0, ymouse = 0;
};

// Classifies the event and keeps the anchor on a press. The caller ends the event with
// finishPointer once it has drawn, zoomed and cut.
PointerStep pointerStep(PointerState& state, float x, float y, int buttons);
void finishPointer(PointerState& state, float x, float y, int buttons);

// A released drag zooms only when it spans more than 10 pixels both ways.
bool wideEnough(const PointerState& state, float x, float y);

// The rubber band from the anchor to (x, y): a white outline whose middle halves are
// dark blue.
void drawRubberBand(platform::Canvas& image, float xanch, float yanch, float x, float y);

// The double cross at (x, y) drawn on the other window: cyan, with a blue one beside it.
void drawDoubleCross(platform::Canvas& image, float x, float y);

}  // namespace velmor::imageview

#include "imageview/navigation.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmor::imageview {

void zoomto(experiment::Experiment& rec, float x, float y, float xanch, float yanch) {
  rec.x1pr = rec.xmin;
  rec.y1pr = rec.ymin;
  rec.x2pr = rec.xmax;
  rec.y2pr = rec.ymax;
  rec.xmin = std::min(x, xanch);
  rec.xmax = std::max(x, xanch);
  rec.ymin = std::min(y, yanch);
  rec.ymax = std::max(y, yanch);
}

bool hasPrevious(const experiment::Experiment& rec) {
  return rec.x1pr != 0 || rec.y1pr != 0 || rec.x2pr != 0 || rec.y2pr != 0;
}

bool zoomprev(experiment::Experiment& rec) {
  if (!hasPrevious(rec)) return false;
  std::swap(rec.xmin, rec.x1pr);
  std::swap(rec.ymin, rec.y1pr);
  std::swap(rec.xmax, rec.x2pr);
  std::swap(rec.ymax, rec.y2pr);
  return true;
}

PointerStep pointerStep(PointerState& state, float x, float y, int buttons) {
  if (buttons == 1 && state.lastbtn == 0) {
    state.xanch = x;
    state.yanch = y;
    return PointerStep::Press;
  }
  if (buttons == 1 && state.lastbtn == 1) return PointerStep::Drag;
  if (buttons == 0 && state.lastbtn == 1) return PointerStep::Release;
  return PointerStep::Hover;
}

void finishPointer(PointerState& state, float x, float y, int buttons) {
  state.xmouse = x;
  state.ymouse = y;
  state.lastbtn = static_cast<std::int16_t>(buttons);
}

bool wideEnough(const PointerState& state, float x, float y) {
  return std::fabs(x - state.xanch) > 10 && std::fabs(y - state.yanch) > 10;
}

void drawRubberBand(platform::Canvas& image, float xanch, float yanch, float x, float y) {
  image.box(xanch, yanch, x, y, platform::paletteColour(15));
  const double u = (double(x) - xanch) / 4, v = (double(y) - yanch) / 4;
  const platform::Rgb blue = platform::paletteColour(1);
  image.line(x - u, yanch, xanch + u, yanch, blue);
  image.line(x - u, y, xanch + u, y, blue);
  image.line(x, y - v, x, yanch + v, blue);
  image.line(xanch, y - v, xanch, yanch + v, blue);
}

void drawDoubleCross(platform::Canvas& image, float x, float y) {
  const platform::Rgb cyan = platform::paletteColour(11), blue = platform::paletteColour(9);
  image.line(x - 20.0, y, x + 20.0, y, cyan);
  image.line(x, y - 20.0, x, y + 20.0, cyan);
  image.line(x - 20.0, y + 1.0, x + 20.0, y + 1.0, blue);
  image.line(x + 1.0, y - 20.0, x + 1.0, y + 20.0, blue);
}

}  // namespace velmor::imageview

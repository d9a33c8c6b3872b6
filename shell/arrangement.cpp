#include "shell/arrangement.hpp"

#include <algorithm>
#include <cstdint>

namespace velmor::shell {

namespace {

int clampTo(int wanted, int smallest, int largest) {
  return std::max(smallest, std::min(wanted, largest));
}

Extent fitted(Extent wanted, const SizeRange& range) {
  const int width = clampTo(wanted.width, range.smallest.width, range.largest.width);
  if (range.tallerBy != INT_MAX) wanted.height = std::min(wanted.height, width + range.tallerBy);
  return {width, clampTo(wanted.height, range.smallest.height, range.largest.height)};
}

Box boxAt(int left, int top, Extent size) {
  return {left, top, size.width, size.height};
}

std::int64_t overlap(const Box& a, const Box& b) {
  const std::int64_t w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
  const std::int64_t h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

Box keepInside(Box box, Box area) {
  box.left = std::max(area.left, std::min(box.left, area.right() - box.width));
  box.top = std::max(area.top, std::min(box.top, area.bottom() - box.height));
  return box;
}

ExperimentBoxes experimentAndModel(Box area, SizeRange hybrid, SizeRange model, SizeRange cut) {
  const int upperLeast = std::max(hybrid.smallest.height, model.smallest.height);
  const int upper = std::max(area.height * 2 / 3, upperLeast);
  const int hybridWidth =
      std::min(std::max(area.width / 2, hybrid.smallest.width), area.width - model.smallest.width);
  const Extent h = fitted({hybridWidth, upper}, hybrid);
  const Extent m = fitted({area.width - h.width, upper}, model);
  const Extent c = fitted({area.width, area.height - upper}, cut);
  ExperimentBoxes boxes{boxAt(area.left, area.top, h), boxAt(area.left + h.width, area.top, m),
                        boxAt(area.left, area.top + upper, c)};
  // On a small area the lower window rather covers the pictures' foot than leaves it.
  boxes.model = keepInside(boxes.model, area);
  boxes.cut = keepInside(boxes.cut, area);
  return boxes;
}

CrystalBoxes crystal(Box area, SizeRange cell, SizeRange lattice, SizeRange pole) {
  const int leftLeast = std::max(cell.smallest.width, pole.smallest.width);
  const int leftWidth = std::max(std::min(area.width / 2, area.width - lattice.smallest.width),
                                 std::min(leftLeast, area.width));
  const Extent p = fitted({leftWidth, area.height / 2}, pole);
  const Extent c = fitted({leftWidth, area.height - p.height}, cell);
  const Extent l = fitted({area.width - leftWidth, area.height}, lattice);
  CrystalBoxes boxes{boxAt(area.left, area.top, c), boxAt(area.left + leftWidth, area.top, l),
                     boxAt(area.left, area.top + c.height, p)};
  boxes.lattice = keepInside(boxes.lattice, area);
  boxes.pole = keepInside(boxes.pole, area);
  return boxes;
}

std::vector<Box> tile(Box area, const std::vector<SizeRange>& windows) {
  std::vector<Box> boxes;
  const int n = static_cast<int>(windows.size());
  if (n == 0) return boxes;
  int columns = 1;
  while (columns * columns < n) ++columns;
  // A wide area takes more columns than rows, a tall one the other way.
  if (area.height > area.width && columns > 1 && (columns - 1) * columns >= n) --columns;
  const int rows = (n + columns - 1) / columns;
  for (int k = 0; k < n; ++k) {
    const int row = k / columns, column = k % columns;
    // The last row's windows share its whole width.
    const int inRow = row == rows - 1 ? n - row * columns : columns;
    const int left = area.left + area.width * column / inRow;
    const int right = area.left + area.width * (column + 1) / inRow;
    const int top = area.top + area.height * row / rows;
    const int bottom = area.top + area.height * (row + 1) / rows;
    boxes.push_back(
        keepInside(boxAt(left, top, fitted({right - left, bottom - top}, windows[k])), area));
  }
  return boxes;
}

std::vector<Box> cascade(Box area, const std::vector<SizeRange>& windows, Extent wanted, int step) {
  std::vector<Box> boxes;
  const int n = static_cast<int>(windows.size());
  const int room = std::max(n - 1, 0) * step;
  int left = area.left, top = area.top;
  for (const SizeRange& range : windows) {
    const Extent size = fitted(
        {std::min(wanted.width, area.width - room), std::min(wanted.height, area.height - room)},
        range);
    if (boxes.size() > 0 &&
        (left + size.width > area.right() || top + size.height > area.bottom())) {
      left = area.left + (left - area.left) % std::max(step, 1) + step / 2;
      top = area.top;
    }
    boxes.push_back(keepInside(boxAt(left, top, size), area));
    left += step;
    top += step;
  }
  return boxes;
}

Box placeFree(Box area, Extent size, const std::vector<Box>& taken) {
  // Candidate corners: the area's, and beside or below every window already there.
  std::vector<int> lefts{area.left}, tops{area.top};
  for (const Box& t : taken) {
    lefts.push_back(t.right());
    tops.push_back(t.bottom());
  }
  std::sort(lefts.begin(), lefts.end());
  std::sort(tops.begin(), tops.end());
  Box best = keepInside(boxAt(area.left, area.top, size), area);
  std::int64_t bestCover = INT64_MAX;
  for (int top : tops)
    for (int left : lefts) {
      const Box candidate = keepInside(boxAt(left, top, size), area);
      std::int64_t cover = 0;
      for (const Box& t : taken) cover += overlap(candidate, t);
      if (cover < bestCover) {
        best = candidate;
        bestCover = cover;
      }
      if (cover == 0) return best;
    }
  return best;
}

}  // namespace velmor::shell

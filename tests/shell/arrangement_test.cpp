#include "shell/arrangement.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmor::shell {
namespace {

bool inside(const Box& b, const Box& area) {
  return b.left >= area.left && b.top >= area.top && b.right() <= area.right() &&
         b.bottom() <= area.bottom();
}

bool overlaps(const Box& a, const Box& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

bool within(const Box& b, const SizeRange& r) {
  return b.width >= r.smallest.width && b.height >= r.smallest.height &&
         b.width <= r.largest.width && b.height <= r.largest.height;
}

// The image windows' and the profile window's sizes as the workbench states them (pixels).
const SizeRange imageWindow{{272, 272}};
const SizeRange modelWindow{{760, 272}};
const SizeRange cutWindow{{400, 200}};
const SizeRange cellWindow{{433, 313}};
// Its square picture covers its controls when the window is less than 27 wider than high.
const SizeRange latticeWindow{{580, 560}, {INT_MAX, INT_MAX}, -27};
const SizeRange poleWindow{{719, 435}, {719, 435}};

TEST(ExperimentAndModel, ImagesSideBySideAboveTheProfile) {
  for (const Box area : {Box{0, 0, 1920, 960}, Box{0, 0, 1366, 620}, Box{10, 20, 1600, 800}}) {
    SCOPED_TRACE(area.width);
    const ExperimentBoxes b = experimentAndModel(area, imageWindow, modelWindow, cutWindow);
    for (const Box& box : {b.hybrid, b.model, b.cut}) EXPECT_TRUE(inside(box, area));
    EXPECT_TRUE(within(b.hybrid, imageWindow));
    EXPECT_TRUE(within(b.model, modelWindow));
    EXPECT_TRUE(within(b.cut, cutWindow));
    // Side by side across the upper two thirds, the whole width filled.
    EXPECT_EQ(b.hybrid.left, area.left);
    EXPECT_EQ(b.model.left, b.hybrid.right());
    EXPECT_EQ(b.model.right(), area.right());
    EXPECT_EQ(b.hybrid.top, area.top);
    EXPECT_EQ(b.model.top, area.top);
    EXPECT_EQ(b.hybrid.height, area.height * 2 / 3);
    EXPECT_EQ(b.model.height, b.hybrid.height);
    // Show Cut below both over the whole width, down to the foot.
    EXPECT_EQ(b.cut.top, b.hybrid.bottom());
    EXPECT_EQ(b.cut.width, area.width);
    EXPECT_EQ(b.cut.bottom(), area.bottom());
  }
  // Halves on a wide area; the Model window's controls take more than half of a narrow one.
  EXPECT_EQ(experimentAndModel({0, 0, 1920, 960}, imageWindow, modelWindow, cutWindow).hybrid.width,
            960);
  EXPECT_EQ(experimentAndModel({0, 0, 1366, 620}, imageWindow, modelWindow, cutWindow).model.width,
            760);
}

TEST(ExperimentAndModel, TooSmallAnAreaKeepsEveryWindowWhole) {
  const Box area{0, 0, 700, 400};
  const ExperimentBoxes b = experimentAndModel(area, imageWindow, modelWindow, cutWindow);
  EXPECT_TRUE(within(b.hybrid, imageWindow));
  EXPECT_TRUE(within(b.model, modelWindow));
  EXPECT_TRUE(within(b.cut, cutWindow));
  // Moved in as far as their sizes allow rather than pushed out of sight.
  EXPECT_EQ(b.model.left, 0);
  EXPECT_EQ(b.cut.bottom(), area.bottom());
}

TEST(CrystalArrangement, CellAbovePoleFiguresLatticeBeside) {
  for (const Box area : {Box{0, 0, 1920, 960}, Box{0, 0, 1366, 620}}) {
    SCOPED_TRACE(area.width);
    const CrystalBoxes b = crystal(area, cellWindow, latticeWindow, poleWindow);
    for (const Box& box : {b.cell, b.lattice, b.pole}) EXPECT_TRUE(inside(box, area));
    EXPECT_TRUE(within(b.cell, cellWindow));
    EXPECT_TRUE(within(b.lattice, latticeWindow));
    EXPECT_TRUE(within(b.pole, poleWindow));
    EXPECT_EQ(b.cell.left, area.left);
    EXPECT_EQ(b.pole.left, area.left);
    EXPECT_EQ(b.lattice.right(), area.right());
    EXPECT_EQ(b.lattice.top, area.top);
    EXPECT_EQ(b.lattice.height, std::min(area.height, b.lattice.width - 27));
    EXPECT_FALSE(overlaps(b.cell, b.lattice));
    EXPECT_FALSE(overlaps(b.pole, b.lattice));
    EXPECT_EQ(b.pole.bottom(), area.bottom());
  }
  // Where the area is wide enough the three do not cover each other.
  const CrystalBoxes wide = crystal({0, 0, 1920, 960}, cellWindow, latticeWindow, poleWindow);
  EXPECT_FALSE(overlaps(wide.cell, wide.pole));
  EXPECT_EQ(wide.cell.bottom(), wide.pole.top);
}

TEST(PlaceFree, FirstFreePlaceThenTheLeastCovered) {
  const Box area{0, 0, 1000, 600};
  // Nothing open: the top left corner.
  EXPECT_EQ(placeFree(area, {300, 200}, {}), (Box{0, 0, 300, 200}));
  // Beside the window already there, not over it.
  EXPECT_EQ(placeFree(area, {300, 200}, {{0, 0, 400, 300}}), (Box{400, 0, 300, 200}));
  // No room to the right: below it.
  EXPECT_EQ(placeFree(area, {700, 200}, {{0, 0, 400, 300}}), (Box{0, 300, 700, 200}));
  // A full area: the place that covers least, kept inside the area.
  const std::vector<Box> full{{0, 0, 600, 600}, {600, 0, 400, 300}};
  const Box placed = placeFree(area, {400, 400}, full);
  EXPECT_EQ(placed, (Box{600, 200, 400, 400}));
  // Larger than the area: its top left corner.
  EXPECT_EQ(placeFree(area, {1200, 700}, {}), (Box{0, 0, 1200, 700}));
}

TEST(KeepInside, MovesWithoutShrinking) {
  const Box area{10, 10, 500, 400};
  EXPECT_EQ(keepInside({400, 300, 200, 200}, area), (Box{310, 210, 200, 200}));
  EXPECT_EQ(keepInside({-50, 0, 100, 100}, area), (Box{10, 10, 100, 100}));
  EXPECT_EQ(keepInside({20, 30, 100, 100}, area), (Box{20, 30, 100, 100}));
  EXPECT_EQ(keepInside({0, 0, 600, 100}, area), (Box{10, 10, 600, 100}));
}

// Tile and Cascade over the nine windows of the workbench on a large and a small
// workspace: none below its smallest size (the fixed ones at their size), each inside the
// area as far as its size allows; tiles on a large area do not overlap, and cascaded
// windows step down and right by a title bar each.
TEST(TileAndCascade, EveryWindowAtAUsableSize) {
  const std::vector<SizeRange> windows{imageWindow,
                                       modelWindow,
                                       cutWindow,
                                       cellWindow,
                                       latticeWindow,
                                       poleWindow,
                                       {{782, 307}, {782, 307}},  // configuration
                                       {{600, 400}},              // cake
                                       {{520, 600}}};             // calibration
  for (const Box area : {Box{0, 0, 2560, 1800}, Box{0, 30, 1366, 620}}) {
    SCOPED_TRACE(area.width);
    const std::vector<Box> tiles = tile(area, windows);
    const std::vector<Box> cascaded = cascade(area, windows, {900, 600}, 28);
    ASSERT_EQ(tiles.size(), windows.size());
    ASSERT_EQ(cascaded.size(), windows.size());
    for (std::size_t k = 0; k < windows.size(); ++k) {
      SCOPED_TRACE(k);
      for (const Box& b : {tiles[k], cascaded[k]}) {
        EXPECT_TRUE(within(b, windows[k]));
        EXPECT_TRUE(b.width > area.width || b.left >= area.left);
        EXPECT_TRUE(b.width > area.width || b.right() <= area.right());
        EXPECT_TRUE(b.height > area.height || (b.top >= area.top && b.bottom() <= area.bottom()));
      }
    }
    if (area.width >= 2560) {
      for (std::size_t i = 0; i < tiles.size(); ++i)
        for (std::size_t j = i + 1; j < tiles.size(); ++j)
          EXPECT_FALSE(overlaps(tiles[i], tiles[j])) << i << " " << j;
      for (std::size_t k = 1; k < cascaded.size(); ++k) {
        EXPECT_EQ(cascaded[k].left - cascaded[k - 1].left, 28);
        EXPECT_EQ(cascaded[k].top - cascaded[k - 1].top, 28);
      }
    }
  }
  EXPECT_TRUE(tile({0, 0, 100, 100}, {}).empty());
  // One window tiles the whole area within its range.
  EXPECT_EQ(tile({0, 0, 1000, 800}, {cutWindow}), (std::vector<Box>{{0, 0, 1000, 800}}));
}

}  // namespace
}  // namespace velmor::shell

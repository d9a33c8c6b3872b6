#include "imageview/navigation.hpp"

#include <gtest/gtest.h>

#include "platform/scripted/scripted.hpp"

namespace velmor::imageview {
namespace {

experiment::Experiment whole() {
  experiment::Experiment rec;
  rec.xmin = 1, rec.ymin = 1, rec.xmax = 400, rec.ymax = 300;
  return rec;
}

TEST(Zoom, ReversedCornersAndThePreviousRegion) {
  experiment::Experiment rec = whole();
  EXPECT_FALSE(zoomprev(rec));  // nothing saved yet: nothing changes
  EXPECT_EQ(rec.xmax, 400.0f);

  zoomto(rec, 100, 100, 300, 200);
  EXPECT_EQ(rec.xmin, 100.0f);
  EXPECT_EQ(rec.ymin, 100.0f);
  EXPECT_EQ(rec.xmax, 300.0f);
  EXPECT_EQ(rec.ymax, 200.0f);
  EXPECT_EQ(rec.x1pr, 1.0f);
  EXPECT_EQ(rec.y2pr, 300.0f);

  ASSERT_TRUE(zoomprev(rec));
  EXPECT_EQ(rec.xmin, 1.0f);
  EXPECT_EQ(rec.ymax, 300.0f);
  ASSERT_TRUE(zoomprev(rec));
  EXPECT_EQ(rec.xmin, 100.0f);
  EXPECT_EQ(rec.ymax, 200.0f);
}

TEST(Pointer, ButtonsBeforeAndNowDecideTheStep) {
  PointerState state;
  struct Event {
    float x, y;
    int buttons;
    PointerStep step;
  };
  const Event events[] = {
      {5, 5, 0, PointerStep::Hover},
      {10, 20, 1, PointerStep::Press},
      {50, 60, 1, PointerStep::Drag},
      {80, 90, 0, PointerStep::Release},
      // Another button, then the left one: neither a press nor a drag, so no new anchor.
      {80, 90, 2, PointerStep::Hover},
      {80, 90, 1, PointerStep::Hover},
      {80, 90, 3, PointerStep::Hover},
  };
  for (const Event& e : events) {
    EXPECT_EQ(pointerStep(state, e.x, e.y, e.buttons), e.step) << e.x << "," << e.buttons;
    finishPointer(state, e.x, e.y, e.buttons);
  }
  EXPECT_EQ(state.xanch, 10.0f);
  EXPECT_EQ(state.yanch, 20.0f);
  EXPECT_EQ(state.xmouse, 80.0f);
}

TEST(Pointer, OnlyADragWiderThanTenPixelsBothWaysZooms) {
  PointerState state;
  pointerStep(state, 100, 100, 1);
  EXPECT_FALSE(wideEnough(state, 105, 300));
  EXPECT_FALSE(wideEnough(state, 110, 300));
  EXPECT_TRUE(wideEnough(state, 111, 89));
}

TEST(Overlays, RubberBandHasDarkBlueMiddleHalves) {
  platform::ScriptedCanvas canvas;
  drawRubberBand(canvas, 0, 0, 80, 40);
  ASSERT_EQ(canvas.count("box"), 1);
  ASSERT_EQ(canvas.count("line"), 4);
  // The top side's middle half: from x 60 to 20 at y 0.
  const auto& first = canvas.calls[1];
  EXPECT_EQ(first.values, (std::vector<double>{60, 0, 20, 0}));
  EXPECT_EQ(first.colour, platform::paletteColour(1));
  EXPECT_EQ(canvas.calls[4].values, (std::vector<double>{0, 30, 0, 10}));
}

TEST(Overlays, DoubleCrossIsCyanWithABlueOneBeside) {
  platform::ScriptedCanvas canvas;
  drawDoubleCross(canvas, 100, 50);
  ASSERT_EQ(canvas.count("line"), 4);
  EXPECT_EQ(canvas.calls[0].values, (std::vector<double>{80, 50, 120, 50}));
  EXPECT_EQ(canvas.calls[0].colour, platform::paletteColour(11));
  EXPECT_EQ(canvas.calls[3].values, (std::vector<double>{101, 30, 101, 70}));
  EXPECT_EQ(canvas.calls[3].colour, platform::paletteColour(9));
}

}  // namespace
}  // namespace velmor::imageview

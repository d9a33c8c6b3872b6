#include "crystal/controls/cellview.hpp"

#include <gtest/gtest.h>

#include "platform/scripted/scripted.hpp"
#include "recorder.hpp"

namespace velmor::crystal {
namespace {

const std::string dataDir = std::string(VELMOR_SOURCE_DIR) + "/data";

struct CellView : testing::Test {
  Recorder recorder;
  Uncell cell{recorder.receivers()};
  platform::ScriptedScreen screen;
  platform::ScriptedCanvas piccell{300, 300};

  const platform::ScriptedCanvas::Call& first(const std::string& op) {
    for (const auto& c : piccell.calls)
      if (c.op == op) return c;
    throw std::runtime_error("no " + op);
  }
};

TEST_F(CellView, ShowsOnlyTheCentreBeforeTheFirstCommit) {
  cell.orientation.redrawcell();
  paintCell(piccell, cell);
  EXPECT_EQ(first("clear").values, (std::vector<double>{-1, 1, 1, -1}));
  EXPECT_EQ(piccell.count("line"), 3);
  EXPECT_EQ(piccell.count("circle"), 0);
}

TEST_F(CellView, DrawsThePlatinumCellOnItsScale) {
  ASSERT_TRUE(cell.ok(dataDir, screen.screen()));
  piccell.forget();
  paintCell(piccell, cell);
  const std::vector<double>& scale = first("clear").values;
  EXPECT_NEAR(scale[0], -8.211, 1e-5);
  EXPECT_NEAR(scale[1], 8.211, 1e-5);
  const auto& a = first("line");
  EXPECT_EQ(a.colour, platform::paletteColour(9));
  EXPECT_NEAR(a.values[2], 3.91, 1e-6);
  ASSERT_EQ(piccell.count("circle"), 4);  // face-centred: four atoms in the cell
  const auto& atom = first("circle");
  EXPECT_NEAR(atom.values[2], 136.0 / 400, 1e-6);
  EXPECT_EQ(atom.colour, atomColour(78));
}

TEST(AtomColour, RunsFromBlueToRedWithZ) {
  EXPECT_EQ(atomColour(0), platform::rgb(0, 0, 255));
  EXPECT_EQ(atomColour(78), platform::rgb(200, 0, 54));
  EXPECT_EQ(atomColour(99), platform::rgb(255, 0, 0));
}

TEST_F(CellView, MouseTurnsWithOneButtonOnly) {
  ASSERT_TRUE(cell.ok(dataDir, screen.screen()));
  CellMouse mouse;
  const struct {
    int buttons;
    bool turns;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    cell.orientation.resetAngles();
    mouse.lastx = 1, mouse.lasty = 0;
    const Vec3 before = cell.orientation.avecr;
    EXPECT_EQ(mouse.move(0, 1, c.buttons, cell.orientation), c.turns);
    EXPECT_EQ(cell.orientation.avecr == before, !c.turns);
    EXPECT_EQ(mouse.lastx, 0.0f);
    EXPECT_EQ(mouse.lasty, 1.0f);
  }
  // A right drag from (1, 0) to (0, 1) turns a quarter about the view's centre.
  cell.orientation.resetAngles();
  mouse.lastx = 1, mouse.lasty = 0;
  mouse.move(0, 1, 2, cell.orientation);
  EXPECT_NEAR(cell.orientation.avecr.x, 0, 1e-5);
  EXPECT_NEAR(cell.orientation.avecr.y, 3.91, 1e-5);
}

}  // namespace
}  // namespace velmor::crystal

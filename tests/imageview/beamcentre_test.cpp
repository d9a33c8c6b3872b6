#include "imageview/beamcentre.hpp"
#include "imageview/beamframe.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scripted/scripted.hpp"

namespace velmor::imageview {
namespace {

RingPoints onCircle(std::initializer_list<double> degrees, double cx, double cy, double r) {
  RingPoints points;
  platform::ScriptedDialogs dialogs;
  for (double a : degrees) {
    const double rad = a * M_PI / 180;
    addRingPoint(points, float(cx + r * std::sin(rad)), float(cy + r * std::cos(rad)), dialogs);
  }
  return points;
}

TEST(BeamCentre, ThreePointsOnARingGiveItsCentre) {
  const struct {
    const char* name;
    std::initializer_list<double> degrees;
    float startX, startY;
  } cases[] = {
      {"worked example", {10, 130, 250}, 480, 510},
      {"points on one side", {0, 40, 80}, 480, 510},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RingPoints points = onCircle(c.degrees, 500, 500, 100);
    experiment::Experiment rec;
    rec.beamX = c.startX, rec.beamY = c.startY;
    platform::ScriptedDialogs dialogs;
    ASSERT_TRUE(calcBeamCentre(points, rec, dialogs));
    EXPECT_NEAR(rec.beamX, 500.0f, 0.05);
    EXPECT_NEAR(rec.beamY, 500.0f, 0.05);
    EXPECT_EQ(points.nring, 0);
    EXPECT_EQ(points.xring[0], -1.0f);
    EXPECT_EQ(points.yring[49], -1.0f);
    EXPECT_EQ(dialogs.beeps, 0);
  }
}

TEST(BeamCentre, StartIsNeverACandidate) {
  // Every ring point is equally far from the start, yet the first pass moves away from it;
  // the later passes bring the centre back.
  const RingPoints points = onCircle({0, 120, 240}, 500, 500, 100);
  const Centre once = searchCentre(points, 500, 500, 1);
  EXPECT_GT(std::hypot(once.x - 500.0, once.y - 500.0), 0.9);
  const Centre all = searchCentre(points, 500, 500);
  EXPECT_NEAR(all.x, 500.0f, 0.05);
  EXPECT_NEAR(all.y, 500.0f, 0.05);
}

TEST(BeamCentre, TooFewOrTooManyPointsBeep) {
  platform::ScriptedDialogs dialogs;
  RingPoints points = onCircle({0, 90}, 500, 500, 100);
  experiment::Experiment rec;
  rec.beamX = 480, rec.beamY = 510;
  EXPECT_FALSE(calcBeamCentre(points, rec, dialogs));
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(rec.beamX, 480.0f);
  EXPECT_EQ(points.nring, 2);  // kept for the next attempt

  for (int k = 2; k < maxRingPoints; ++k) EXPECT_TRUE(addRingPoint(points, k, k, dialogs));
  EXPECT_FALSE(addRingPoint(points, 1, 1, dialogs));
  EXPECT_EQ(points.nring, 50);
  EXPECT_EQ(dialogs.beeps, 2);

  platform::ScriptedCanvas image(100, 100);
  drawrings(points, image);
  markRingPoints(points, image);
  EXPECT_EQ(image.count("line"), 100);
  EXPECT_EQ(image.count("box"), 50);
}

TEST(BeamFrame, EachButtonServesOneClick) {
  BeamFrame frame;
  frame.shown = true;
  experiment::Experiment rec;
  rec.beamX = 480, rec.beamY = 510;
  platform::ScriptedDialogs dialogs;

  EXPECT_FALSE(beamcentr(frame, rec, 10, 20, dialogs));  // no button pressed before
  EXPECT_EQ(rec.beamX, 480.0f);
  EXPECT_EQ(frame.points.nring, 0);

  debyeRingPoint(frame);
  EXPECT_EQ(frame.labeldoing, "Clic D_Ring # 1");
  EXPECT_TRUE(beamcentr(frame, rec, 10, 20, dialogs));
  EXPECT_FALSE(beamcentr(frame, rec, 30, 40, dialogs));  // the second click stores nothing
  EXPECT_EQ(frame.points.nring, 1);
  EXPECT_EQ(frame.labeldoing, "");
  debyeRingPoint(frame);
  EXPECT_EQ(frame.labeldoing, "Clic D_Ring # 2");

  clickManual(frame);
  EXPECT_EQ(frame.labeldoing, "Clic Beam_centr");
  EXPECT_TRUE(beamcentr(frame, rec, 123.5f, 456.25f, dialogs));
  EXPECT_EQ(rec.beamX, 123.5f);
  EXPECT_EQ(rec.beamY, 456.25f);
  EXPECT_FALSE(frame.shown);
  EXPECT_EQ(frame.clkmode, "");

  frame.shown = true;
  EXPECT_FALSE(calcBeamCenter(frame, rec, dialogs));  // one point: beep, keep it
  EXPECT_FALSE(frame.shown);
  EXPECT_EQ(frame.points.nring, 1);
  EXPECT_EQ(dialogs.beeps, 1);
}

}  // namespace
}  // namespace velmor::imageview

#include "experiment/applyconfig.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/error.hpp"

namespace velmor::experiment {
namespace {

TEST(StartUp, RecordAndFieldTexts) {
  StartupState s = startUp("/data/folder");
  const Experiment& rec = s.rec;
  EXPECT_EQ(rec.disdet, 123.8f);
  EXPECT_EQ(rec.detrad, 172.5f);
  EXPECT_EQ(rec.xexpmax, 2300.0f);
  EXPECT_EQ(rec.yexpmax, 2300.0f);
  EXPECT_EQ(rec.lamb, 0.97354f);
  EXPECT_EQ(rec.xc, 1146.5f);
  EXPECT_EQ(rec.yc, 1144.9f);
  EXPECT_EQ(rec.picmil, 6.6666665f);
  EXPECT_EQ(rec.symdir, "/data/folder");
  EXPECT_EQ(rec.filecad, "");
  EXPECT_EQ(rec.xmin, 0.0f);
  EXPECT_EQ(rec.x2pr, 0.0f);
  EXPECT_EQ(s.shared.l, 0);
  EXPECT_TRUE(s.shared.upHalf);
  EXPECT_TRUE(s.shared.expressCalc);
  EXPECT_EQ(s.config.xmaxtxt, " 2300");
  EXPECT_EQ(s.config.ymaxtxt, " 2300");
  EXPECT_EQ(s.config.txtxc, " 1146.5");
  EXPECT_EQ(s.config.txtyc, " 1144.9");
  EXPECT_EQ(s.config.txtpicmil, " 6.666667");
  EXPECT_EQ(s.config.txtpicsiz, " .15");
  EXPECT_EQ(s.config.txtdetdiam, "345");
}

struct ApplyCase {
  const char* name;
  const char* diameter;
  const char* xmax;
  float picmil;
  const char* picmilText;
  const char* sizeText;
};

TEST(ApplyConfig, PixelScaleFromDiameterAndXmax) {
  const ApplyCase cases[] = {
      {"start-up", "345", "2300", 6.6666665f, " 6.666667", " .15"},
      {"300 mm, 3000 px", "300", "3000", 10.0f, " 10", " .1"},
      {"diameter with a unit", "345 mm", "2300", 6.6666665f, " 6.666667", " .15"},
      {"fractional pixels stay floats", "100", "250.5", 2.505f, " 2.505", " .3992016"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartupState s = startUp(".");
    s.config.txtdetdiam = c.diameter;
    s.config.xmaxtxt = c.xmax;
    applyConfig(s.config, s.rec);
    EXPECT_EQ(s.rec.picmil, c.picmil);
    EXPECT_EQ(s.config.txtpicmil, c.picmilText);
    EXPECT_EQ(s.config.txtpicsiz, c.sizeText);
  }
}

TEST(ApplyConfig, TakesEveryFieldLenientlyAndUnchecked) {
  StartupState s = startUp(".");
  s.config.txtdistdet = "abc";
  s.config.txtlambd = "1.5406 A";
  s.config.ymaxtxt = "-7";
  s.config.txtxc = "12,5";
  s.config.txtyc = " 3E2";
  s.config.txtpicmil = "999";  // an output: what is typed there is never read
  applyConfig(s.config, s.rec);
  EXPECT_EQ(s.rec.disdet, 0.0f);
  EXPECT_EQ(s.rec.lamb, 1.5406f);
  EXPECT_EQ(s.rec.yexpmax, -7.0f);
  EXPECT_EQ(s.rec.xc, 12.0f);
  EXPECT_EQ(s.rec.yc, 300.0f);
  EXPECT_EQ(s.config.txtpicmil, " 6.666667");
}

TEST(ApplyConfig, RefusesSizesWithoutAScaleAndChangesNothing) {
  const char* diameters[] = {"0", "-345", "mm", "1E999"};
  const char* xmaxes[] = {"0", "-2300", "", "Xmax"};
  for (int i = 0; i < 8; ++i) {
    StartupState s = startUp(".");
    s.config.txtdistdet = "200";  // would change if the apply went through
    if (i < 4)
      s.config.txtdetdiam = diameters[i];
    else
      s.config.xmaxtxt = xmaxes[i - 4];
    SCOPED_TRACE(i < 4 ? diameters[i] : xmaxes[i - 4]);
    const Experiment before = s.rec;
    const ConfigTexts textsBefore = s.config;
    EXPECT_THROW(applyConfig(s.config, s.rec), Error);
    EXPECT_EQ(s.rec.disdet, before.disdet);
    EXPECT_EQ(s.rec.picmil, before.picmil);
    EXPECT_EQ(s.rec.xexpmax, before.xexpmax);
    EXPECT_EQ(s.config.txtpicmil, textsBefore.txtpicmil);
    EXPECT_EQ(s.config.txtpicsiz, textsBefore.txtpicsiz);
  }
}

TEST(PixelGeometry, DistanceAndScatteringAngle) {
  StartupState s = startUp(".");
  s.rec.xc = 100;
  s.rec.yc = 100;
  s.rec.picmil = 10;
  s.rec.disdet = 100;
  EXPECT_DOUBLE_EQ(pixelDistanceMm(s.rec, 400, 500), 50.0);
  EXPECT_NEAR(pixelTwoTheta(s.rec, 100, 1100), std::atan(1.0), 1e-12);
}

}  // namespace
}  // namespace velmor::experiment

#include "experiment/applyconfig.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/error.hpp"

namespace velmor::experiment {
namespace {

TEST(StartUp, RecordAndFieldTexts) {
  StartupState s = startUp("/data/folder");
  const Experiment& rec = s.rec;
  EXPECT_EQ(rec.detectorDistance, 123.8f);
  EXPECT_EQ(rec.detectorRadius, 172.5f);
  EXPECT_EQ(rec.detectorWidth, 2300.0f);
  EXPECT_EQ(rec.detectorHeight, 2300.0f);
  EXPECT_EQ(rec.wavelength, 0.97354f);
  EXPECT_EQ(rec.beamX, 1146.5f);
  EXPECT_EQ(rec.beamY, 1144.9f);
  EXPECT_EQ(rec.pixelsPerMm, 6.6666665f);
  EXPECT_EQ(rec.symdir, "/data/folder");
  EXPECT_EQ(rec.filecad, "");
  EXPECT_EQ(rec.xmin, 0.0f);
  EXPECT_EQ(rec.x2pr, 0.0f);
  EXPECT_FALSE(s.shared.imagePresent);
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
  float pixelsPerMm;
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
    EXPECT_EQ(s.rec.pixelsPerMm, c.pixelsPerMm);
    EXPECT_EQ(s.config.txtpicmil, c.picmilText);
    EXPECT_EQ(s.config.txtpicsiz, c.sizeText);
  }
}

TEST(ApplyConfig, TakesEveryFieldLeniently) {
  StartupState s = startUp(".");
  s.config.txtdistdet = "250 mm";
  s.config.txtlambd = "1.5406 A";
  s.config.ymaxtxt = "30.4";
  s.config.txtxc = "12,5";
  s.config.txtyc = " 3E2";
  s.config.txtpicmil = "999";  // an output: what is typed there is never read
  applyConfig(s.config, s.rec);
  EXPECT_EQ(s.rec.detectorDistance, 250.0f);
  EXPECT_EQ(s.rec.wavelength, 1.5406f);
  EXPECT_EQ(s.rec.detectorHeight, 30.4f);
  EXPECT_EQ(s.rec.beamX, 12.0f);
  EXPECT_EQ(s.rec.beamY, 300.0f);
  EXPECT_EQ(s.config.txtpicmil, " 6.666667");
}

// Geometry no computation can use is refused whole: before, a distance of 0 put every
// pixel at 90°, Ymax 0 gave an empty image and Lambda 1e308 an all-zero profile.
TEST(ApplyConfig, RefusesGeometryWithoutMeaningAndChangesNothing) {
  const struct {
    std::string ConfigTexts::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {&ConfigTexts::txtdetdiam, "0", "detector diameter"},
      {&ConfigTexts::txtdetdiam, "-345", "detector diameter"},
      {&ConfigTexts::txtdetdiam, "mm", "detector diameter"},
      {&ConfigTexts::txtdetdiam, "1E999", "detector diameter"},
      {&ConfigTexts::xmaxtxt, "0", "Xmax"},
      {&ConfigTexts::xmaxtxt, "-2300", "Xmax"},
      {&ConfigTexts::xmaxtxt, "", "Xmax"},
      {&ConfigTexts::xmaxtxt, "Xmax", "Xmax"},
      {&ConfigTexts::ymaxtxt, "0", "Ymax"},
      {&ConfigTexts::ymaxtxt, "-5", "Ymax"},
      {&ConfigTexts::ymaxtxt, "-1e308", "Ymax"},
      {&ConfigTexts::txtdistdet, "0", "distance"},
      {&ConfigTexts::txtdistdet, "-123.8", "distance"},
      {&ConfigTexts::txtlambd, "0", "Lambda"},
      {&ConfigTexts::txtlambd, "1e308", "Lambda"},
      {&ConfigTexts::txtyc, "1e39", "beam centre"},
  };
  for (const auto& c : cases) {
    StartupState s = startUp(".");
    s.config.txtdistdet = "200";  // would change if the apply went through
    s.config.*c.field = c.text;
    SCOPED_TRACE(std::string(c.message) + " " + c.text);
    const Experiment before = s.rec;
    const ConfigTexts textsBefore = s.config;
    try {
      applyConfig(s.config, s.rec);
      ADD_FAILURE() << "expected an Error";
    } catch (const Error& e) {
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
    }
    EXPECT_EQ(s.rec.detectorDistance, before.detectorDistance);
    EXPECT_EQ(s.rec.pixelsPerMm, before.pixelsPerMm);
    EXPECT_EQ(s.rec.detectorWidth, before.detectorWidth);
    EXPECT_EQ(s.config.txtpicmil, textsBefore.txtpicmil);
    EXPECT_EQ(s.config.txtpicsiz, textsBefore.txtpicsiz);
  }
}

TEST(PixelGeometry, DistanceAndScatteringAngle) {
  StartupState s = startUp(".");
  s.rec.beamX = 100;
  s.rec.beamY = 100;
  s.rec.pixelsPerMm = 10;
  s.rec.detectorDistance = 100;
  EXPECT_DOUBLE_EQ(pixelDistanceMm(s.rec, 400, 500), 50.0);
  EXPECT_NEAR(pixelTwoTheta(s.rec, 100, 1100), std::atan(1.0), 1e-12);
}

}  // namespace
}  // namespace velmor::experiment

// The Calibration window's flows on a synthetic calibrant image through the scripted
// screen: Pick Rings and Refine find the geometry, Apply puts it into the configuration,
// and every refusal, failure and cancel leaves the configuration as it was.
#include "calibration/controls/calibrationsession.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numbers>

#include "geometry/conventions.hpp"
#include "geometry/ponifile.hpp"
#include "platform/scripted/scripted.hpp"
#include "tests/calibration/ringimage.hpp"

namespace velmor::calibration {
namespace {

constexpr double degree = std::numbers::pi / 180;
constexpr int size = 400;

// CeO2's rings, 3° tilted, on a 400-pixel detector; the configuration starts 4 pixels and
// 2 mm off, untilted.
geometry::DetectorGeometry truth() {
  return geometry::fromFit2D({100, 200.3, 190.7, 3, 35, 172, 172, 0.5});
}

geometry::DetectorGeometry start() {
  geometry::Fit2DGeometry f = geometry::toFit2D(truth());
  f.centreX += 3, f.centreY -= 3, f.directDistanceMm += 2;
  f.tiltDeg = 0, f.tiltPlaneRotationDeg = 0;
  return geometry::fromFit2D(f);
}

// The workbench with the image and the start, the session and the scripted screen.
struct Scene {
  Scene() {
    bench.configTexts().xmaxtxt = bench.configTexts().ymaxtxt = std::to_string(size);
    bench.applyConfig();
    bench.importGeometry(start());
    const Calibrant ceria = readCalibrantFile(calibrantPath(VELMOR_SOURCE_DIR "/data", "CeO2"));
    bench.setMeasuredImage(testing::ringImage(truth(), ceria.dSpacings, size, size));
    before = bench.geometry();
    textsBefore = bench.configTexts();
  }

  bool run(const std::optional<CalibrationSession::Work>& work, const Progress& progress = {}) {
    return work && runAtOnce(*work, screen.dialogs, progress);
  }

  void expectConfigurationUnchanged() {
    EXPECT_EQ(bench.geometry(), before);
    EXPECT_EQ(bench.configTexts().txtxc, textsBefore.txtxc);
    EXPECT_EQ(bench.configTexts().txtdistdet, textsBefore.txtdistdet);
    EXPECT_EQ(bench.configTexts().txttilt, textsBefore.txttilt);
  }

  workbench::Workbench bench{VELMOR_SOURCE_DIR "/data"};
  platform::ScriptedScreen screen;
  CalibrationSession session{bench, screen.screen()};
  geometry::DetectorGeometry before;
  experiment::ConfigTexts textsBefore;
};

class Session : public ::testing::Test, public Scene {};

TEST_F(Session, OffersTheBundledStandardsAndTheCrystalStartingWithCeria) {
  const std::vector<std::string> choices = session.calibrantChoices();
  for (const char* name : {"CeO2", "LaB6", "Si", "Al2O3"})
    EXPECT_NE(std::find(choices.begin(), choices.end(), name), choices.end()) << name;
  EXPECT_EQ(choices.back(), myCrystal);
  EXPECT_EQ(session.calibrantChoice(), "CeO2");
  const StartTexts t = session.startTexts();
  EXPECT_EQ(t.distance, "102.000");
  EXPECT_EQ(t.tilt, "0.000");
  EXPECT_EQ(t.wavelength, "0.50000");
}

TEST_F(Session, PickRefineAndApplyBringTheConfigurationToTheTruth) {
  ASSERT_TRUE(run(session.pick())) << ::testing::PrintToString(screen.dialogs.messages());
  EXPECT_GE(session.ringsWithPoints().size(), 4u);
  EXPECT_GT(session.points().size(), 100u);
  // Nothing is refined or applied yet.
  EXPECT_FALSE(session.refinement());
  expectConfigurationUnchanged();

  ASSERT_TRUE(run(session.refine()));
  ASSERT_TRUE(session.refinement());
  const geometry::Fit2DGeometry found = geometry::toFit2D(session.refinement()->geometry);
  const geometry::Fit2DGeometry t = geometry::toFit2D(truth());
  EXPECT_NEAR(found.centreX, t.centreX, 0.05);
  EXPECT_NEAR(found.centreY, t.centreY, 0.05);
  EXPECT_NEAR(found.directDistanceMm, t.directDistanceMm, 0.02);
  EXPECT_NEAR(found.tiltDeg, t.tiltDeg, 0.02);
  EXPECT_NE(session.resultsText().find("Distance"), std::string::npos);
  EXPECT_NE(session.resultsText().find("±"), std::string::npos);
  // Under Fit2D's centre, the fields' centre Apply sets, half a pixel on, said as such.
  const std::string said = session.resultsText();
  const std::size_t fit2d = said.find("Fit2D:"), fields = said.find("Apply sets X_Beam Centre ");
  ASSERT_NE(fields, std::string::npos);
  EXPECT_LT(fit2d, fields);
  EXPECT_NEAR(std::stod(said.substr(fields + 25)), found.centreX + 0.5, 1e-3);
  expectConfigurationUnchanged();

  // One mark per point used, in its ring's colour; the plot's texts keep apart.
  platform::ScriptedCanvas plot(300, 200);
  session.drawResiduals(plot);
  EXPECT_EQ(static_cast<std::size_t>(plot.count("fillbox")), session.points().size());
  const auto texts = plot.callsOf("text");
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(platform::overlap(texts[i].area, texts[j].area))
          << texts[i].text << " over " << texts[j].text;

  ASSERT_TRUE(session.apply());
  const geometry::Fit2DGeometry applied = geometry::toFit2D(bench.geometry());
  EXPECT_NEAR(applied.centreX, t.centreX, 0.05);
  EXPECT_NEAR(applied.directDistanceMm, t.directDistanceMm, 0.02);
  EXPECT_NEAR(applied.tiltDeg, t.tiltDeg, 0.02);
  EXPECT_NE(bench.configTexts().txttilt, textsBefore.txttilt);
  EXPECT_TRUE(screen.dialogs.messages().empty());

  const std::string poni = (std::filesystem::temp_directory_path() / "calwin_test.poni").string();
  ASSERT_TRUE(session.saveGeometry(poni));
  EXPECT_NEAR(geometry::readPoniFile(poni).distance, session.refinement()->geometry.distance, 1e-9);
  std::filesystem::remove(poni);
}

TEST_F(Session, ACancelledPickOrRefineChangesNothing) {
  const Progress stop([](const ProgressStep&) { return false; });
  EXPECT_FALSE(run(session.pick(), stop));
  EXPECT_TRUE(session.points().empty());
  ASSERT_TRUE(run(session.pick()));
  const std::size_t picked = session.points().size();
  EXPECT_FALSE(run(session.refine(), stop));
  EXPECT_FALSE(session.refinement());
  EXPECT_EQ(session.points().size(), picked);
  EXPECT_EQ(screen.dialogs.messages(), std::vector<std::string>(2, std::string(cancelledMessage)));
  expectConfigurationUnchanged();
}

TEST_F(Session, BadInputIsRefusedWithAMessage) {
  const struct {
    const char* what;
    std::function<bool(Scene&)> act;
    const char* says;
  } cases[] = {
      {"no image",
       [](Scene& s) {
         s.bench.setMeasuredImage({});
         return s.run(s.session.pick());
       },
       "No image"},
      {"no wavelength",
       [](Scene& s) {
         s.bench.record().wavelength = 0;
         s.before = s.bench.geometry();
         return s.run(s.session.pick());
       },
       "No wavelength"},
      {"refine without points", [](Scene& s) { return s.run(s.session.refine()); },
       "No ring points"},
      {"apply before refining", [](Scene& s) { return s.session.apply(); }, "No refined geometry"},
      {"save before refining",
       [](Scene& s) { return s.session.saveGeometry("/nonexistent/x.poni"); },
       "No refined geometry"},
      {"the crystal without reflections",
       [](Scene& s) {
         s.session.chooseCalibrant(std::string(myCrystal));
         return s.run(s.session.pick());
       },
       "no reflections"},
      {"a start too far off",
       [](Scene& s) {
         geometry::Fit2DGeometry f = geometry::toFit2D(start());
         f.directDistanceMm *= 2.5;
         s.bench.importGeometry(geometry::fromFit2D(f));
         s.before = s.bench.geometry();
         s.textsBefore = s.bench.configTexts();
         return s.run(s.session.pick());
       },
       "ring"},
      {"fewer points than parameters",
       [](Scene& s) {
         s.session.addPoint(250, 190);
         s.session.addPoint(190, 250);
         return s.run(s.session.refine());
       },
       "ring points cannot fix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    EXPECT_FALSE(c.act(s));
    ASSERT_EQ(s.screen.dialogs.messages().size(), 1u);
    EXPECT_NE(s.screen.dialogs.messages()[0].find(c.says), std::string::npos)
        << s.screen.dialogs.messages()[0];
    EXPECT_FALSE(s.session.refinement());
    s.expectConfigurationUnchanged();
  }
}

TEST_F(Session, ClickedPointsJoinTheNearestRingAndSurviveThePicking) {
  const Calibrant ceria = readCalibrantFile(calibrantPath(VELMOR_SOURCE_DIR "/data", "CeO2"));
  const std::vector<double> rings = ringTwoTheta(ceria.dSpacings, before.wavelength);
  const geometry::PixelGeometry pixels(before);
  // A little inside ring 2 (the third) under the configuration's geometry, straight right.
  const auto onRing = pixels.pointOf(rings[2] - 0.05 * degree, 0);
  ASSERT_TRUE(onRing);
  EXPECT_EQ(session.addPoint(onRing->x, onRing->y), 2);
  ASSERT_EQ(session.points().size(), 1u);
  EXPECT_TRUE(session.points()[0].manual);

  platform::ScriptedCanvas picture(size, size);
  picture.setScale(0, 0, size, size);
  session.drawPoints(picture);
  EXPECT_EQ(picture.count("line"), 2);
  EXPECT_EQ(picture.count("circle"), 1);
  EXPECT_EQ(picture.callsOf("line")[0].colour, ringColour(2));

  ASSERT_TRUE(run(session.pick()));
  EXPECT_EQ(std::count_if(session.points().begin(), session.points().end(),
                          [](const RingPoint& p) { return p.manual; }),
            1);

  // A point removed near a click, then a whole ring; another calibrant clears them all.
  const std::size_t all = session.points().size();
  const RingPoint some = session.points()[all / 2];
  EXPECT_TRUE(session.removePointNear(some.x + 0.5, some.y, 2));
  EXPECT_EQ(session.points().size(), all - 1);
  EXPECT_FALSE(session.removePointNear(-100, -100, 2));
  const int ring = session.ringsWithPoints().front();
  session.removeRing(ring);
  EXPECT_EQ(std::count_if(session.points().begin(), session.points().end(),
                          [ring](const RingPoint& p) { return p.ring == ring; }),
            0);
  EXPECT_NE(session.ringCaption(2).find("points"), std::string::npos);
  session.chooseCalibrant("LaB6");
  EXPECT_TRUE(session.points().empty());
}

TEST_F(Session, TheCrystalsReflectionsServeAsTheCalibrant) {
  const Calibrant ceria = readCalibrantFile(calibrantPath(VELMOR_SOURCE_DIR "/data", "CeO2"));
  diffraction::ReflectionList& list = bench.diffraction().ref;
  for (double d : ceria.dSpacings) {
    list.refh.push_back(1), list.refk.push_back(1), list.refl.push_back(1);
    list.refoff.push_back(0);
    list.reftth.push_back(static_cast<float>(geometry::twoThetaOfD(d, before.wavelength) / degree));
    list.refint.push_back(100);
  }
  session.chooseCalibrant(std::string(myCrystal));
  ASSERT_TRUE(run(session.pick())) << ::testing::PrintToString(screen.dialogs.messages());
  ASSERT_TRUE(run(session.refine()));
  EXPECT_NEAR(geometry::toFit2D(session.refinement()->geometry).centreX,
              geometry::toFit2D(truth()).centreX, 0.05);
  EXPECT_NE(session.ringCaption(0).find("(1 1 1)"), std::string::npos);
}

}  // namespace
}  // namespace velmor::calibration

#include "workbench/workbench.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "geometry/conventions.hpp"

namespace velmor::workbench {
namespace {

struct Recorder {
  std::vector<Change> seen;
  Workbench::Observer observer() {
    return [this](Change c) { seen.push_back(c); };
  }
};

TEST(Workbench, InstrumentChangesAreAnnouncedOnlyWhenMade) {
  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());

  bench.configTexts().txtdistdet = "200";
  bench.applyConfig();
  EXPECT_EQ(bench.instrument().detectorDistance, 200.0f);

  bench.setBeamCentre(10.5f, 20.25f);
  EXPECT_EQ(bench.instrument().beamX, 10.5f);
  EXPECT_EQ(bench.instrument().beamY, 20.25f);
  // The configuration window's X_Beam Centre and Y_Beam Centre follow.
  EXPECT_EQ(bench.configTexts().txtxc, " 10.5");
  EXPECT_EQ(bench.configTexts().txtyc, " 20.25");

  // A refused geometry changes nothing and tells no one.
  bench.configTexts().txtlambd = "-1.5";
  EXPECT_THROW(bench.applyConfig(), Error);
  EXPECT_EQ(bench.instrument().wavelength, 0.97354f);
  EXPECT_EQ(bench.instrument().detectorDistance, 200.0f);

  EXPECT_EQ(r.seen, (std::vector{Change::Instrument, Change::Instrument}));
}

// The tilt fields are applied with the others: the model's geometry carries them, and a
// tilt out of range refuses the whole Apply Config.
TEST(Workbench, TiltIsAppliedBesideTheInstrument) {
  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  EXPECT_EQ(bench.tilt(), geometry::InstrumentTilt{});
  EXPECT_EQ(bench.geometry(), geometry::fromInstrument(bench.instrument()));

  bench.configTexts().txttilt = "1.083";
  bench.configTexts().txttiltrot = "12.646";
  bench.configTexts().txtdistdet = "208.689";
  bench.applyConfig();
  EXPECT_DOUBLE_EQ(bench.tilt().tiltDeg, 1.083);
  EXPECT_DOUBLE_EQ(bench.tilt().tiltPlaneRotationDeg, 12.646);
  EXPECT_EQ(bench.geometry(), geometry::fromInstrument(bench.instrument(), bench.tilt()));
  const geometry::Fit2DGeometry fit2d = geometry::toFit2D(bench.geometry());
  EXPECT_NEAR(fit2d.tiltDeg, 1.083, 1e-9);
  EXPECT_NEAR(fit2d.tiltPlaneRotationDeg, 12.646, 1e-9);
  EXPECT_NEAR(fit2d.directDistanceMm, 208.689, 1e-4);
  EXPECT_EQ(r.seen, std::vector{Change::Instrument});

  const struct {
    const char* tilt;
    const char* rotation;
  } refused[] = {{"-0.5", "0"}, {"90", "0"}, {"135", "0"}, {"1e999", "0"}, {"1", "1e999"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.tilt) + " / " + c.rotation);
    bench.configTexts().txttilt = c.tilt;
    bench.configTexts().txttiltrot = c.rotation;
    bench.configTexts().txtdistdet = "300";
    EXPECT_THROW(bench.applyConfig(), Error);
    EXPECT_EQ(bench.instrument().detectorDistance, 208.689f);
    EXPECT_DOUBLE_EQ(bench.tilt().tiltDeg, 1.083);
  }
  EXPECT_EQ(r.seen, std::vector{Change::Instrument});

  // A start-up straightens the detector again.
  bench.startUp("/data");
  EXPECT_EQ(bench.tilt(), geometry::InstrumentTilt{});
}

// "Import Geometry…" in the model: the texts a user would have typed, applied; the
// geometry comes back as it went in, to the instrument's 32-bit precision.
TEST(Workbench, ImportedGeometryComesBackThroughTheTexts) {
  geometry::DetectorGeometry tilted;
  tilted.distance = 0.2;
  tilted.poni1 = 0.11;
  tilted.poni2 = 0.09;
  tilted.rot1 = 0.05;
  tilted.rot2 = -0.08;
  tilted.pixel1 = 1.5e-4;  // taller than wide: the pixel aspect goes into the model
  tilted.pixel2 = 1e-4;
  tilted.wavelength = 0.7e-10;

  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  // An Xmax typed but not yet applied: Apply Config takes it, so the diameter is for it.
  bench.configTexts().xmaxtxt = "1150";
  bench.importGeometry(tilted);
  EXPECT_EQ(bench.instrument().detectorWidth, 1150.0f);
  EXPECT_EQ(r.seen, std::vector{Change::Instrument});
  EXPECT_DOUBLE_EQ(bench.tilt().pixelAspect, 1.5);
  EXPECT_NEAR(bench.instrument().pixelsPerMm, 10.0f, 1e-4);
  EXPECT_NEAR(bench.instrument().wavelength, 0.7f, 1e-6);
  EXPECT_EQ(bench.configTexts().txtdetdiam, leadingBlankText(115.0f));  // 1150 pixels of 0.1 mm
  const geometry::InstrumentGeometry terms = geometry::toInstrument(tilted);
  EXPECT_EQ(bench.configTexts().txtxc, leadingBlankText(static_cast<float>(terms.beamX)));
  EXPECT_EQ(bench.configTexts().txttilt, leadingBlankText(static_cast<float>(terms.tilt.tiltDeg)));

  const geometry::DetectorGeometry back = bench.geometry();
  for (const auto& [name, got, want] : {std::tuple{"distance", back.distance, tilted.distance},
                                        std::tuple{"poni1", back.poni1, tilted.poni1},
                                        std::tuple{"poni2", back.poni2, tilted.poni2},
                                        std::tuple{"pixel1", back.pixel1, tilted.pixel1},
                                        std::tuple{"pixel2", back.pixel2, tilted.pixel2}})
    EXPECT_NEAR(got, want, 1e-6 * want) << name;
  // Rot3 is not one of the tilt's terms; the rays are.
  const geometry::PixelGeometry in(tilted), out(back);
  for (const auto& [x, y] :
       {std::pair{1.0, 1.0}, std::pair{2300.0, 1.0}, std::pair{1200.0, 900.0}}) {
    EXPECT_NEAR(out.rayTo(x, y).twoTheta, in.rayTo(x, y).twoTheta, 1e-6) << x << ", " << y;
    EXPECT_NEAR(out.rayTo(x, y).chi, in.rayTo(x, y).chi, 1e-5) << x << ", " << y;
  }

  // A geometry Apply Config refuses (the beam runs along the detector) changes nothing,
  // texts included.
  const experiment::ConfigTexts before = bench.configTexts();
  geometry::DetectorGeometry edgeOn = tilted;
  edgeOn.rot1 = std::numbers::pi / 2;
  EXPECT_THROW(bench.importGeometry(edgeOn), Error);
  EXPECT_EQ(bench.configTexts().txtxc, before.txtxc);
  EXPECT_EQ(bench.configTexts().txttilt, before.txttilt);
  EXPECT_EQ(bench.configTexts().txtdetdiam, before.txtdetdiam);
  EXPECT_EQ(bench.geometry(), back);
  EXPECT_EQ(r.seen, std::vector{Change::Instrument});
}

TEST(Workbench, ConfigurationFileRoundTripAndRefusal) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "workbench_config";
  std::filesystem::create_directories(dir);
  const std::string saved = (dir / "saved.cnf").string();
  const std::string broken = (dir / "broken.cnf").string();
  std::ofstream(broken) << "not a configuration\n";

  Workbench source("/data");
  source.configTexts().txtdistdet = "250";
  source.applyConfig();
  source.saveConfiguration(saved);

  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  EXPECT_THROW(bench.loadConfiguration(broken), Error);
  EXPECT_TRUE(r.seen.empty());
  EXPECT_EQ(bench.instrument().detectorDistance, 123.8f);

  bench.loadConfiguration(saved);
  EXPECT_EQ(bench.instrument().detectorDistance, 250.0f);
  EXPECT_EQ(r.seen, std::vector{Change::Instrument});
}

TEST(Workbench, StartUpKeepsTheRecordInPlaceAndObserversCanLeave) {
  Workbench bench("/first");
  experiment::Experiment& held = bench.record();
  Recorder kept, left;
  bench.observe(kept.observer());
  const std::size_t id = bench.observe(left.observer());
  bench.forget(id);

  bench.setBeamCentre(1, 2);
  bench.startUp("/second");
  EXPECT_EQ(held.symdir, "/second");
  EXPECT_EQ(held.beamX, 1146.5f);
  EXPECT_EQ(&held, &bench.record());
  EXPECT_EQ(kept.seen.size(), 2u);
  EXPECT_TRUE(left.seen.empty());
}

// After a detector's size, an imported tilt and a moved centre, the reset brings the
// start-up configuration back; the data folder, the chosen file and the image stay.
TEST(Workbench, ResetConfigurationBringsTheStartUpValuesBack) {
  Workbench bench("/data");
  Workbench fresh("/data");
  bench.record().filecad = "lambda.nxs";
  bench.setMeasuredImage(Image(4, 3));
  bench.configTexts().xmaxtxt = "1554";
  bench.configTexts().ymaxtxt = "516";
  bench.configTexts().txttilt = "1.5";
  bench.applyConfig();
  bench.setBeamCentre(12, 34);
  Recorder r;
  bench.observe(r.observer());

  bench.resetConfiguration();
  const auto texts = [](const experiment::ConfigTexts& t) {
    return std::tie(t.xmaxtxt, t.ymaxtxt, t.txtpicsiz, t.txtpicmil, t.txtdetdiam, t.txtdistdet,
                    t.txtlambd, t.txtxc, t.txtyc, t.txttilt, t.txttiltrot);
  };
  EXPECT_EQ(texts(bench.configTexts()), texts(fresh.configTexts()));
  EXPECT_EQ(bench.geometry(), fresh.geometry());
  EXPECT_EQ(bench.instrument().detectorWidth, 2300.0f);
  EXPECT_EQ(bench.tilt(), geometry::InstrumentTilt{});
  EXPECT_EQ(bench.record().filecad, "lambda.nxs");
  EXPECT_EQ(bench.record().symdir, "/data");
  EXPECT_EQ(bench.measuredImage().xsize(), 4);
  EXPECT_EQ(r.seen, std::vector{Change::Instrument});
}

TEST(Workbench, ImagesMoveInAndEachIsAnnounced) {
  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  EXPECT_TRUE(bench.measuredImage().empty());
  EXPECT_TRUE(bench.modelImage().empty());
  // The windows keep pointing at the held images: setting one replaces it in place.
  const Image* measuredHeld = &bench.measuredImage();
  const Image* modelHeld = &bench.modelImage();

  Image measured(3, 2);
  measured.at(3, 2) = 7;
  const float* pixels = measured.pixels().data();
  bench.setMeasuredImage(std::move(measured));
  EXPECT_EQ(bench.measuredImage().pixels().data(), pixels);  // moved, not copied
  EXPECT_EQ(bench.measuredImage().at(3, 2), 7.0f);
  EXPECT_TRUE(bench.modelImage().empty());

  Image model(1, 1);
  model.at(1, 1) = 5;
  bench.setModelImage(model);
  EXPECT_EQ(bench.modelImage(), model);
  EXPECT_EQ(bench.measuredImage().at(3, 2), 7.0f);

  EXPECT_EQ(&bench.measuredImage(), measuredHeld);
  EXPECT_EQ(&bench.modelImage(), modelHeld);
  EXPECT_EQ(r.seen, (std::vector{Change::MeasuredImage, Change::ModelImage}));
}

// Reversed rows turn the image shown and every later one, with their own masks and a mask
// file; turning back gives the file's order again. An odd height keeps its middle row.
TEST(Workbench, MeasuredRowsReversedTurnImagesAndMasks) {
  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  const auto image = [](float base) {
    Image i(2, 3);
    for (int y = 1; y <= 3; ++y)
      for (int x = 1; x <= 2; ++x) i.at(x, y) = base + 10 * y + x;
    return i;
  };
  imageview::Mask own(2, 3);
  own.set(1, 1);  // bottom-left
  bench.setMeasuredImage(image(0), own);
  imageview::Mask file(2, 3);
  file.set(2, 3);  // top-right
  bench.setMaskFile("gaps.edf", file);

  bench.setMeasuredRowsReversed(true);
  EXPECT_EQ(bench.measuredImage().at(1, 3), 11.0f);
  EXPECT_EQ(bench.measuredImage().at(2, 2), 22.0f);
  EXPECT_EQ(bench.measuredImage().at(2, 1), 32.0f);
  EXPECT_TRUE(bench.measuredMask().masked(1, 3));
  EXPECT_TRUE(bench.measuredMask().masked(2, 1));
  EXPECT_EQ(bench.measuredMask().count(), 2u);

  // The next frame comes turned; its own mask too, the mask file stays.
  bench.setMeasuredImage(image(100), own);
  EXPECT_EQ(bench.measuredImage().at(1, 3), 111.0f);
  EXPECT_TRUE(bench.measuredMask().masked(1, 3));
  EXPECT_TRUE(bench.measuredMask().masked(2, 1));

  bench.setMeasuredRowsReversed(true);  // no change, nothing told
  bench.setMeasuredRowsReversed(false);
  EXPECT_EQ(bench.measuredImage(), image(100));
  EXPECT_TRUE(bench.measuredMask().masked(1, 1));
  EXPECT_TRUE(bench.measuredMask().masked(2, 3));
  EXPECT_EQ(r.seen, (std::vector{Change::MeasuredImage, Change::MeasuredMask, Change::MeasuredImage,
                                 Change::MeasuredImage, Change::MeasuredImage}));
}

TEST(Workbench, CommittedCrystalIsKeptAndAnnounced) {
  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  EXPECT_EQ(bench.crystal().nasu(), 0);
  crystal::Crystal c;
  c.cellsg = 194;
  c.cella = 3.2f;
  c.addAtom({12, "Mg", 0.25f, 0.5f, 0.75f});
  bench.setCrystal(c);
  EXPECT_EQ(bench.crystal().cellsg, 194);
  EXPECT_EQ(bench.crystal().asusym, std::vector<std::string>{"Mg"});
  // A start-up resets the instrument, not the crystal the Cell window holds.
  bench.startUp("/data");
  EXPECT_EQ(bench.crystal().cella, 3.2f);
  EXPECT_EQ(r.seen, (std::vector{Change::Crystal, Change::Instrument}));
}

TEST(Workbench, ReflectionsStayInPlaceAndEachNewListIsAnnounced) {
  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  diffraction::Redresip& held = bench.diffraction();
  // The Reciprocal Lattice window's start-up values, no list yet.
  EXPECT_EQ(held.bri, 0.02f);
  EXPECT_EQ(held.crsz, 80.0f);
  EXPECT_EQ(held.ref.nscan(), 0u);
  EXPECT_TRUE(held.outtth.empty());

  held.outtth = {40.1f, 46.6f};
  held.outint = {100, 47};
  bench.reflectionsChanged();
  // A start-up resets the instrument; the lists, like the crystal, stay where they are.
  bench.startUp("/data");
  EXPECT_EQ(&bench.diffraction(), &held);
  EXPECT_EQ(std::as_const(bench).diffraction().outtth, (std::vector{40.1f, 46.6f}));
  EXPECT_EQ(r.seen, (std::vector{Change::Reflections, Change::Instrument}));
}

// The fit's residual is kept as given and announced; none before the first fit.
TEST(Workbench, KeepsTheLastFitResidual) {
  Workbench bench("/data");
  Recorder r;
  bench.observe(r.observer());
  EXPECT_FALSE(bench.fitResidual());
  azimuthal::Cake cake;
  cake.twoThetaDeg = {10, 11};
  cake.chiDeg = {0};
  cake.intensity = {-1.5f, 2};
  cake.count = {1, 1};
  bench.setFitResidual(cake);
  ASSERT_TRUE(bench.fitResidual());
  EXPECT_EQ(bench.fitResidual()->intensity, cake.intensity);
  EXPECT_EQ(r.seen, std::vector{Change::FitResidual});
}

}  // namespace
}  // namespace velmor::workbench

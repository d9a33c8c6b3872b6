#include "imageview/controls/detectorload.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "imageview/controls/imageload.hpp"
#include "platform/scripted/scripted.hpp"
#include "tests/support/edfimage.hpp"

namespace velmor::imageview {
namespace {

class DetectorLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    followImage(window, bench);
    // A 200 x 100 detector of 20 mm, centred at (100, 50).
    auto& texts = bench.configTexts();
    texts.xmaxtxt = "200", texts.ymaxtxt = "100", texts.txtdetdiam = "20";
    texts.txtdistdet = "150", texts.txtlambd = "0.97354";
    texts.txtxc = "100", texts.txtyc = "50";
    bench.applyConfig();
  }

  DetectorFrame frame(int columns, int rows) {
    DetectorFrame f{"/data/scan/image.edf", {}, 0, Image(columns, rows), {}};
    f.info.format = detector::Format::Edf;
    f.info.xsize = columns, f.info.ysize = rows;
    f.image.at(1, 1) = 7;
    return f;
  }

  workbench::Workbench bench{"/data"};
  const experiment::Experiment& rec = bench.record();
  platform::ScriptedScreen screen;
  ImageWindow window{WindowKind::Hybrid};
};

TEST_F(DetectorLoad, SizeQuestionOnlyWhenTheSizesDiffer) {
  EXPECT_EQ(sizeQuestion(frame(200, 100), rec), "");
  EXPECT_EQ(sizeQuestion(frame(100, 200), rec),
            "The image image.edf is 100 x 200 pixels, but the configured detector (Xmax, Ymax) "
            "is 200 x 100.\nTake the file's size?");
}

TEST_F(DetectorLoad, FileSizeTakenThroughApplyConfigCentreKeptOnTheDetector) {
  const struct {
    const char *xc, *yc;
    int columns, rows;
    float beamX, beamY;
  } cases[] = {
      {"100", "50", 981, 1043, 100, 50},      // on the larger detector: kept
      {"1", "100", 100, 100, 1, 100},         // on its edges: kept
      {"100", "50", 99, 60, 50, 30.5f},       // column off: both to the middle
      {"100", "50", 300, 40, 150.5f, 20.5f},  // row off
      {"0.5", "50", 300, 300, 150.5f, 150.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    bench.configTexts().txtxc = c.xc, bench.configTexts().txtyc = c.yc;
    bench.applyConfig();
    takeFileSize(bench, c.columns, c.rows);
    EXPECT_EQ(rec.detectorWidth, c.columns);
    EXPECT_EQ(rec.detectorHeight, c.rows);
    EXPECT_EQ(rec.beamX, c.beamX);
    EXPECT_EQ(rec.beamY, c.beamY);
    EXPECT_EQ(bench.configTexts().xmaxtxt, std::to_string(c.columns));
    // The pixel scale follows the new width over the same diameter.
    EXPECT_FLOAT_EQ(rec.pixelsPerMm, c.columns / 20.0f);
  }
}

TEST_F(DetectorLoad, RefusedConfigurationKeepsItsTexts) {
  bench.configTexts().txtlambd = "0";  // typed but not applied: Apply Config refuses it
  const experiment::ConfigTexts before = bench.configTexts();
  EXPECT_THROW(takeFileSize(bench, 50, 50), Error);
  EXPECT_EQ(rec.detectorWidth, 200);
  EXPECT_EQ(bench.configTexts().xmaxtxt, before.xmaxtxt);
  EXPECT_EQ(bench.configTexts().txtlambd, "0");
}

TEST_F(DetectorLoad, KeepAsksOnlyForAnotherSizeAndNoChangesNothing) {
  platform::Screen s = screen.screen();
  ASSERT_TRUE(keepDetectorFrame(window, frame(200, 100), bench, s));
  EXPECT_TRUE(screen.dialogs.shown.empty());
  EXPECT_EQ(window.patrn->at(1, 1), 7);

  screen.dialogs.answer(platform::Answer::No);
  EXPECT_FALSE(keepDetectorFrame(window, frame(30, 20), bench, s));
  ASSERT_EQ(screen.dialogs.shown.size(), 1u);
  EXPECT_EQ(screen.dialogs.shown[0].buttons, platform::Buttons::YesNo);
  EXPECT_EQ(window.patrn->xsize(), 200);
  EXPECT_EQ(rec.detectorWidth, 200);
  EXPECT_EQ(bench.configTexts().xmaxtxt, "200");

  screen.dialogs.answer(platform::Answer::Yes);
  DetectorFrame gaps = frame(30, 20);
  gaps.mask = Mask(30, 20);
  gaps.mask.set(4, 5);
  const Mask expected = gaps.mask;
  EXPECT_TRUE(keepDetectorFrame(window, std::move(gaps), bench, s));
  EXPECT_EQ(window.patrn->xsize(), 30);
  EXPECT_EQ(rec.detectorWidth, 30);
  EXPECT_EQ(rec.xmax, 30);                    // the whole new image
  EXPECT_EQ(bench.measuredMask(), expected);  // the frame's gaps go with it
  EXPECT_TRUE(screen.dialogs.allUsed());
}

// A text image whose header states another size asks as a detector file does; No leaves
// the detector, Yes takes the stated size, and a header stating none or the same asks not.
TEST_F(DetectorLoad, TextImageStatingAnotherSizeAsks) {
  const std::string path = ::testing::TempDir() + "/velmor_stated.asc";
  const auto write = [&](int columns, int rows) {
    std::ofstream(path, std::ios::binary)
        << "(DAS)^2 2-D text output of image region:\r\nNumber of pixels in X direction =      "
        << columns << "\r\nNumber of pixels in Y direction =      " << rows << "\r\n";
  };
  write(200, 100);
  EXPECT_TRUE(settleTextImageSize(path, bench, screen.dialogs));
  EXPECT_TRUE(screen.dialogs.shown.empty());

  write(2300, 2300);
  screen.dialogs.answer(platform::Answer::No);
  EXPECT_FALSE(settleTextImageSize(path, bench, screen.dialogs));
  ASSERT_EQ(screen.dialogs.shown.size(), 1u);
  EXPECT_EQ(screen.dialogs.shown[0].text,
            "The image velmor_stated.asc is 2300 x 2300 pixels, but the configured detector "
            "(Xmax, Ymax) is 200 x 100.\nTake the file's size?");
  EXPECT_EQ(rec.detectorWidth, 200);

  screen.dialogs.answer(platform::Answer::Yes);
  EXPECT_TRUE(settleTextImageSize(path, bench, screen.dialogs));
  EXPECT_EQ(rec.detectorWidth, 2300);
  EXPECT_EQ(rec.detectorHeight, 2300);
  EXPECT_EQ(bench.configTexts().ymaxtxt, "2300");

  std::ofstream(path, std::ios::binary) << "no header\r\n1\r\n";
  EXPECT_TRUE(settleTextImageSize(path, bench, screen.dialogs));
  EXPECT_EQ(screen.dialogs.shown.size(), 2u);
  EXPECT_TRUE(screen.dialogs.allUsed());
  std::filesystem::remove(path);
}

TEST_F(DetectorLoad, MetadataOfferedWhenItDiffers) {
  const auto metadata = [](std::optional<double> px, std::optional<double> py,
                           std::optional<double> d, std::optional<double> w) {
    detector::Metadata m;
    m.pixelSizeXMm = px, m.pixelSizeYMm = py, m.distanceMm = d, m.wavelengthAngstrom = w;
    return m;
  };
  const auto offer = [&](const detector::Metadata& m) {
    return metadataOffer(m, bench.instrument(), bench.configTexts());
  };
  // Nothing, the configuration's own values, or nonsense: no question.
  EXPECT_FALSE(offer(metadata({}, {}, {}, {})));
  EXPECT_FALSE(offer(metadata(0.1, 0.1, 150, 0.97354)));
  EXPECT_FALSE(offer(metadata(-1, {}, 0, std::nan(""))));

  const auto all = offer(metadata(0.172, 0.172, 208.7, 0.4066));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->question,
            "The file gives: distance 208.7 mm (configuration 150), wavelength 0.4066 \u00c5 "
            "(configuration 0.97354), pixel size 0.172 mm (configuration 0.1).\nTake them?");
  EXPECT_EQ(all->texts.txtdistdet, "208.7");
  EXPECT_EQ(all->texts.txtlambd, "0.4066");
  EXPECT_EQ(all->texts.txtdetdiam, "34.4");  // 200 pixels of 0.172 mm

  // A file that gives the rows' pixel size alone.
  const auto rows = offer(metadata({}, 0.05, {}, {}));
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->question, "The file gives: pixel size 0.05 mm (configuration 0.1).\nTake them?");
  EXPECT_EQ(rows->texts.txtdetdiam, "10");
  EXPECT_EQ(rows->texts.txtdistdet, "150");
}

// The file's beam position counts from the first pixel's corner: the workbench's centre is
// half a pixel further along both axes. Only a pair that differs is offered.
TEST_F(DetectorLoad, BeamPositionOfferedInTheWorkbenchsPixels) {
  const auto beam = [](std::optional<double> column, std::optional<double> row) {
    detector::Metadata m;
    m.beamColumn = column, m.beamRow = row;
    return m;
  };
  const auto offer = [&](const detector::Metadata& m) {
    return metadataOffer(m, bench.instrument(), bench.configTexts());
  };
  EXPECT_FALSE(offer(beam(99.5, 49.5)));  // the configured (100, 50)
  EXPECT_FALSE(offer(beam(99.5, {})));    // half a position
  EXPECT_FALSE(offer(beam(std::nan(""), 10)));

  const auto moved = offer(beam(487.259, 512.548));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->question,
            "The file gives: beam centre 487.759, 513.048 pixels (configuration 100, 50).\n"
            "Take them?");
  EXPECT_EQ(moved->texts.txtxc, "487.759");
  EXPECT_EQ(moved->texts.txtyc, "513.048");
  // Off the detector on one axis is still a position.
  const auto off = offer(beam(-20.5, 49.5));
  ASSERT_TRUE(off);
  EXPECT_EQ(off->texts.txtxc, "-20");
  EXPECT_EQ(off->texts.txtyc, "50");

  screen.dialogs.answer(platform::Answer::Yes);
  EXPECT_TRUE(offerMetadata(beam(149.5, 59.5), bench, screen.dialogs));
  EXPECT_EQ(rec.beamX, 150.0f);
  EXPECT_EQ(rec.beamY, 60.0f);
}

TEST_F(DetectorLoad, OfferTakenOnYesOnly) {
  detector::Metadata m;
  m.distanceMm = 208.7, m.pixelSizeXMm = 0.172;
  screen.dialogs.answer(platform::Answer::No);
  EXPECT_FALSE(offerMetadata(m, bench, screen.dialogs));
  EXPECT_EQ(rec.detectorDistance, 150);
  EXPECT_EQ(bench.configTexts().txtdistdet, "150");
  screen.dialogs.answer(platform::Answer::Yes);
  EXPECT_TRUE(offerMetadata(m, bench, screen.dialogs));
  EXPECT_FLOAT_EQ(rec.detectorDistance, 208.7f);
  EXPECT_FLOAT_EQ(rec.detectorRadius, 17.2f);
  EXPECT_FLOAT_EQ(1 / rec.pixelsPerMm, 0.172f);
}

// A one-row EDF file of 32-bit floats.
void writeFloatRow(const std::string& path, const std::vector<float>& pixels) {
  writeFloatEdf(path, pixels.size(), pixels);
}

TEST_F(DetectorLoad, ReadErrorsNameTheFileAndTheFrame) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmor_detload";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "one.edf").string();
  writeFloatRow(path, {0.0f, 0.0f});
  EXPECT_EQ(readDetectorFrame(path, "", 0).image.xsize(), 2);
  try {
    readDetectorFrame(path, "", 3);
    ADD_FAILURE() << "frame 3 of 1 was read";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("one.edf"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("frame 3"), std::string::npos) << e.what();
  }
  EXPECT_THROW(readDetectorFrame((folder / "absent.edf").string(), "", 0), Error);
  std::filesystem::remove_all(folder);
}

// A frame's negative pixels (module gaps, dead pixels) come with it as its mask.
TEST_F(DetectorLoad, NegativePixelsAreTheFramesMask) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmor_detmask";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "gaps.edf").string();
  writeFloatRow(path, {-1.0f, 5.0f, -2.0f});
  const DetectorFrame read = readDetectorFrame(path, "", 0);
  EXPECT_TRUE(read.mask.masked(1, 1));
  EXPECT_FALSE(read.mask.masked(2, 1));
  EXPECT_TRUE(read.mask.masked(3, 1));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmor::imageview

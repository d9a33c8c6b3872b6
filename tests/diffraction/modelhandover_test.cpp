// The in-memory hand-over of a model image: the values the Model window would have read
// from the written file, and the progress of an operation shown on a window's strip as
// the window's own loops showed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/numbers.hpp"
#include "diffraction/controls/ringimage.hpp"
#include "diffraction/controls/textimage.hpp"
#include "diffraction/modelhandover.hpp"
#include "imageview/textimage.hpp"
#include "platform/scripted/scripted.hpp"
#include "platform/stripprogress.hpp"

namespace velmor::diffraction {
namespace {

TEST(ModelHandover, ValuesAreThoseTheWrittenFileReadsBackAs) {
  const float values[] = {0.0f,
                          -0.0f,
                          1.0f,
                          0.25f,
                          -0.25f,
                          123.456789f,
                          1.23456789e-7f,
                          9.87654321e12f,
                          -3.3333333f,
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          16777217.0f,
                          0.1f};
  Image image(int(std::size(values)), 2);
  for (int x = 1; x <= image.xsize(); ++x) {
    image.at(x, 1) = values[x - 1];
    image.at(x, 2) = -values[x - 1] / 3;
  }
  const Image read =
      imageview::parseTextImage(textImageText(image, 1), "xrd3d.dat", image.xsize(), 2);
  const Image shown = asTextValues(image);
  ASSERT_EQ(shown.xsize(), read.xsize());
  for (std::size_t i = 0; i < read.pixels().size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(shown.pixels()[i]),
              std::bit_cast<std::uint32_t>(read.pixels()[i]))
        << "pixel " << i << ": " << image.pixels()[i];
}

// Spread over every exponent, and the values right at decades and 7-digit ties.
TEST(ModelHandover, ValuesOfEveryMagnitudeReadBackAlike) {
  std::vector<float> values;
  for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 997) {
    values.push_back(std::bit_cast<float>(bits));
    values.push_back(-std::bit_cast<float>(bits));
  }
  for (int e = -30; e <= 30; ++e) {
    const float decade = float(std::pow(10.0, e));
    for (float v : {decade, std::nextafter(decade, 0.0f), std::nextafter(decade, 2 * decade)})
      values.push_back(v);
  }
  for (float tie : {1.0000005f, 2.5000005f, 12345.675f, 0.12345675f, 8388608.5f})
    values.push_back(tie);
  // Rows shared among three threads, each starting its own run of repeated values.
  const int width = 1000, rows = int(values.size()) / width + 1;
  Image image(width, rows);
  std::copy(values.begin(), values.end(), image.row(1));
  const Image read =
      imageview::parseTextImage(textImageText(image, 1), "xrd3d.dat", image.xsize(), rows);
  const Image shown = asTextValues(image, 3);
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(shown.pixels()[i]),
              std::bit_cast<std::uint32_t>(read.pixels()[i]))
        << std::hexfloat << values[i];
}

TEST(ModelHandover, ShowsTheImageAndClearsTheStrip) {
  struct Shown : imageview::ModelReceiver {
    void loadModel(const std::string&) override { FAIL() << "the file was read back"; }
    void showModel(Image image, const std::string& path) override {
      pixel = image.at(1, 1);
      shownPath = path;
    }
    float pixel = 0;
    std::string shownPath;
  } model;
  experiment::SharedSettings shared;
  platform::ScriptedCanvas strip{100, 10};
  Image image(2, 2);
  image.at(1, 1) = 1.23456789f;
  handOverModel(image, "/data/xrd3d.dat", model, shared, strip);
  EXPECT_EQ(model.shownPath, "/data/xrd3d.dat");
  EXPECT_EQ(model.pixel, 1.234568f);  // 7 digits, as the file holds it
  EXPECT_TRUE(shared.imagePresent);
  EXPECT_EQ(strip.count("clear"), 1);
}

// The pixel loop reporting through Progress draws and captions exactly what it drew and
// captioned on the strip itself.
TEST(StripProgress, PixelLoopShowsWhatTheStripLoopShowed) {
  for (int columns : {30, 50, 230}) {
    platform::ScriptedCanvas direct{100, 10}, adapted{100, 10};
    platform::ScriptedStatus directStatus, adaptedStatus;
    directStatus.setCaption("Velmor 1.0");
    adaptedStatus.setCaption("Velmor 1.0");
    forEachColumn(columns, directStatus, direct, [](int) {});
    {
      platform::StripProgress strip(adaptedStatus, adapted);
      forEachColumn(columns, strip.progress(), [](int) {});
    }
    ASSERT_EQ(adapted.calls.size(), direct.calls.size()) << columns;
    for (std::size_t i = 0; i < direct.calls.size(); ++i) {
      EXPECT_EQ(adapted.calls[i].op, direct.calls[i].op) << columns << " call " << i;
      EXPECT_EQ(adapted.calls[i].values, direct.calls[i].values) << columns << " call " << i;
      EXPECT_EQ(adapted.calls[i].colour, direct.calls[i].colour) << columns << " call " << i;
    }
    EXPECT_EQ(adaptedStatus.history, directStatus.history) << columns;
  }
}

TEST(StripProgress, StagesWithoutCaptionScaleTheStripAndFillInTheirColour) {
  platform::ScriptedCanvas strip{100, 10};
  platform::ScriptedStatus status;
  platform::StripProgress adapter(status, strip);
  const Progress progress = adapter.progress();
  progress.report("", -2, -2, 2, 11);
  progress.report("", -2, 0, 2, 11);
  progress.report("", 0, 1, 3, 9);  // a new stage clears again
  EXPECT_EQ(strip.count("clear"), 2);
  ASSERT_EQ(strip.count("fillbox"), 3);
  const auto last = std::find_if(strip.calls.rbegin(), strip.calls.rend(),
                                 [](const auto& call) { return call.op == "fillbox"; });
  EXPECT_EQ(last->colour, platform::paletteColour(9));
  EXPECT_TRUE(status.history.empty());
}

// The file writer reporting in palette red, as a job reports xrd3d.dat, fills and
// captions as the writer on the strip itself.
TEST(StripProgress, CaptionedStageDeepensTowardsItsColour) {
  Image image(130, 130);
  platform::ScriptedCanvas direct{100, 10}, adapted{100, 10};
  platform::ScriptedStatus directStatus, adaptedStatus;
  const std::string path = ::testing::TempDir() + "velmor_ramp.dat";
  writeTextImage(path, image, "Paint 3D ", directStatus, direct, 1);
  {
    platform::StripProgress strip(adaptedStatus, adapted);
    const Progress inRed([&](const ProgressStep& step) {
      ProgressStep red = step;
      red.colour = 12;
      strip.show(red);
      return true;
    });
    imageview::writeTextImage(path, image, inRed, "Paint 3D ", 1);
  }
  std::vector<platform::ScriptedCanvas::Call> fills[2];
  for (int i = 0; i < 2; ++i)
    for (const auto& call : (i == 0 ? direct : adapted).calls)
      if (call.op == "fillbox") fills[i].push_back(call);
  ASSERT_EQ(fills[0].size(), 3u);  // rows 40, 80, 120
  ASSERT_EQ(fills[1].size(), fills[0].size());
  for (std::size_t i = 0; i < fills[0].size(); ++i) {
    EXPECT_EQ(fills[1][i].values, fills[0][i].values) << i;
    EXPECT_EQ(fills[1][i].colour, fills[0][i].colour) << i;
  }
  EXPECT_EQ(fills[1].back().colour, platform::rgb(nearestInt(120 * 255 / 130.0), 0, 0));
  EXPECT_EQ(adaptedStatus.history, directStatus.history);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace velmor::diffraction

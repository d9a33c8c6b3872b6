// The text detector image: header, pixel order, number texts, progress and hand-over.
#include "diffraction/controls/textimage.hpp"

#include <gtest/gtest.h>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "platform/scripted/scripted.hpp"
#include "support.hpp"

namespace velmor::diffraction {
namespace {

using testing::linesOf;
TEST(TextImage, ThreeByTwoPixels) {
  Image img = Image(3, 2);
  img.at(1, 1) = 0;
  img.at(2, 1) = 1;
  img.at(3, 1) = 1234.5f;
  img.at(1, 2) = 0.5f;
  img.at(2, 2) = 1.5e7f;
  img.at(3, 2) = 1e-5f;
  EXPECT_EQ(
      linesOf(textImageText(img)),
      (std::vector<std::string>{
          "(DAS)^2 2-D text output of image region:", "Number of pixels in X direction =       3",
          "Number of pixels in Y direction =       2", "X starting pixel of ROI =          1",
          "Y starting pixel of ROI =          1",
          "ROI pixel values follow (X-direction changing fastest, bottom left first):", " 0", " 1",
          " 1234.5", " .5", " 1.5E+07", " 1E-05"}));
}

TEST(TextImage, EveryPixelReadsBackAtItsPlace) {
  Image img = Image(512, 97);
  for (int y = 1; y <= 97; ++y)
    for (int x = 1; x <= 512; ++x) img.at(x, y) = (x % 5 == 0) ? 0.0f : x * 0.37f + y * 1000;
  // Rows formatted by several threads join into the same text as by one.
  const std::string text = textImageText(img, 3);
  EXPECT_EQ(text, textImageText(img, 1));
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), 6u + 512 * 97);
  EXPECT_EQ(lines[1], "Number of pixels in X direction =       512");
  for (int y = 1; y <= 97; ++y)
    for (int x = 1; x <= 512; ++x)
      ASSERT_EQ(lines[6 + (y - 1) * 512 + (x - 1)], leadingBlankText(img.at(x, y)))
          << x << "," << y;
}

TEST(TextImage, WritesWithProgressAndHandsOver) {
  testing::DataFolder data;
  Image img = Image(2, 80);
  platform::ScriptedStatus status("Velmor 1.0");
  platform::ScriptedCanvas strip(100, 10);
  strip.setScale(0, 1, 1, 0);
  const std::string path = data.file("xrd3d.dat");
  writeTextImage(path, img, "Paint 3D ", status, strip);
  EXPECT_EQ(linesOf(readWholeFile(path)).size(), 6u + 160u);
  EXPECT_EQ(status.history,
            (std::vector<std::string>{"Paint 3D  50%", "Paint 3D  100%", "Velmor 1.0"}));
  ASSERT_EQ(strip.count("fillbox"), 2);
  EXPECT_EQ(strip.calls[0].values, (std::vector<double>{0, 0, 0.5, 1}));
  EXPECT_EQ(strip.calls[0].colour, platform::rgb(128, 0, 0));

  experiment::SharedSettings shared;
  testing::ModelRecorder model;
  handOverImage(path, model, shared, strip);
  EXPECT_EQ(model.loaded, std::vector<std::string>{path});
  EXPECT_TRUE(shared.imagePresent);
  EXPECT_EQ(strip.calls.back().op, "clear");
}

TEST(TextImage, UnwritableFolderIsReportedAndCaptionRestored) {
  Image img = Image(2, 2);
  platform::ScriptedStatus status("Velmor 1.0");
  platform::ScriptedCanvas strip(100, 10);
  EXPECT_THROW(writeTextImage("/nonexistent-folder/xrd3d.dat", img, "Paint 3D", status, strip),
               Error);
  EXPECT_EQ(status.caption(), "Velmor 1.0");
}

}  // namespace
}  // namespace velmor::diffraction

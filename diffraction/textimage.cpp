#include "diffraction/textimage.hpp"

#include <cmath>
#include <cstring>
#include <functional>

#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "platform/progress.hpp"

namespace velmor::diffraction {
namespace {

std::string header(const DetectorImage& image) {
  std::string text = "(DAS)^2 2-D text output of image region:\r\n";
  text += "Number of pixels in X direction =      " +
          leadingBlankText(static_cast<float>(image.xsize)) + "\r\n";
  text += "Number of pixels in Y direction =      " +
          leadingBlankText(static_cast<float>(image.ysize)) + "\r\n";
  text += "X starting pixel of ROI =          1\r\n";
  text += "Y starting pixel of ROI =          1\r\n";
  text += "ROI pixel values follow (X-direction changing fastest, bottom left first):\r\n";
  return text;
}

// Appends one row. Modelled images repeat values (zeros outside the disc, one profile
// value over many pixels), so the last text is kept rather than formatted again.
void appendRow(std::string& out, const float* row, int xsize, float& last, std::string& lastText) {
  for (int x = 0; x < xsize; ++x) {
    const float v = row[x];
    if (std::memcmp(&v, &last, sizeof v) != 0) {
      last = v;
      lastText = leadingBlankText(v);
      lastText += "\r\n";
    }
    out += lastText;
  }
}

std::string textOf(const DetectorImage& image, const std::function<void(int y)>& onRow) {
  std::string out = header(image);
  out.reserve(out.size() + image.pixels.size() * 12);
  float last = 0;
  std::string lastText = " 0\r\n";
  for (int y = 1; y <= image.ysize; ++y) {
    if (onRow) onRow(y);
    appendRow(out, image.pixels.data() + static_cast<std::size_t>(y - 1) * image.xsize, image.xsize,
              last, lastText);
  }
  return out;
}

}  // namespace

std::string textImageText(const DetectorImage& image) {
  return textOf(image, {});
}

void writeTextImage(const std::string& path, const DetectorImage& image, const std::string& prefix,
                    platform::StatusLine& status, platform::Canvas& strip) {
  platform::CaptionGuard restore(status);
  const double rows = image.ysize;
  const std::string text = textOf(image, [&](int y) {
    if (y % 40 != 0) return;
    platform::showProgress(strip, 0, y / rows, platform::rgb(nearestInt(y * 255 / rows), 0, 0));
    status.setCaption(platform::progressCaption(prefix, y * 100 / rows));
  });
  writeFileAtomically(path, text);
}

void handOverImage(const std::string& path, imageview::ModelReceiver& model,
                   shell::SharedSettings& shared, platform::Canvas& strip) {
  model.loadModel(path);
  shared.l = -1;
  strip.clear();
}

}  // namespace velmor::diffraction

#include "diffraction/textimage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "diffraction/steps.hpp"
#include "platform/progress.hpp"

namespace velmor::diffraction {
namespace {

std::string header(const Image& image) {
  std::string text = "(DAS)^2 2-D text output of image region:\r\n";
  text += "Number of pixels in X direction =      " +
          leadingBlankText(static_cast<float>(image.xsize())) + "\r\n";
  text += "Number of pixels in Y direction =      " +
          leadingBlankText(static_cast<float>(image.ysize())) + "\r\n";
  text += "X starting pixel of ROI =          1\r\n";
  text += "Y starting pixel of ROI =          1\r\n";
  text += "ROI pixel values follow (X-direction changing fastest, bottom left first):\r\n";
  return text;
}

// Pixel lines go straight into a buffer sized for the longest number text. Modelled
// images repeat values (zeros outside the disc, one profile value over many pixels), so
// the last line is kept rather than formatted again.
class PixelLines {
 public:
  // Room for pixels lines, left unfilled until written.
  explicit PixelLines(std::size_t pixels) : buffer_(new char[pixels * longest]) {}

  void row(const float* values, int count) {
    char* at = buffer_.get() + used_;
    for (int x = 0; x < count; ++x) {
      if (std::memcmp(&values[x], &last_, sizeof last_) != 0) remember(values[x]);
      std::memcpy(at, text_, longest);
      at += length_;
    }
    used_ = static_cast<std::size_t>(at - buffer_.get());
  }
  std::string_view text() const { return {buffer_.get(), used_}; }

 private:
  // The longest number text and CR LF fit.
  static constexpr std::size_t longest = leadingBlankLongest + 2;

  void remember(float value) {
    length_ = writeLeadingBlankText(value, text_);
    text_[length_++] = '\r';
    text_[length_++] = '\n';
    last_ = value;
  }

  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  float last_ = 0;
  char text_[longest] = {' ', '0', '\r', '\n'};
  std::size_t length_ = 4;
};

// Rows are formatted in parts, up to threads at once between two progress rows, and
// joined in order.
std::string textOf(const Image& image, const std::function<void(int y)>& onStep, int threads) {
  std::vector<std::unique_ptr<PixelLines>> parts(static_cast<std::size_t>(image.ysize()) + 1);
  inSteps(image.ysize(), 40, threads, onStep, [&](int first, int end) {
    auto lines =
        std::make_unique<PixelLines>(static_cast<std::size_t>(end - first) * image.xsize());
    for (int y = first; y < end; ++y)
      lines->row(image.pixels().data() + static_cast<std::size_t>(y - 1) * image.xsize(),
                 image.xsize());
    parts[static_cast<std::size_t>(first)] = std::move(lines);
  });
  std::string out = header(image);
  std::size_t size = out.size();
  for (const auto& part : parts)
    if (part) size += part->text().size();
  out.reserve(size);
  for (const auto& part : parts)
    if (part) out += part->text();
  return out;
}

}  // namespace

std::string textImageText(const Image& image, int threads) {
  return textOf(
      image, [](int) {}, threads);
}

void writeTextImage(const std::string& path, const Image& image, const std::string& prefix,
                    platform::StatusLine& status, platform::Canvas& strip, int threads) {
  platform::CaptionGuard restore(status);
  const double rows = image.ysize();
  const std::string text = textOf(
      image,
      [&](int y) {
        platform::showProgress(strip, 0, y / rows, platform::rgb(nearestInt(y * 255 / rows), 0, 0));
        status.setCaption(platform::progressCaption(prefix, y * 100 / rows));
      },
      threads);
  writeFileAtomically(path, text);
}

void handOverImage(const std::string& path, imageview::ModelReceiver& model,
                   experiment::SharedSettings& shared, platform::Canvas& strip) {
  model.loadModel(path);
  shared.l = -1;
  strip.clear();
}

}  // namespace velmor::diffraction

// Opening and working on a 2300 x 2300 detector image: reading it as text and as binary,
// integrating it over rings, and painting a 200-point view. The images are written once
// to $TMPDIR/velmor_imageview_bench (Debye rings over a background, 16-bit counts);
// bench/peers/imageview_peers.py times pandas and pyFAI on the same files.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "imageview/binaryimage.hpp"
#include "imageview/controls/cuts.hpp"
#include "imageview/integration.hpp"
#include "imageview/painting.hpp"
#include "imageview/render.hpp"
#include "imageview/textimage.hpp"
#include "platform/raster.hpp"
#include "profile/profilearrays.hpp"

namespace {

using namespace velmor;
namespace fs = std::filesystem;

constexpr int side = 2300;

experiment::Experiment geometry() {
  experiment::Experiment rec;  // the start-up detector: 2300 x 2300, centre (1146.5, 1144.9)
  rec.pixelsPerMm = 6.6666665f;
  rec.detectorDistance = 123.8f;
  rec.wavelength = 0.97354f;
  rec.xmin = 1, rec.ymin = 1, rec.xmax = side, rec.ymax = side;
  return rec;
}

// Rings every 90 pixels of radius, stronger toward the top, over a noisy background.
Image sampleImage() {
  const experiment::Experiment rec = geometry();
  Image grid(side, side);
  std::mt19937 random(7);
  std::poisson_distribution<int> noise(40);
  for (int y = 1; y <= side; ++y)
    for (int x = 1; x <= side; ++x) {
      const double r = std::hypot(x - rec.beamX, y - rec.beamY);
      const double ring = std::remainder(r, 90.0);
      const double peak = 3000.0 * std::exp(-ring * ring / 8.0) * (1.5 + std::sin(y / 400.0));
      grid.at(x, y) = static_cast<float>(std::min(noise(random) + std::floor(peak), 65535.0));
    }
  return grid;
}

// A pixel canvas without fonts: painting and progress strips draw no text.
struct PlainCanvas : platform::RasterCanvas {
  using RasterCanvas::RasterCanvas;
  void text(std::string_view) override {}
  double textWidth(std::string_view) const override { return 0; }
  double textHeight(std::string_view) const override { return 0; }
};

// A screen nobody looks at: the integration's caption and progress strip cost what they
// cost, without a toolkit.
struct QuietScreen : platform::Dialogs, platform::StatusLine, platform::PickerRequest {
  platform::Answer message(std::string_view, platform::Buttons) override {
    return platform::Answer::Ok;
  }
  std::optional<std::string> input(std::string_view, std::string_view) override { return {}; }
  void beep() override {}
  std::string caption() const override { return text; }
  void setCaption(const std::string& t) override { text = t; }
  void showPicker(const std::string&) override {}
  std::string text = "Velmor 1.0";
  PlainCanvas strip{400, 17};
  platform::Screen screen() { return {*this, *this, strip, *this}; }
};

struct Files {
  std::string text, binary;
};

const Files& files() {
  static const Files f = [] {
    const fs::path folder = fs::temp_directory_path() / "velmor_imageview_bench";
    fs::create_directories(folder);
    Files made{(folder / "image.asc").string(), (folder / "image.bin").string()};
    if (fs::exists(made.text) && fs::exists(made.binary)) return made;
    const Image grid = sampleImage();
    std::string text =
        "(DAS)^2 2-D text output of image region:\r\n"
        "Number of pixels in X direction =       2300\r\n"
        "Number of pixels in Y direction =       2300\r\n"
        "X starting pixel of ROI =          1\r\n"
        "Y starting pixel of ROI =          1\r\n"
        "ROI pixel values follow (X-direction changing fastest, bottom left first):\r\n";
    std::string bytes;
    for (int y = 1; y <= side; ++y)
      for (int x = 1; x <= side; ++x) {
        const float v = grid.at(x, y);
        text += leadingBlankText(v) + "\r\n";
        const auto count = static_cast<unsigned>(v);
        bytes += static_cast<char>(count >> 8);
        bytes += static_cast<char>(count & 0xff);
      }
    writeFileAtomically(made.text, text);
    writeFileAtomically(made.binary, bytes);
    return made;
  }();
  return f;
}

void ReadTextImage(benchmark::State& state) {
  const std::string& path = files().text;
  for (auto _ : state) benchmark::DoNotOptimize(imageview::readTextImage(path, side, side));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(ReadTextImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadBinaryImage(benchmark::State& state) {
  const std::string& path = files().binary;
  for (auto _ : state) benchmark::DoNotOptimize(imageview::readBinaryImage(path, side, side));
}
BENCHMARK(ReadBinaryImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void Integrate(benchmark::State& state) {
  const Image image = imageview::readBinaryImage(files().binary, side, side).image;
  imageview::ImageWindow window(imageview::WindowKind::Hybrid);
  window.patrn = &image;
  window.hasImage = true;
  const experiment::Experiment rec = geometry();
  QuietScreen quiet;
  platform::Screen screen = quiet.screen();
  profile::ProfileArrays cut1d;
  for (auto _ : state) imageview::integrate(window, rec, true, cut1d, screen);
}
BENCHMARK(Integrate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The integration as the batch command runs it: rows straight from the file, no image.
void ReadAndIntegrateRows(benchmark::State& state) {
  const experiment::Experiment rec = geometry();
  for (auto _ : state) {
    imageview::RingIntegrator rings(side, side, rec);
    imageview::readTextImageRows(files().text, side, side, [&](int y, std::span<const float> row) {
      rings.addRow(y, row.data());
    });
    benchmark::DoNotOptimize(rings.profile());
  }
}
BENCHMARK(ReadAndIntegrateRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void Paint200Points(benchmark::State& state) {
  const Image image = imageview::readBinaryImage(files().binary, side, side).image;
  imageview::ImageWindow window(imageview::WindowKind::Hybrid);
  window.patrn = &image;
  window.hasImage = true;
  const experiment::Experiment rec = geometry();
  PlainCanvas visible(600, 600), hidden(600, 600);
  for (auto _ : state) {
    imageview::paintSettings(window, rec, "200", "3");
    imageview::scanrange(window, rec);
    imageview::brush(window, rec, visible, hidden);
  }
}
BENCHMARK(Paint200Points)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every pixel of the image painted: as "# Points" at the image's size paints it, a box per
// pixel, and at the area's resolution (the means of the pixels each screen pixel covers),
// on an area of 600 x 600 and, zoomed to a quarter, on one of 1200 x 1200.
void paintEveryPixel(benchmark::State& state, bool screen, int areaSide, double shown) {
  const Image image = imageview::readBinaryImage(files().binary, side, side).image;
  imageview::ImageWindow window(imageview::WindowKind::Hybrid);
  window.patrn = &image;
  window.hasImage = true;
  experiment::Experiment rec = geometry();
  rec.xmax = rec.xmin + float((rec.xmax - rec.xmin) * shown);
  rec.ymax = rec.ymin + float((rec.ymax - rec.ymin) * shown);
  PlainCanvas visible(areaSide, areaSide), hidden(areaSide, areaSide);
  window.screenResolution = screen;
  window.screenWidth = window.screenHeight = areaSide;
  for (auto _ : state) {
    imageview::paintSettings(window, rec, std::to_string(side), "3");
    imageview::scanrange(window, rec);
    imageview::brush(window, rec, visible, hidden);
  }
}
void PaintEveryPixelAsBoxes(benchmark::State& state) {
  paintEveryPixel(state, false, 600, 1);
}
BENCHMARK(PaintEveryPixelAsBoxes)->Unit(benchmark::kMillisecond)->UseRealTime();
void PaintAtScreenResolution(benchmark::State& state) {
  paintEveryPixel(state, true, 600, 1);
}
BENCHMARK(PaintAtScreenResolution)->Unit(benchmark::kMillisecond)->UseRealTime();
void PaintQuarterAsBoxes(benchmark::State& state) {
  paintEveryPixel(state, false, 1200, 0.5);
}
BENCHMARK(PaintQuarterAsBoxes)->Unit(benchmark::kMillisecond)->UseRealTime();
void PaintQuarterAtScreenResolution(benchmark::State& state) {
  paintEveryPixel(state, true, 1200, 0.5);
}
BENCHMARK(PaintQuarterAtScreenResolution)->Unit(benchmark::kMillisecond)->UseRealTime();

void RenderWholeImage(benchmark::State& state) {
  const Image image = imageview::readBinaryImage(files().binary, side, side).image;
  const experiment::Experiment rec = geometry();
  for (auto _ : state) benchmark::DoNotOptimize(imageview::renderImage(image, rec));
}
BENCHMARK(RenderWholeImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "imageview/painting.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "common/numbers.hpp"
#include "imageview/colourstyles.hpp"
#include "imageview/contrast.hpp"

namespace velmor::imageview {
namespace {

// The subsample both the range scan and the painting visit: every stp-th column and row
// from the region's lower-left corner, calling visit(x, y) and, after each column, the
// bars with f, the share of the region's width done.
template <typename Visit, typename Column>
void forEachSample(int stp, const experiment::Experiment& rec, Visit visit, Column column) {
  const long x0 = nearestInt(rec.xmin), x1 = nearestInt(rec.xmax);
  const long y0 = nearestInt(rec.ymin), y1 = nearestInt(rec.ymax);
  const long step = std::max(stp, 1);
  for (long x = x0; x <= x1; x += step) {
    for (long y = y0; y <= y1; y += step) visit(x, y);
    const double f = (x - static_cast<double>(rec.xmin)) / (rec.xmax - rec.xmin);
    // Just before f reaches each tenth.
    if (10.0 * f < std::trunc(nearest(100.0 * f) / 10.0)) column(f);
  }
}

bool isMasked(const Mask* mask, long x, long y) {
  return mask != nullptr && mask->masked(x, y);
}

}  // namespace

int paintStep(double npts, const experiment::Experiment& rec) {
  if (!(npts >= 1.0)) npts = 1.0;
  const double width = std::fabs(rec.xmax - rec.xmin), height = std::fabs(rec.ymax - rec.ymin);
  const double extent = width > height ? width : height;
  const double step = std::floor(extent / npts);
  return step < 1.0 ? 1 : nearestInt(step);
}

void paintSettings(ImageWindow& window, const experiment::Experiment& rec,
                   std::string_view pointsText, std::string_view styleText) {
  window.colours.style = nearestInt16(numericValue(styleText));
  window.stp = paintStep(numericValue(pointsText), rec);
}

PaintRange sampleRange(const Image& grid, const experiment::Experiment& rec, int stp,
                       const PaintBars& bars, const Mask* mask) {
  // Seeded from the region's corner, the first sample, unless that is masked.
  const long x0 = nearestInt(rec.xmin), y0 = nearestInt(rec.ymin);
  bool seeded = !isMasked(mask, x0, y0);
  float lo = seeded ? grid.value(x0, y0) : 0.0f;
  float hi = lo;
  forEachSample(
      stp, rec,
      [&](long x, long y) {
        if (isMasked(mask, x, y)) return;
        const float v = grid.value(x, y);
        if (!seeded) lo = hi = v, seeded = true;
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      },
      [&](double f) {
        if (bars) bars(f, 0.0);
      });
  return {lo, hi};
}

PaintRange styleRange(const Image& grid, const experiment::Experiment& rec, int stp,
                      const ColourChoice& colours, const PaintBars& bars, const Mask* mask) {
  if (!autoContrast(colours)) return sampleRange(grid, rec, stp, bars, mask);
  std::vector<float> painted;
  forEachSample(
      stp, rec,
      [&](long x, long y) {
        if (isMasked(mask, x, y)) return;
        const float v = grid.value(x, y);
        if (v != 0.0f) painted.push_back(v);
      },
      [&](double f) {
        if (bars) bars(f, 0.0);
      });
  const auto range = percentileRange(std::move(painted));
  return range ? PaintRange{range->lo, range->hi} : PaintRange{};
}

void scanrange(ImageWindow& window, const experiment::Experiment& rec, const PaintBars& bars) {
  if (window.screenResolution && window.screenWidth > 0 && window.screenHeight > 0) {
    window.means =
        screenMeans(*window.patrn, rec, window.screenWidth, window.screenHeight, window.mask);
    const PaintRange range = screenRange(window.means, window.colours);
    window.imin = range.imin;
    window.imax = range.imax;
    return;
  }
  window.means = {};
  const PaintRange range =
      styleRange(*window.patrn, rec, window.stp, window.colours, bars, window.mask);
  window.imin = range.imin;
  window.imax = range.imax;
}

void paintBlocks(const Image& grid, const experiment::Experiment& rec, const PaintStyle& paint,
                 platform::Canvas& hidden, const PaintBars& bars) {
  const double step = std::max(paint.stp, 1);
  forEachSample(
      paint.stp, rec,
      [&](long x, long y) {
        if (isMasked(paint.mask, x, y)) {
          hidden.fillBox(x, y, x + step, y + step, maskColour);
          return;
        }
        const float v = grid.value(x, y);
        if (v == 0.0f) return;
        hidden.fillBox(x, y, x + step, y + step,
                       colour(paint.imin, paint.imax, v, paint.colours, paint.kind));
      },
      [&](double f) {
        if (bars) bars(1.0, f);
      });
}

namespace {

// The image pixels [first, last] whose centres lie in [from, to) ([from, to] for the last
// screen pixel, so that the region's edge pixel is shown), or the one nearest the middle
// when none does; empty (first > last) when they fall off 1..size.
struct Span {
  long first, last;
};
// Runs work(from, to) over the rows 0..height in blocks, one per core the process may use
// (at most eight); each row is computed alone, so the result does not depend on them.
template <typename Work>
void overRows(int height, Work work) {
  const int threads =
      std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, height));
  if (threads <= 1 || height < 64) {
    work(0, height);
    return;
  }
  std::vector<std::thread> running;
  for (int t = 1; t < threads; ++t)
    running.emplace_back(work, height * t / threads, height * (t + 1) / threads);
  work(0, height / threads);
  for (std::thread& thread : running) thread.join();
}

Span coveredPixels(double from, double to, long size, bool closed = false) {
  long first = static_cast<long>(std::ceil(from));
  long last = closed ? static_cast<long>(std::floor(to)) : static_cast<long>(std::ceil(to)) - 1;
  if (first > last) first = last = static_cast<long>(std::floor((from + to) / 2 + 0.5));
  return {std::max(first, 1L), std::min(last, size)};
}

}  // namespace

ScreenMeans screenMeans(const Image& grid, const experiment::Experiment& rec, int width, int height,
                        const Mask* mask) {
  ScreenMeans means;
  means.width = std::max(width, 0);
  means.height = std::max(height, 0);
  const std::size_t count = static_cast<std::size_t>(means.width) * means.height;
  means.value.assign(count, 0.0f);
  means.state.assign(count, ScreenMeans::Outside);
  if (count == 0 || grid.empty()) return means;
  // The area shows x from xmin (left) to xmax and y from ymax (top) down to ymin.
  const double perX = (rec.xmax - rec.xmin) / means.width;
  const double perY = (rec.ymax - rec.ymin) / means.height;
  std::vector<Span> columns(means.width);
  for (int px = 0; px < means.width; ++px)
    columns[px] = coveredPixels(rec.xmin + px * perX, rec.xmin + (px + 1) * perX, grid.xsize(),
                                px == means.width - 1);
  const bool masking = mask != nullptr && !mask->empty();
  overRows(means.height, [&](int fromRow, int toRow) {
    std::vector<double> sums(means.width);
    std::vector<long> used(means.width), seen(means.width);
    for (int py = fromRow; py < toRow; ++py) {
      // From the top: the area's first row reaches up to the region's highest pixel.
      const Span rows =
          coveredPixels(rec.ymax - (py + 1) * perY, rec.ymax - py * perY, grid.ysize(), py == 0);
      std::fill(sums.begin(), sums.end(), 0.0);
      std::fill(used.begin(), used.end(), 0L);
      std::fill(seen.begin(), seen.end(), 0L);
      for (long y = rows.first; y <= rows.last; ++y) {
        const float* row = grid.row(y);
        const std::uint8_t* masked = masking ? mask->row(y) : nullptr;
        for (int px = 0; px < means.width; ++px) {
          const Span c = columns[px];
          double sum = 0;
          long n = 0;
          for (long x = c.first; x <= c.last; ++x)
            if (masked == nullptr || masked[x - 1] == 0) sum += row[x - 1], ++n;
          sums[px] += sum;
          used[px] += n;
          if (c.last >= c.first) seen[px] += c.last - c.first + 1;
        }
      }
      const std::size_t at = static_cast<std::size_t>(py) * means.width;
      for (int px = 0; px < means.width; ++px) {
        if (used[px] > 0) {
          means.value[at + px] = static_cast<float>(sums[px] / used[px]);
          means.state[at + px] = ScreenMeans::Mean;
        } else if (seen[px] > 0) {
          means.state[at + px] = ScreenMeans::Masked;
        }
      }
    }
  });
  return means;
}

PaintRange screenRange(const ScreenMeans& means, const ColourChoice& colours) {
  std::vector<float> values;
  for (std::size_t k = 0; k < means.value.size(); ++k)
    if (means.state[k] == ScreenMeans::Mean && (!autoContrast(colours) || means.value[k] != 0.0f))
      values.push_back(means.value[k]);
  if (autoContrast(colours)) {
    const auto range = percentileRange(std::move(values));
    return range ? PaintRange{range->lo, range->hi} : PaintRange{};
  }
  if (values.empty()) return {};
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  return {*lo, *hi};
}

void paintScreen(const ScreenMeans& means, const PaintStyle& paint, platform::Canvas& hidden) {
  const bool zeroPainted = logarithmic(paint.colours);
  const platform::Rgb lowest =
      colour(paint.imin, paint.imax, paint.imin, paint.colours, paint.kind);
  const platform::Rgb background = hidden.backColour();
  // Coloured on every core, then written a row at a time.
  std::vector<platform::Rgb> colours(means.value.size());
  overRows(means.height, [&](int fromRow, int toRow) {
    for (std::size_t k = static_cast<std::size_t>(fromRow) * means.width,
                     end = static_cast<std::size_t>(toRow) * means.width;
         k < end; ++k) {
      const float v = means.value[k];
      switch (means.state[k]) {
        case ScreenMeans::Outside:
          colours[k] = background;
          break;
        case ScreenMeans::Masked:
          colours[k] = maskColour;
          break;
        case ScreenMeans::Mean:
          colours[k] = v != 0.0f     ? colour(paint.imin, paint.imax, v, paint.colours, paint.kind)
                       : zeroPainted ? lowest
                                     : background;
          break;
      }
    }
  });
  for (int py = 0; py < means.height; ++py)
    hidden.pixelRow(py, 0,
                    std::span(colours).subspan(static_cast<std::size_t>(py) * means.width,
                                               static_cast<std::size_t>(means.width)));
}

void brush(const ImageWindow& window, const experiment::Experiment& rec, platform::Canvas& visible,
           platform::Canvas& hidden, const PaintBars& bars) {
  for (platform::Canvas* area : {&visible, &hidden}) {
    area->setScale(rec.xmin, rec.ymax, rec.xmax, rec.ymin);
    area->clear();
  }
  const PaintStyle style{window.stp,  window.colours, window.imin,
                         window.imax, window.kind,    window.mask};
  if (window.screenResolution && window.means.width == hidden.pixelWidth() &&
      window.means.height == hidden.pixelHeight())
    paintScreen(window.means, style, hidden);
  else
    paintBlocks(*window.patrn, rec, style, hidden, bars);
  paintpict(rec, visible, hidden);
}

void paintpict(const experiment::Experiment& rec, platform::Canvas& visible,
               const platform::Canvas& hidden) {
  visible.copyFrom(hidden, rec.xmin, rec.ymax);
}

void progbars(platform::Canvas& bar1, platform::Canvas& bar2, double value1, double value2) {
  const platform::Rgb colour = platform::paletteColour(9);
  for (auto [bar, value] : {std::pair{&bar1, value1}, std::pair{&bar2, value2}}) {
    bar->setScale(0.0, 1.0, 1.0, 0.0);
    bar->clear();
    bar->fillBox(0.0, 0.0, 1.0, value, colour);
  }
}

}  // namespace velmor::imageview

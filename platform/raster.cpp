#include "platform/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmor::platform {
namespace {

// Pixel index containing a continuous pixel position, kept within a safe range.
long pixelIndex(double p) {
  if (!(p > -1e9)) return -1000000000L;
  if (!(p < 1e9)) return 1000000000L;
  return static_cast<long>(std::floor(p));
}

// Liang-Barsky clip of a segment to [lo, hi] on both axes; false when nothing is left.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double loX, double hiX, double loY,
                 double hiY) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0.0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
    }
  }
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = x1 + t0 * dx;
  y1 = y1 + t0 * dy;
  return true;
}

}  // namespace

RasterCanvas::RasterCanvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_, pack(backColour())) {}

std::uint32_t RasterCanvas::pack(Rgb colour) {
  return 0xff000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

void RasterCanvas::resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  std::vector<std::uint32_t> resized(static_cast<std::size_t>(width) * height, pack(backColour()));
  for (int y = 0; y < std::min(height, height_); ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, std::min(width, width_),
                resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
  pixels_.swap(resized);
  width_ = width;
  height_ = height;
  bufferChanged();
}

Rgb RasterCanvas::pixel(int px, int py) const {
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return {};
  std::uint32_t v = pixels_[static_cast<std::size_t>(py) * width_ + px];
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

Rgb RasterCanvas::colourAt(double x, double y) const {
  long px = pixelIndex(toPixelX(x)), py = pixelIndex(toPixelY(y));
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return {};
  return pixel(static_cast<int>(px), static_cast<int>(py));
}

void RasterCanvas::setPixel(long px, long py, std::uint32_t value) {
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
  pixels_[static_cast<std::size_t>(py) * width_ + px] = value;
}

void RasterCanvas::clear() {
  std::fill(pixels_.begin(), pixels_.end(), pack(backColour()));
  UserScale s = scale();
  moveTo(s.left, s.top);
}

void RasterCanvas::drawLine(double px1, double py1, double px2, double py2, std::uint32_t value) {
  if (!clipSegment(px1, py1, px2, py2, -1.0, width_ + 1.0, -1.0, height_ + 1.0)) return;
  long x = pixelIndex(px1), y = pixelIndex(py1);
  const long xEnd = pixelIndex(px2), yEnd = pixelIndex(py2);
  const long dx = std::labs(xEnd - x), dy = -std::labs(yEnd - y);
  const long sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
  long error = dx + dy;
  for (;;) {
    setPixel(x, y, value);
    if (x == xEnd && y == yEnd) break;
    long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void RasterCanvas::line(double x1, double y1, double x2, double y2, Rgb colour) {
  drawLine(toPixelX(x1), toPixelY(y1), toPixelX(x2), toPixelY(y2), pack(colour));
  moveTo(x2, y2);
}

void RasterCanvas::box(double x1, double y1, double x2, double y2, Rgb colour) {
  const std::uint32_t v = pack(colour);
  const double ax = toPixelX(x1), ay = toPixelY(y1), bx = toPixelX(x2), by = toPixelY(y2);
  drawLine(ax, ay, bx, ay, v);
  drawLine(bx, ay, bx, by, v);
  drawLine(bx, by, ax, by, v);
  drawLine(ax, by, ax, ay, v);
  moveTo(x2, y2);
}

void RasterCanvas::fillBox(double x1, double y1, double x2, double y2, Rgb colour) {
  long ax = pixelIndex(toPixelX(x1)), bx = pixelIndex(toPixelX(x2));
  long ay = pixelIndex(toPixelY(y1)), by = pixelIndex(toPixelY(y2));
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  ax = std::max(ax, 0L);
  ay = std::max(ay, 0L);
  bx = std::min(bx, static_cast<long>(width_) - 1);
  by = std::min(by, static_cast<long>(height_) - 1);
  const std::uint32_t v = pack(colour);
  // A box wholly off the raster is empty after clamping (ax > bx or ay > by).
  if (ax > bx) ay = by + 1;
  for (long y = ay; y <= by; ++y) {
    auto row = pixels_.begin() + y * width_;
    std::fill(row + ax, row + bx + 1, v);
  }
  moveTo(x2, y2);
}

void RasterCanvas::pixelRow(int row, int first, std::span<const Rgb> colours) {
  if (row < 0 || row >= height_) return;
  const long from = std::max(first, 0);
  const long to = std::min<long>(first + static_cast<long>(colours.size()), width_);
  std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(row) * width_;
  for (long px = from; px < to; ++px) out[px] = pack(colours[px - first]);
}

void RasterCanvas::point(double x, double y, Rgb colour) {
  setPixel(pixelIndex(toPixelX(x)), pixelIndex(toPixelY(y)), pack(colour));
  moveTo(x, y);
}

void RasterCanvas::circle(double x, double y, double radius, Rgb colour) {
  moveTo(x, y);
  const double pixelRadius = std::fabs(toPixelX(x + radius) - toPixelX(x));
  if (!(pixelRadius < 1 << 20)) return;  // no pixel of such a circle can be meaningful
  const long cx = pixelIndex(toPixelX(x)), cy = pixelIndex(toPixelY(y));
  const long r = std::lround(pixelRadius);
  const std::uint32_t v = pack(colour);
  // Midpoint circle: one octant computed, eight mirrored.
  long px = r, py = 0, error = 1 - r;
  while (px >= py) {
    const long pts[8][2] = {{px, py},   {py, px},   {-py, px}, {-px, py},
                            {-px, -py}, {-py, -px}, {py, -px}, {px, -py}};
    for (const auto& p : pts) setPixel(cx + p[0], cy + p[1], v);
    ++py;
    if (error < 0) {
      error += 2 * py + 1;
    } else {
      --px;
      error += 2 * (py - px) + 1;
    }
  }
}

void RasterCanvas::copyFrom(const Canvas& source, double x, double y) {
  const auto* raster = dynamic_cast<const RasterCanvas*>(&source);
  if (raster == nullptr || raster == this) return;
  const long left = pixelIndex(toPixelX(x)), top = pixelIndex(toPixelY(y));
  for (long sy = 0; sy < raster->height_; ++sy) {
    long dy = top + sy;
    if (dy < 0 || dy >= height_) continue;
    long sx0 = std::max(0L, -left);
    long sx1 = std::min(static_cast<long>(raster->width_), width_ - left);
    if (sx0 >= sx1) return;
    std::copy(raster->pixels_.begin() + sy * raster->width_ + sx0,
              raster->pixels_.begin() + sy * raster->width_ + sx1,
              pixels_.begin() + dy * width_ + left + sx0);
  }
}

}  // namespace velmor::platform

#include "platform/canvas.hpp"

namespace velmor::platform {
namespace {

// Pixels per user unit along one axis; a degenerate scale falls back to one.
double pixelsPerUnit(double from, double to, int pixels) {
  double span = to - from;
  return span == 0.0 ? 1.0 : pixels / span;
}

}  // namespace

void Canvas::setScale(double left, double top, double right, double bottom) {
  scale_ = {left, top, right, bottom};
  scaled_ = true;
  currentX_ = left;
  currentY_ = top;
}

UserScale Canvas::scale() const {
  if (scaled_) return scale_;
  return {0, 0, static_cast<double>(pixelWidth()), static_cast<double>(pixelHeight())};
}

double Canvas::toPixelX(double x) const {
  UserScale s = scale();
  return (x - s.left) * pixelsPerUnit(s.left, s.right, pixelWidth());
}

double Canvas::toPixelY(double y) const {
  UserScale s = scale();
  return (y - s.top) * pixelsPerUnit(s.top, s.bottom, pixelHeight());
}

double Canvas::toUserX(double px) const {
  UserScale s = scale();
  return s.left + px / pixelsPerUnit(s.left, s.right, pixelWidth());
}

double Canvas::toUserY(double py) const {
  UserScale s = scale();
  return s.top + py / pixelsPerUnit(s.top, s.bottom, pixelHeight());
}

void Canvas::pixelRow(int row, int first, std::span<const Rgb> colours) {
  // One box per pixel, inset so that rounding keeps each to its own pixel.
  if (row < 0 || row >= pixelHeight()) return;
  const double top = toUserY(row + 0.25), bottom = toUserY(row + 0.75);
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const int px = first + static_cast<int>(k);
    if (px < 0 || px >= pixelWidth()) continue;
    fillBox(toUserX(px + 0.25), top, toUserX(px + 0.75), bottom, colours[k]);
  }
}

void Canvas::moveTo(double x, double y) {
  currentX_ = x;
  currentY_ = y;
}

}  // namespace velmor::platform

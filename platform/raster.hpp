// A drawing area backed by a pixel buffer (0xffRRGGBB, rows from the top), without any
// toolkit. Lines, boxes, points and circles are drawn pixel-exact and unsmoothed;
// text is left to a subclass that has fonts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.hpp"

namespace velmor::platform {

class RasterCanvas : public Canvas {
 public:
  RasterCanvas(int width, int height);

  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }
  // New size in pixels; the part that fits is kept, the rest takes the back colour.
  void resize(int width, int height);

  // Colour of pixel (px, py), counted from the top-left; black outside the area.
  Rgb pixel(int px, int py) const;
  // Colour of the pixel under user coordinates (x, y).
  Rgb colourAt(double x, double y) const;
  const std::uint32_t* bits() const { return pixels_.data(); }
  std::uint32_t* bits() { return pixels_.data(); }

  void clear() override;
  void line(double x1, double y1, double x2, double y2, Rgb colour) override;
  void box(double x1, double y1, double x2, double y2, Rgb colour) override;
  void fillBox(double x1, double y1, double x2, double y2, Rgb colour) override;
  void point(double x, double y, Rgb colour) override;
  void circle(double x, double y, double radius, Rgb colour) override;
  void pixelRow(int row, int first, std::span<const Rgb> colours) override;
  void copyFrom(const Canvas& source, double x, double y) override;
  void refresh() override {}

 protected:
  static std::uint32_t pack(Rgb colour);
  void setPixel(long px, long py, std::uint32_t value);
  // Called after the buffer has been reallocated by resize.
  virtual void bufferChanged() {}

 private:
  void drawLine(double px1, double py1, double px2, double py2, std::uint32_t value);

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace velmor::platform

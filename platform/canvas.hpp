// A drawing area: a surface with user coordinates that keeps what was drawn until cleared.
//
// setScale gives the user coordinates of the left/top and right/bottom corners; a caller
// that wants y to grow upward gives the larger y for the top. Every later drawing call and
// every pointer position is in these coordinates; until a scale is set they are pixels.
// Drawing calls also move the current drawing position: point and circle to their
// centre, line and boxes to their second corner, text to just after the text.
#pragma once

#include <span>
#include <string_view>

#include "platform/palette.hpp"

namespace velmor::platform {

// User coordinates of the corners of a drawing area.
struct UserScale {
  double left = 0, top = 0, right = 1, bottom = 1;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;

  void setScale(double left, double top, double right, double bottom);
  // The current scale; without setScale, the pixel grid.
  UserScale scale() const;

  // User coordinates to pixel positions (continuous, 0 at the left/top edge) and back.
  double toPixelX(double x) const;
  double toPixelY(double y) const;
  double toUserX(double px) const;
  double toUserY(double py) const;

  Rgb foreColour() const { return fore_; }
  void setForeColour(Rgb colour) { fore_ = colour; }
  Rgb backColour() const { return back_; }
  void setBackColour(Rgb colour) { back_ = colour; }

  double currentX() const { return currentX_; }
  double currentY() const { return currentY_; }
  void moveTo(double x, double y);

  // Fills the area with the back colour; the current position returns to the left/top.
  virtual void clear() = 0;
  virtual void line(double x1, double y1, double x2, double y2, Rgb colour) = 0;
  virtual void box(double x1, double y1, double x2, double y2, Rgb colour) = 0;
  virtual void fillBox(double x1, double y1, double x2, double y2, Rgb colour) = 0;
  virtual void point(double x, double y, Rgb colour) = 0;
  // The radius is measured along the x axis of the scale.
  virtual void circle(double x, double y, double radius, Rgb colour) = 0;
  // Text in the fore colour with its top-left corner at the current position.
  virtual void text(std::string_view text) = 0;
  // Size of a text in user units, for callers that place labels.
  virtual double textWidth(std::string_view text) const = 0;
  virtual double textHeight(std::string_view text) const = 0;
  // Pixels first, first + 1, ... of pixel row `row` (both counted from the top-left) in
  // the colours given, as many one-pixel boxes would paint them; those off the area are
  // left out. A raster writes them at once.
  virtual void pixelRow(int row, int first, std::span<const Rgb> colours);
  // The picture of source, unscaled, with its top-left corner at (x, y) of this area.
  virtual void copyFrom(const Canvas& source, double x, double y) = 0;
  // Makes what was drawn so far visible at once.
  virtual void refresh() = 0;

 private:
  bool scaled_ = false;
  UserScale scale_;
  Rgb fore_{0, 0, 0};
  Rgb back_ = windowColour;
  double currentX_ = 0, currentY_ = 0;
};

}  // namespace velmor::platform

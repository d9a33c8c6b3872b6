// The drawing area on Qt: the pixel buffer of RasterCanvas seen as a QImage, with text
// drawn by QPainter in the application font. Works without a display (offscreen platform).
#pragma once

#include <QFont>
#include <QImage>
#include <functional>

#include "platform/raster.hpp"

namespace velmor::platform {

class ImageCanvas : public RasterCanvas {
 public:
  ImageCanvas(int width, int height);

  // The pixels as an image that shares the buffer; valid until the next resize.
  const QImage& image() const { return image_; }

  void text(std::string_view text) override;
  double textWidth(std::string_view text) const override;
  double textHeight(std::string_view text) const override;
  void refresh() override;

  // What refresh does besides nothing: a visible area repaints its widget.
  void onRefresh(std::function<void()> repaint) { repaint_ = std::move(repaint); }
  void setFont(const QFont& font) { font_ = font; }

 protected:
  void bufferChanged() override;

 private:
  QImage image_;
  QFont font_;
  std::function<void()> repaint_;
};

}  // namespace velmor::platform

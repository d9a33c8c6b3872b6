#include "platform/qt/imagecanvas.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace velmor::platform {
namespace {

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ImageCanvas::ImageCanvas(int width, int height) : RasterCanvas(width, height) {
  bufferChanged();
}

void ImageCanvas::bufferChanged() {
  image_ = QImage(reinterpret_cast<uchar*>(bits()), pixelWidth(), pixelHeight(), pixelWidth() * 4,
                  QImage::Format_RGB32);
}

void ImageCanvas::text(std::string_view text) {
  const QString s = qtext(text);
  {
    QPainter painter(&image_);
    painter.setFont(font_);
    Rgb c = foreColour();
    painter.setPen(QColor(c.r, c.g, c.b));
    QFontMetricsF metrics(font_);
    painter.drawText(QPointF(toPixelX(currentX()), toPixelY(currentY()) + metrics.ascent()), s);
  }
  moveTo(currentX() + textWidth(text), currentY());
}

double ImageCanvas::textWidth(std::string_view text) const {
  double px = QFontMetricsF(font_).horizontalAdvance(qtext(text));
  return std::fabs(toUserX(px) - toUserX(0.0));
}

double ImageCanvas::textHeight(std::string_view) const {
  double px = QFontMetricsF(font_).height();
  return std::fabs(toUserY(px) - toUserY(0.0));
}

void ImageCanvas::refresh() {
  if (repaint_) repaint_();
}

}  // namespace velmor::platform

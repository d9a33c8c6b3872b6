// A visible drawing area: a widget that shows an ImageCanvas, keeps its picture when
// covered or resized, and reports the pointer in the area's user coordinates.
#pragma once

#include <QWidget>

#include "platform/qt/imagecanvas.hpp"

namespace velmor::platform {

class CanvasWidget : public QWidget {
  Q_OBJECT

 public:
  // name becomes the object name and, for screen readers, the accessible name.
  explicit CanvasWidget(const QString& name, QWidget* parent = nullptr);

  ImageCanvas& canvas() { return canvas_; }
  const ImageCanvas& canvas() const { return canvas_; }

  // Pointer buttons as a mask: 1 left, 2 right, 4 middle.
  static int buttonMask(Qt::MouseButtons buttons);

 signals:
  // Pointer position in user coordinates and the buttons held.
  void pointerMoved(double x, double y, int buttons);
  void pointerPressed(double x, double y, int buttons);
  void pointerReleased(double x, double y, int buttons);
  void clicked();
  // The picture was resized; owners that draw to fit redraw now.
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ImageCanvas canvas_;
};

}  // namespace velmor::platform

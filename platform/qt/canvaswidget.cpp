#include "platform/qt/canvaswidget.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace velmor::platform {

CanvasWidget::CanvasWidget(const QString& name, QWidget* parent) : QWidget(parent), canvas_(1, 1) {
  setObjectName(name);
  setAccessibleName(name);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_.setFont(font());
  canvas_.onRefresh([this] { repaint(); });
}

int CanvasWidget::buttonMask(Qt::MouseButtons buttons) {
  int mask = 0;
  if (buttons & Qt::LeftButton) mask |= 1;
  if (buttons & Qt::RightButton) mask |= 2;
  if (buttons & Qt::MiddleButton) mask |= 4;
  return mask;
}

void CanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, canvas_.image());
}

void CanvasWidget::resizeEvent(QResizeEvent*) {
  canvas_.resize(width(), height());
  emit resized();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
  QPointF p = event->position();
  emit pointerMoved(canvas_.toUserX(p.x()), canvas_.toUserY(p.y()), buttonMask(event->buttons()));
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
  QPointF p = event->position();
  emit pointerPressed(canvas_.toUserX(p.x()), canvas_.toUserY(p.y()), buttonMask(event->buttons()));
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
  QPointF p = event->position();
  emit pointerReleased(canvas_.toUserX(p.x()), canvas_.toUserY(p.y()),
                       buttonMask(event->buttons()));
  if (rect().contains(p.toPoint())) emit clicked();
}

}  // namespace velmor::platform

// The size rule of child windows that lay themselves out: a resize of their sub-window
// that is not to the minimised state is raised to the window's smallest size, and once
// the sub-window has at least that size the window fits its controls to it.
#pragma once

#include <QEvent>
#include <QMdiSubWindow>
#include <functional>

namespace velmor::platform {

// For an event filter installed on the sub-window: handles its resize events.
inline void keepSmallest(QObject* watched, QEvent* event, QSize smallest,
                         const std::function<void(QSize)>& fit) {
  auto* sub = qobject_cast<QMdiSubWindow*>(watched);
  if (sub == nullptr || event->type() != QEvent::Resize || sub->isMinimized()) return;
  const QSize wanted = sub->size().expandedTo(smallest);
  if (wanted != sub->size())
    sub->resize(wanted);  // comes back here with the raised size
  else
    fit(wanted);
}

}  // namespace velmor::platform

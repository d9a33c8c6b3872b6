#include "platform/qt/application.hpp"

#include <new>

#include "platform/qt/qtdialogs.hpp"

namespace velmor::platform {

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    QtDialogs(activeWindow()).message(outOfMemoryMessage);
    return false;
  }
}

}  // namespace velmor::platform

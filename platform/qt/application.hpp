// The workbench's application: a window operation that runs out of memory is abandoned
// with a message instead of ending the program. Operations judge their needs before they
// allocate (checkMemory), and jobs catch std::bad_alloc themselves; this is the last net
// for what runs on the UI thread.
#pragma once

#include <QApplication>

namespace velmor::platform {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;
};

// What the message says when an operation ran out of memory.
inline constexpr const char* outOfMemoryMessage =
    "Not enough memory for this operation: it was abandoned.";

}  // namespace velmor::platform

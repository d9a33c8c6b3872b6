// The frame of a child window in the workbench. Start-up shows every window at its
// smallest and minimises it; the first time it is restored from its bar it is given the
// size and place the main window chooses for it.
#pragma once

#include <QMdiSubWindow>
#include <functional>

namespace velmor::shell {

class ChildSubWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit ChildSubWindow(QWidget* window);

  // Runs once, right after the first restore from the minimised state.
  void setFirstRestore(std::function<void(QMdiSubWindow*)> place) { place_ = std::move(place); }
  // Set once the window was restored or arranged, so that a later restore keeps its place.
  void setPlaced() { placed_ = true; }
  bool placed() const { return placed_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::function<void(QMdiSubWindow*)> place_;
  bool placed_ = false;
};

// The size of the sub-window that shows every control of its window whole: the controls
// on tab pages not shown included, those in hidden frames left out.
QSize wholeControlsSize(const QMdiSubWindow* sub);

}  // namespace velmor::shell

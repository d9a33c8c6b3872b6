// The workbench model as Qt signals, for the windows that show its state. Signals are
// emitted on the thread that changed the model, which is the UI thread: jobs hand their
// results to the model in their commit.
#pragma once

#include <QObject>

#include "workbench/workbench.hpp"

namespace velmor::workbench {

class WorkbenchSignals : public QObject {
  Q_OBJECT

 public:
  explicit WorkbenchSignals(Workbench& bench, QObject* parent = nullptr);
  ~WorkbenchSignals() override;

  Workbench& bench() const { return bench_; }

 signals:
  void instrumentChanged();
  void poleDensityChanged();
  void measuredImageChanged();
  void measuredMaskChanged();
  void modelImageChanged();
  void crystalChanged();
  void reflectionsChanged();
  void fitResidualChanged();

 private:
  Workbench& bench_;
  std::size_t subscription_;
};

}  // namespace velmor::workbench

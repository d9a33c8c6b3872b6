// The Calibration window calibwin: the calibrant, the starting values from the
// configuration, what the refinement may change, "Pick Rings" and "Refine" as jobs, the
// ring points' modes and list, the residuals' plot, the refined values, "Apply" and
// "Save Geometry". The Hybrid window draws its points and hands it clicks in its modes.
#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "calibration/controls/calibrationsession.hpp"
#include "platform/qt/canvaswidget.hpp"
#include "platform/qt/jobrunner.hpp"
#include "platform/screen.hpp"
#include "workbench/qt/workbenchsignals.hpp"

class QComboBox;
class QGridLayout;
class QLineEdit;

namespace velmor::calibration {

class CalibrationWindow : public QWidget {
  Q_OBJECT

 public:
  CalibrationWindow(workbench::WorkbenchSignals& bench, platform::Screen screen,
                    QWidget* parent = nullptr);

  CalibrationSession& session() { return session_; }
  // The runner of Pick and Refine; without one they run at once.
  void setJobs(platform::JobRunner* jobs);
  // Called when the points change, for the Hybrid image to redraw them.
  void setPointsChanged(std::function<void()> changed) { pointsChanged_ = std::move(changed); }
  // Asks for the file "Save Geometry" writes (the picker), once there is a geometry.
  void setSaveRequest(std::function<void()> request) { saveRequest_ = std::move(request); }

  // A click on the Hybrid image at (x, y), workbench pixels: true when a mode took it.
  bool imageClicked(double x, double y, double pixelsPerScreenPixel);

  void pickRings();
  void refine();
  void apply();
  void saveGeometry();

 protected:
  // The picked points show on the Hybrid image while the window shows: both redraw it.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildStart(QGridLayout* grid, int row);
  void showStart();
  // The list of rings, the plot and the results as the session has them.
  void showSession();
  void run(const std::optional<CalibrationSession::Work>& work);

  CalibrationSession session_;
  platform::Screen screen_;
  platform::JobRunner* jobs_ = nullptr;
  bool running_ = false;  // the runner's job is this window's
  std::function<void()> pointsChanged_;
  std::function<void()> saveRequest_;
  QComboBox* calibrant_;
  std::vector<QLineEdit*> start_;
  QCheckBox* freeDistance_;
  QCheckBox* freeCentre_;
  QCheckBox* freeTilt_;
  QCheckBox* freeWavelength_;
  QPushButton* pick_;
  QPushButton* refine_;
  QPushButton* apply_;
  QPushButton* save_;
  QCheckBox* addPoints_;
  QCheckBox* removePoints_;
  QListWidget* rings_;
  QPushButton* removeRing_;
  platform::CanvasWidget* residuals_;
  QPlainTextEdit* results_;
};

}  // namespace velmor::calibration

// The Cake window: the measured or modelled image integrated into 2θ × χ, with the current
// crystal's reflections as labelled vertical lines, the χ profile of the ring under the
// pointer beside it (a click sends it to Show Cut), or the last texture fit's residual, zoom by
// rubber band and wheel, the image windows' colour maps, the accurate 1D profile into Show Cut, and
// "Save Cake…". The cake is computed as a job and computed again when the geometry, the image or
// its mask change; a new image alone reuses the table.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <optional>

#include "cake/controls/cakecompute.hpp"
#include "cake/controls/cakeview.hpp"
#include "cake/controls/profilesave.hpp"
#include "platform/qt/canvaswidget.hpp"
#include "platform/qt/jobrunner.hpp"
#include "platform/screen.hpp"
#include "profile/profilearrays.hpp"
#include "workbench/qt/workbenchsignals.hpp"

namespace velmor::cake {

// What the Cake window reaches of the workbench: the model with its signals, the main
// window's screen, Show Cut (as receiver and as the arrays it shows), and the Hybrid
// window's mask of the measured image.
struct CakeLinks {
  workbench::WorkbenchSignals& bench;
  platform::Screen screen;
  profile::ProfileReceiver& cut1d;
  const profile::ProfileArrays& shown;
  std::function<const imageview::Mask&()> measuredMask;
};

class CakeWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CakeWindow(const CakeLinks& links, QWidget* parent = nullptr);

  // The runner of long work: the cake and the 1D profile run as its jobs.
  void setJobs(platform::JobRunner* jobs);

  // "Cake": the cake of the chosen image, as a job (at once without a runner). False when
  // another job runs.
  bool compute();
  // "1D Profile": the measured image's accurate profile into Show Cut.
  bool profile1d();
  // "Save Cake…": through the file picker when one is given (setSaveRequest), else asked.
  void saveCakeFiles();
  void setSaveRequest(std::function<void()> request) { saveRequest_ = std::move(request); }

  const std::optional<azimuthal::Cake>& cake() const { return cake_; }
  const CakeView& view() const { return view_; }
  // How many tables the window has built: a new image alone builds none.
  int tablesBuilt() const { return tablesBuilt_; }
  // The accurate profile last handed to Show Cut, for its "Save…".
  const std::optional<AccurateProfile>& accurateProfile() const { return accurate_; }

  platform::CanvasWidget* picture() const { return piccake_; }
  platform::CanvasWidget* profilePicture() const { return picprofile_; }

  // The pointer over the cake at view point (x, y) with the buttons held (1 = left).
  void pointer(float x, float y, int buttons);
  void wheel(float x, float y, double notches);
  void unzoomView();
  void zoomPrevView();
  // The painting of the shown region with the lines over it.
  void paint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CakeSource source() const;
  azimuthal::CakeSetup setup() const;
  // The cake is stale: computed again now while the window shows, else when it next shows.
  void invalidate();
  // The workbench's fit residual as the cake; false, with a message, when there is none.
  bool showResidual();
  // A cake computed or taken in: the view kept while the bins stay, painted.
  void takeCake(azimuthal::Cake cake);
  void overlay();
  void showReadout(float x, float y);

  CakeLinks links_;
  platform::JobRunner* jobs_ = nullptr;
  bool running_ = false;  // a job of this window runs
  bool stale_ = false;
  std::optional<azimuthal::Cake> cake_;
  bool residualShown_ = false;  // cake_ is a fit's residual, painted on a signed scale
  KeptTable kept_;
  int tablesBuilt_ = 0;
  CakeView view_;
  std::optional<AccurateProfile> accurate_;
  imageview::PointerState pointer_;
  bool dragEnded_ = false;  // the release before the click ended a drag
  // The painted cake with its lines, kept so that one copy erases the rubber band.
  platform::ImageCanvas painted_{1, 1};

  QPushButton* cmdcake_;
  QPushButton* cmdprofile_;
  QPushButton* cmdsave_;
  QComboBox* source_;
  QSpinBox* tthBins_;
  QSpinBox* chiBins_;
  QComboBox* colourMap_;
  QCheckBox* logAuto_;
  QCheckBox* lines_;
  QLabel* readout_;
  platform::CanvasWidget* picbar_;
  QLabel* barTop_;
  QLabel* barBottom_;
  std::function<void()> saveRequest_;
  platform::CanvasWidget* piccake_;
  platform::CanvasWidget* picprofile_;
  platform::CanvasWidget* tthAxis_;
  platform::CanvasWidget* chiAxis_;
};

}  // namespace velmor::cake

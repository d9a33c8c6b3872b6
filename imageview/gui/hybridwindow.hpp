// The Hybrid window Hibrid: the experimental image with its pointer readout strip, the
// "Beam Center" frame that sets the beam centre by a click or from Debye-ring points, and
// the azimuthal integration. The configuration window's load buttons read images into it.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <functional>
#include <string>

#include "imageview/beamframe.hpp"
#include "imageview/gui/patternwindow.hpp"
#include "platform/qt/jobrunner.hpp"
#include "shell/windowlinks.hpp"

namespace velmor::imageview {

class HybridWindow : public PatternWindow, public shell::PatternReader {
  Q_OBJECT

 public:
  explicit HybridWindow(const ImageLinks& links, QWidget* parent = nullptr);

  // Text and binary image readers; both throw velmor::Error and then change nothing.
  void loadpatrn(const std::string& path) override;
  void loadbin(const std::string& path) override;

  // A click on the image while the frame is shown, at the last pointer position.
  void beamcentr();
  // "Integrate" (lin true) and "Integrate / Rad"; with a runner of long work, as a job.
  void integrate(bool lin);
  void setJobs(platform::JobRunner* jobs);
  // The load as a job when a runner was given (false, nothing started, without one): the
  // image read on the worker, swapped in and shown at the end, then `shown`. A failed read
  // shows its message and changes nothing.
  bool loadAsJob(const std::string& path, bool binary, std::function<void()> shown);

  const BeamFrame& beamFrame() const { return frame_; }
  platform::CanvasWidget* piccut() const { return piccut_; }

 protected:
  void afterPointer(float x, float y) override;
  bool cutsFollow() const override { return !frame_.shown; }
  void imageClicked() override;
  void placeStrip(const TwipsRect& strip) override;
  void clearStrip() override;
  void showLabels(const StyleLabels& labels) override;

 private:
  void buildBeamFrame();
  void showFrame(bool shown);
  // Labeldoing and the frame as the core's frame state says.
  void syncFrame();
  void centreChanged();
  void calcBeamCenter();

  BeamFrame frame_;
  // Captions of Lnumcolrstl, Lablclcd, Lablscl and Lablpaint, which the readout repeats.
  StyleLabels labels_{"n#", "n#", "n#", "Paint stile ="};
  platform::CanvasWidget* piccut_;
  QLabel* lablpaint_;
  QGroupBox* frbeam_;
  QLineEdit* txtxp_;
  QLineEdit* txtyp_;
  QLabel* labeldoing_;
  platform::JobRunner* jobs_ = nullptr;
  bool loading_ = false;  // a load of this window is the running job
};

}  // namespace velmor::imageview

// The Hybrid window Hibrid: the experimental image with its pointer readout strip, the
// "Beam Center" frame that sets the beam centre by a click or from Debye-ring points, and
// the azimuthal integration. The configuration window's load buttons read images into it.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <string>

#include "imageview/controls/beamframe.hpp"
#include "imageview/gui/patternwindow.hpp"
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
};

}  // namespace velmor::imageview

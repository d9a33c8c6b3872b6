// The Hybrid window Hibrid: the experimental image with its pointer readout strip, the
// "Beam Center" frame that sets the beam centre by a click or from Debye-ring points, and
// the azimuthal integration. The configuration window's load buttons read images into it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <functional>
#include <string>
#include <vector>

#include "imageview/controls/beamframe.hpp"
#include "imageview/controls/ringconics.hpp"
#include "imageview/gui/patternwindow.hpp"
#include "imageview/mask.hpp"
#include "shell/windowlinks.hpp"

namespace velmor::imageview {

class HybridWindow : public PatternWindow, public shell::PatternReader {
  Q_OBJECT

 public:
  explicit HybridWindow(const ImageLinks& links, QWidget* parent = nullptr);

  // Text and binary image readers; both throw velmor::Error and then change nothing.
  void loadpatrn(const std::string& path) override;
  void loadbin(const std::string& path) override;

  // A detector file (TIFF, CBF, EDF, HDF5) read as a load: frame 0 of `dataset` (empty:
  // the file's default), the size question, the image shown, `shown`, then the metadata
  // offer. A file with several frames shows the frame selector; an HDF5 file its dataset.
  void openImage(const std::string& path, const std::string& dataset = {},
                 std::function<void()> shown = {});
  QSpinBox* frameSelector() const { return spnframe_; }

  // "Load Mask…" shows the picker as "Mask File Open", whose "Ok" calls this: a mask file (any
  // detector format, non-zero = masked) read for the measured image as a load, kept in the
  // workbench beside it, then `kept`. A file that cannot be read or is not the image's size shows
  // its message naming the file and changes nothing; while another job runs it beeps.
  void loadMask(const std::string& path, std::function<void()> kept = {});
  QLineEdit* datasetField() const { return txtdataset_; }

  // A click on the image while the frame is shown, at the last pointer position.
  void beamcentr();
  // "Integrate" (lin true) and "Integrate / Rad"; with a runner of long work, as a job.
  void integrate(bool lin);

  const BeamFrame& beamFrame() const { return frame_; }
  // "Rings": the crystal's reflections drawn as the conics they make on the detector.
  QCheckBox* ringsBox() const { return chkrings_; }
  // Where the rings come from ("Rings of"): the crystal's reflection list or the calibrant
  // the Calibration window has chosen, whose lines the caller gives (empty, with why).
  QComboBox* ringSource() const { return cmbringsrc_; }
  struct CalibrantLines {
    std::vector<RingLine> lines;
    std::string why;  // what stands in the way when there are none
  };
  void setCalibrantLines(std::function<CalibrantLines()> lines) {
    calibrantLines_ = std::move(lines);
  }
  // "Flip Rows": the measured image held with its rows reversed (Workbench).
  QCheckBox* flipRowsBox() const { return chkfliprows_; }
  platform::CanvasWidget* piccut() const { return piccut_; }

  // Another window's marks over the image (the Calibration window's ring points), drawn
  // in workbench pixels after the rings, and its use of clicks on the image: the click's
  // place and the image pixels per screen pixel; true when it took the click.
  void setOverlay(std::function<void(platform::Canvas&)> draw) { overlay_ = std::move(draw); }
  void setClickTaker(std::function<bool(double x, double y, double scale)> take) {
    clickTaker_ = std::move(take);
  }
  // The picture drawn again with its marks, when there is an image.
  void redrawMarks();

 protected:
  void afterPointer(float x, float y) override;
  bool cutsFollow() const override { return !frame_.shown; }
  void imageClicked() override;
  void placeStrip(const TwipsRect& strip) override;
  void clearStrip() override;
  void showLabels(const StyleLabels& labels) override;
  void loadEnded() override;
  bool drawOnPicture(platform::Canvas& picture) override;

 private:
  void buildBeamFrame();
  void showFrame(bool shown);
  // Labeldoing and the frame as the core's frame state says.
  void syncFrame();
  void calcBeamCenter();
  void buildFrameSelector();
  // "Load Mask…" (cmdmask) and "Clear Mask" (cmdnomask, enabled while a file is loaded).
  void buildMaskButtons();
  // Reads frame `frame` of the open file's `dataset`; `opening` a file asks about its
  // metadata after it shows.
  void readDetector(const std::string& path, const std::string& dataset, int frame, bool opening,
                    std::function<void()> shown);
  // The selector and dataset field as the shown image's file says, or hidden.
  void syncSelector();

  // Where the mask buttons and after them the frame selector, or else "Paint stile", start
  // in the painting fields' row.
  static constexpr int maskLeft = 4700;
  static constexpr int selectorLeft = maskLeft + 2450;

  BeamFrame frame_;
  // Captions of Lnumcolrstl, Lablclcd, Lablscl and Lablpaint, which the readout repeats.
  StyleLabels labels_{"n#", "n#", "n#", "Paint stile ="};
  platform::CanvasWidget* piccut_;
  QCheckBox* chkrings_;
  QCheckBox* chkfliprows_;
  QComboBox* cmbringsrc_;
  std::function<CalibrantLines()> calibrantLines_;
  // The rings of the source chosen, and when there are none what is missing.
  std::vector<RingLine> ringLines(std::string& why) const;
  // Ticked or another source: says what is missing when there is nothing to draw.
  void ringsChosen();
  QLabel* lablpaint_;
  QGroupBox* frbeam_;
  QLineEdit* txtxp_;
  QLineEdit* txtyp_;
  QLabel* labeldoing_;
  QLabel* framelabel_;
  QSpinBox* spnframe_;
  QLabel* datasetlabel_;
  QLineEdit* txtdataset_;
  // The detector file the shown image came from: path empty after the other loads.
  struct Shown {
    std::string path, dataset;
    int frames = 1, frame = 0;
    bool hdf5 = false;
  } detector_;
  bool keepingDetector_ = false;  // the measured image changes to a detector file's frame
  QPushButton* cmdnomask_;
  std::function<void(platform::Canvas&)> overlay_;
  std::function<bool(double, double, double)> clickTaker_;
};

}  // namespace velmor::imageview

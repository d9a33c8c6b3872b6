// What the two image windows, Hibrid and model, have in common: the painted image and its
// hidden picture, the painting frame, the zoom buttons and the pointer handler that ties
// zoom, the cross on the other window and the cuts together. The two windows are paired:
// a zoom in one makes the other follow.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "imageview/colourstyles.hpp"
#include "imageview/gui/imagelinks.hpp"
#include "imageview/imagewindow.hpp"
#include "imageview/navigation.hpp"
#include "imageview/windowlayout.hpp"
#include "platform/qt/canvaswidget.hpp"
#include "platform/qt/jobrunner.hpp"

class QMdiSubWindow;

namespace velmor::imageview {

class PatternWindow : public QWidget {
  Q_OBJECT

 public:
  PatternWindow(WindowKind kind, const ImageLinks& links, QWidget* parent = nullptr);

  // The other image window, which follows this one's zoom and shows its pointer.
  void setPartner(PatternWindow* other) { partner_ = other; }

  ImageWindow& core() { return core_; }
  const PointerState& pointerState() const { return pointer_; }
  platform::CanvasWidget* image() const { return image_; }
  platform::CanvasWidget* hidden() const { return hidden_; }
  platform::CanvasWidget* colourBar() const { return colourBar_; }
  QComboBox* colourMap() const { return colourMap_; }
  QCheckBox* logAuto() const { return logAuto_; }
  // "Screen resolution": the painting at the picture's own pixels, "# Points" aside.
  QCheckBox* screenResolution() const { return screenResolution_; }
  QGroupBox* paintFrame() const { return frpaint_; }

  // "Re Paint": the painting of the shown region, with its frame and bars; a quiet one
  // (while the wheel or a pan moves the region) shows neither.
  void paint(bool quiet = false);
  void brush();
  // The painted picture over the visible image, erasing every overlay.
  void paintpict();
  // "Un Zoom" and "Zoom Prev", and what the other window does after them.
  void unzoom();
  void zoomPrev();
  void extnzoom();
  void dualzoom();
  void dualzoomprev();
  // Image, colour bar and strip fitted to the window's size, then painted.
  void relayout(bool quiet = false);
  // Wheel zoom about image point (x, y), by notches (positive zooms in), and the pan that
  // keeps the image point held under the pointer; both windows follow.
  void wheelZoom(float x, float y, double notches);
  void panTo(float x, float y);
  // Cuts toward the pointer at (x, y), image pixels, with their paths drawn.
  void linperf(float x, float y);
  void arcperf(float x, float y);

  // The pointer over the image at (x, y) with the buttons held (1 = left alone).
  void pointer(float x, float y, int buttons);
  // The other window's pointer at (x, y): the double cross, when this window holds an image.
  void crossother(float x, float y);
  // The pointer went off the image: overlays vanish from both windows.
  void offImage();

  // The runner of long work: the loads and the Hybrid window's integration run as its jobs.
  void setJobs(platform::JobRunner* jobs);
  // A load as a job when a runner was given (false, nothing started, without one): the
  // image read on the worker, handed to the workbench on the UI thread and shown, then
  // `shown`. A failed read shows its message and a cancelled one changes nothing; a binary
  // file of the wrong size is refused with its message before any job starts (true).
  bool loadAsJob(const std::string& path, bool binary, std::function<void()> shown = {});
  // A load's read on the worker with the loads' strip, caption and Cancel, then its commit
  // on the UI thread; a failed read shows its message. Without a runner both run at once.
  // False, nothing started, while another job runs.
  using LoadWork = std::function<std::function<void()>(const Progress&)>;
  bool runLoad(LoadWork work);

  // The window's smallest size, 4000 x 4000 twips.
  static QSize smallestSize();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

  // Window-specific parts of the pointer handler and the layout.
  virtual void afterPointer(float, float) {}
  virtual bool cutsFollow() const { return true; }
  virtual void imageClicked();
  virtual void placeStrip(const TwipsRect&) {}
  virtual void clearStrip() {}
  virtual void showLabels(const StyleLabels&) {}
  // A load of this window ended, kept, failed or cancelled.
  virtual void loadEnded() {}
  // Draws on the painted picture, where it stays under the pointer's overlays; true when
  // it drew.
  virtual bool drawOnPicture(platform::Canvas&) { return false; }

  workbench::Workbench& bench() const { return links_.bench.bench(); }
  experiment::Experiment& rec() const { return bench().record(); }

  // Shows the window's sub-window, restored to normal size when `restore`.
  void showWindow(bool restore);
  QMdiSubWindow* subWindow() const;
  QPushButton* button(const char* name, const char* caption, int left, int top, int width);
  // A labelled field; a read-only one is announced as such to screen readers.
  QLineEdit* field(const char* name, const char* label, const char* text, int labelLeft,
                   int labelWidth, int fieldWidth, int top, bool readOnly = false);
  // A window's own check boxes, placed in turn under the colour map's controls beside the
  // image.
  void addMapColumnBox(QWidget* box);
  // The row of buttons at the top of both windows ends here (twips).
  static constexpr int buttonsEnd = 5650;

  ImageLinks links_;
  ImageWindow core_;
  PatternWindow* partner_ = nullptr;
  PointerState pointer_;
  platform::CanvasWidget* image_;
  platform::CanvasWidget* hidden_;
  QLineEdit* style_;
  QLineEdit* points_;
  QLineEdit* step_;
  platform::JobRunner* jobs_ = nullptr;

 private:
  void buildPaintFrame();
  void buildColourBar();
  void placeColourBar(const TwipsRect& place);
  void showColourBar();
  // Both windows show the region the record now holds, painted quietly.
  void regionMoved();
  // Wheel and pan events on the image; true when one was taken.
  bool navigationEvent(QEvent* event);
  void progbars(double bar1, double bar2);
  void cutUnderPointer(float x, float y);

  QGroupBox* frpaint_;
  platform::CanvasWidget* bar1_;
  platform::CanvasWidget* bar2_;
  QLabel* numberLabel_;
  QLabel* rampLabel_;
  QLabel* scaleLabel_;
  QLabel* mapLabel_;
  QComboBox* colourMap_;  // "Color Style" (the style alone) or a map in its place
  QCheckBox* logAuto_;    // with a map: logarithmic, automatic contrast
  QCheckBox* screenResolution_;
  std::vector<QWidget*> mapColumnBoxes_;
  platform::CanvasWidget* colourBar_;
  QLabel* barTop_;
  QLabel* barBottom_;
  bool quiet_ = false;    // a quiet painting runs: no bars
  bool loading_ = false;  // a load of this window is the running job
};

}  // namespace velmor::imageview

// The pole-figure window polefigr ("PF & IPF"): the fields of the pole-figure model, its
// buttons, the inverse pole figure as a stereographic map (PicPole) and as a surface
// (Pic3d), the profile of the selected reflection (Picppol) and its own progress strip
// (pictask). The model and the drawings are the core's; the window reads fields, calls it
// and shows what it drew.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "experiment/experiment.hpp"
#include "platform/qt/canvaswidget.hpp"
#include "platform/qt/jobrunner.hpp"
#include "platform/screen.hpp"
#include "texture/controls/polefigurecontrols.hpp"
#include "textured/controls/fitcontrols.hpp"
#include "textured/controls/textrpol.hpp"
#include "workbench/workbench.hpp"

namespace velmor::texture {

class PoleFigureWindow : public QWidget, public crystal::CellVectorReceiver {
  Q_OBJECT

 public:
  // The window's load: an empty grid at the initial resolution, drawn.
  PoleFigureWindow(const experiment::Experiment& rec, const experiment::SharedSettings& shared,
                   const platform::Screen& screen, QWidget* parent = nullptr);

  // The Cell window's hand-off: takes the crystal in, then draws the pole-figure circle
  // and the standard projection.
  void datain(float xa, float ya, float za, float xb, float yb, float zb, float xc, float yc,
              float zc, std::int32_t inspgr) override;

  // The Reciprocal Lattice window's textured model, which "All PF and XRD" runs; the
  // button stays disabled until it is given.
  void setTexturedModel(diffraction::Redresip& redresip, textured::TexturedState& textured,
                        const diffraction::RedresipLinks& links);

  // The workbench whose measured image, mask and geometry "Fit to Experiment" fits, and
  // which keeps the fit's residual; the button stays disabled until it and the textured
  // model are given.
  void setWorkbench(workbench::Workbench& bench);

  // The workbench's runner of long work: "All PF and XRD" then runs on its worker while
  // the window stays live. Without one it runs at once on the UI thread.
  void setJobs(platform::JobRunner* jobs);

  // The model the textured model hands its reflections to, and what the buttons do to it.
  PoleFigure& model() { return controls_.model; }
  PoleFigureControls& controls() { return controls_; }
  // Draws the standard projection of the current crystal on PicPole.
  void prxstr();

  // The buttons.
  void restartIpf();
  void prefPole();
  // The list of the figure's poles and its button, after every change of the poles.
  void showPoles();
  // "Remove Pole" for a pole of the figure, "Add Back" for one left out.
  void removeOrAddBack();
  void selectedPf();
  void allPfAndXrd();
  // "Fit to Experiment": the fit as a job; at its end the table, the fitted poles marked on
  // PicPole and the residual handed to the workbench. The pole set stays as it was.
  void fitToExperiment();
  // "Apply": the fitted poles and rotation put in place, then "All PF and XRD".
  void applyFit();
  // The last fit's result, none before one ended.
  const std::optional<texturefit::FitResult>& fit() const { return fit_; }

  // The sub-window's place and size when it opens, and the outer size it keeps in normal
  // state.
  static QPoint openingPosition();
  static QSize openingSize();
  static QSize normalSize();

 protected:
  // Watches its sub-window: in normal state every resize returns to normalSize().
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The arrows from "Pole Figure(s)" and "Inverse Pole Figure" to their drawings.
  void paintEvent(QPaintEvent* event) override;

 private:
  QLineEdit* addField(const char* name, std::string& text, int left, int top, int width);
  QPushButton* addButton(const char* name, const char* caption, int left, int top, int width,
                         int height);
  platform::CanvasWidget* addArea(const char* name, int left, int top, int width, int height);
  void showFields();
  void showIpf();
  void plotProfile(const DensityGrid& grid);
  void runTexturedModel();
  void addFitControls();
  // The fit's result kept and shown.
  void keepFit(texturefit::FitResult result);
  // The last fit's poles marked on PicPole, over the inverse pole figure.
  void markFittedPoles();
  // What a job's live display changed, put back when the job ends without its results.
  void restoreShown();
  std::size_t pixelCount() const;  // of Picppol

  platform::CanvasWidget* picPole_;
  platform::CanvasWidget* pic3d_;
  platform::CanvasWidget* picppol_;
  platform::CanvasWidget* pictask_;
  const experiment::SharedSettings& shared_;
  platform::Screen screen_;
  PoleFigureControls controls_;

  std::vector<std::pair<QLineEdit*, std::string*>> fields_;
  QLineEdit* txtangl_ = nullptr;
  QPushButton* cmdxrd_ = nullptr;
  QComboBox* cmbpoles_ = nullptr;
  QPushButton* cmdrmpole_ = nullptr;
  QPushButton* cmdfit_ = nullptr;
  QPushButton* cmdfitapply_ = nullptr;
  std::vector<QWidget*> fitOptions_;  // the option controls, disabled while a fit runs
  QTableWidget* tblfit_ = nullptr;
  QLabel* lblfit_ = nullptr;
  bool fitRunning_ = false;
  // The table's rows belong to an earlier fit than the one started last: said beside it.
  void markFitTable(bool current);
  textured::FitFields fitFields_;
  std::optional<texturefit::FitResult> fit_;
  workbench::Workbench* bench_ = nullptr;
  int plottedBins_ = 0;  // bins of the profile on Picppol, for the pointer readout

  diffraction::Redresip* redresip_ = nullptr;
  textured::TexturedState* textured_ = nullptr;
  std::optional<diffraction::RedresipLinks> links_;

  platform::JobRunner* jobs_ = nullptr;
  // While this window's job runs: the index fields and the profile as they were.
  struct Shown {
    std::string h, k, l;
    std::vector<std::uint32_t> profile;  // Picppol's pixels
    platform::UserScale scale;
    int bins;
  };
  std::optional<Shown> shownBefore_;
  bool running_ = false;  // a job this window started, writing included
};

}  // namespace velmor::texture

// The main window Velmor10: the frame that holds every child window in a multiple-document
// area, the progress strip PictProgre across its top, the menus, the experiment record,
// and the operations the file picker's "Ok" calls.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <deque>
#include <map>

#include <memory>
#include <optional>

#include "cake/gui/cakewindow.hpp"
#include "calibration/gui/calibrationwindow.hpp"
#include "crystal/gui/cellwindow.hpp"
#include "diffraction/gui/redresipwindow.hpp"
#include "experiment/applyconfig.hpp"
#include "imageview/gui/hybridwindow.hpp"
#include "imageview/gui/modelwindow.hpp"
#include "platform/qt/canvaswidget.hpp"
#include "platform/qt/jobrunner.hpp"
#include "platform/qt/qtdialogs.hpp"
#include "platform/screen.hpp"
#include "profile/gui/cut1dwindow.hpp"
#include "shell/arrangement.hpp"
#include "shell/picker.hpp"
#include "shell/windowlinks.hpp"
#include "texture/gui/polefigurewindow.hpp"
#include "textured/controls/textrpol.hpp"
#include "workbench/qt/workbenchsignals.hpp"
#include "workbench/workbench.hpp"

namespace velmor::shell {

class ConfigWindow;
class PickerWindow;

// The workbench's icon: Debye rings on a detector.
QIcon applicationIcon();

class MainWindow : public QMainWindow, private PickerTargets {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up of the workbench: the window maximised, the record and the configuration
  // texts, the data folder, Apply Config, then the child windows shown in their order and
  // minimised, the picker hidden.
  void startUp();

  workbench::Workbench& bench() { return bench_; }
  workbench::WorkbenchSignals* benchSignals() const { return benchSignals_.get(); }
  experiment::Experiment& record() { return bench_.record(); }
  experiment::SharedSettings& shared() { return bench_.settings(); }
  experiment::ConfigTexts& configTexts() { return bench_.configTexts(); }
  QMdiArea* mdiArea() const { return mdi_; }
  platform::CanvasWidget* progressStrip() const { return progress_; }
  // The runner of long work; its Cancel button stands beside PictProgre.
  platform::JobRunner* jobs() const { return jobs_; }
  platform::Screen screen();
  // The same screen for one window: its boxes are titled with the window's title.
  platform::Screen screen(const char* window);

  // The sub-window of a child window by its name (configwin, cut1d, cdmdiag, ...). Every
  // child window is built with the main window, so an unknown name is a programming fault
  // and ends the program with that name.
  QMdiSubWindow* child(const std::string& name) const;
  ConfigWindow* configWindow() const { return config_; }
  PickerWindow* picker() const { return picker_; }
  // The profile window, which producers of profiles hand their points to.
  profile::Cut1dWindow* cut1d() const { return cut1d_; }
  // The paired image windows: the experimental image and the modelled one.
  imageview::HybridWindow* hybrid() const { return hybrid_; }
  imageview::ModelWindow* model() const { return model_; }
  // The crystal, its diffraction and its texture.
  crystal::CellWindow* uncell() const { return uncell_; }
  diffraction::RedresipWindow* redresip() const { return redresip_; }
  texture::PoleFigureWindow* polefigr() const { return polefigr_; }
  // The measured or modelled image integrated into 2θ × χ.
  cake::CakeWindow* cakeWindow() const { return cake_; }
  // Calibration from a standard's image, its points drawn on the Hybrid image.
  calibration::CalibrationWindow* calibwin() const { return calibwin_; }

  // A child window joins the workbench as a sub-window named by its object name; start-up
  // shows it in its place of childWindowOrder. It is hidden, never destroyed, when closed.
  QMdiSubWindow* addChild(QWidget* window);

  // Who loads and saves cells (the Cell window) and reads experimental images (the Hybrid
  // window); tests put recorders in their place.
  void setCellFiles(CellFiles* cells) { cellFiles_ = cells; }
  void setPatternReader(PatternReader* reader) { patternReader_ = reader; }

  // "Apply - Load   ASC" (binary false) or "Apply -  Load    BIN": Apply Config, then the
  // Hybrid window reads filetxt and is shown in normal size.
  void applyLoad(bool binary);
  // The menu item "Exit": the exit question, then the program ends on OK.
  void exitNow();
  void about();

  // The Window menu's arrangements: "Experiment and Model" and "Crystal" restore their
  // windows and fit them into the free part of the workspace.
  void arrangeExperiment();
  void arrangeCrystal();
  // The workspace less the row of minimised bars at its foot, in its own pixels.
  Box freeArea() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void showRestored(QMdiSubWindow* sub);
  void buildMenus();
  void buildWindowMenu(QAction* before);
  // The first restore from the bar: at least the window's size, whole controls and a
  // picture worth looking at, in the free part of the workspace.
  void placeFirstTime(QMdiSubWindow* sub);
  SizeRange sizeRange(const std::string& name) const;
  void arrange(const std::vector<std::pair<const char*, Box>>& boxes);
  // "Tile" (tiled) and "Cascade": the windows shown in normal state, or all when every one is
  // a bar, each at least its smallest size.
  void arrangeOpen(bool tiled);
  void addImageWindows();
  void addCrystalWindows();
  void addCakeWindow();
  void addCalibrationWindow();
  void addJobs(QAbstractButton* cancel);

  void ldcell(const std::string& path) override;
  void savcell(const std::string& path) override;
  void cnfgload(const std::string& path) override;
  void cnfgsave(const std::string& path) override;
  void patternChosen(const std::string& path) override;
  void dataFolderChosen(const std::string& path) override;
  void detectorImageChosen(const std::string& path) override;
  void importGeometry(const std::string& path, bool rowsReversed) override;
  void exportGeometry(const std::string& path) override;
  void maskFileChosen(const std::string& path) override;
  void saveCalibration(const std::string& path) override;
  void saveProfile(const std::string& path) override;
  void saveCake(const std::string& path) override;

  // The shared state, built before the windows that keep references into it; its signals
  // go before it (members end in reverse order, the child windows after both).
  workbench::Workbench bench_;
  std::unique_ptr<workbench::WorkbenchSignals> benchSignals_;
  QMdiArea* mdi_;
  platform::CanvasWidget* progress_;
  platform::JobRunner* jobs_ = nullptr;
  platform::QtDialogs dialogs_;
  std::deque<platform::WindowDialogs> windowDialogs_;  // one per child window, never moved
  platform::WindowCaption caption_;
  PickerWindow* picker_;
  ConfigWindow* config_;
  profile::Cut1dWindow* cut1d_;
  imageview::HybridWindow* hybrid_;
  imageview::ModelWindow* model_;
  diffraction::RedresipWindow* redresip_;
  texture::PoleFigureWindow* polefigr_;
  crystal::CellWindow* uncell_;
  cake::CakeWindow* cake_;
  calibration::CalibrationWindow* calibwin_;
  // What the windows above need of each other.
  std::unique_ptr<crystal::SpotRecorder> recorder_;
  std::unique_ptr<diffraction::CellTurner> turner_;
  std::unique_ptr<diffraction::HybridPicture> hybridPicture_;
  std::map<std::string, QMdiSubWindow*> children_;
  CellFiles* cellFiles_ = nullptr;
  PatternReader* patternReader_ = nullptr;
  bool exiting_ = false;
};

}  // namespace velmor::shell

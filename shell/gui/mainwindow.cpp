#include "shell/gui/mainwindow.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <numbers>

#include "common/error.hpp"
#include "diffraction/atomdata.hpp"
#include "diffraction/metric.hpp"
#include "platform/qt/bringforward.hpp"
#include "platform/twips.hpp"
#include "shell/geometryfiles.hpp"
#include "shell/gui/childsubwindow.hpp"
#include "shell/gui/configwindow.hpp"
#include "shell/gui/pickerwindow.hpp"
#include "shell/gui/workbenchlinks.hpp"
#include "shell/mainmenu.hpp"

namespace velmor::shell {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      bench_(QDir::currentPath().toStdString()),
      benchSignals_(std::make_unique<workbench::WorkbenchSignals>(bench_)),
      mdi_(new QMdiArea),
      progress_(new platform::CanvasWidget(QStringLiteral("PictProgre"))),
      dialogs_(this),
      caption_(this) {
  setObjectName(QStringLiteral("Velmor10"));
  setWindowTitle(QStringLiteral("Velmor 1.0"));
  // Child windows without an icon of their own show their parent's.
  setWindowIcon(applicationIcon());
  move(platform::pixels(975), platform::pixels(1155));
  resize(platform::pixels(15120), platform::pixels(9450));

  auto* frame = new QWidget;
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  progress_->setFixedHeight(platform::pixels(255));
  // The running job's Cancel button at the strip's right end, hidden while none runs.
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(0);
  strip->addWidget(progress_, 1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("cancelJob"));
  cancel->setAccessibleName(QStringLiteral("Cancel"));
  cancel->setFixedHeight(platform::pixels(255));
  cancel->setFocusPolicy(Qt::NoFocus);  // Esc cancels from anywhere in the workbench
  strip->addWidget(cancel);
  layout->addLayout(strip);
  mdi_->setObjectName(QStringLiteral("mdi"));
  mdi_->setAccessibleName(QStringLiteral("Workbench windows"));
  mdi_->setBackground(palette().brush(QPalette::Dark));
  layout->addWidget(mdi_, 1);
  setCentralWidget(frame);

  // The picker is a fixed-size tool window without minimise and maximise buttons.
  picker_ = new PickerWindow(QDir::currentPath().toStdString(), *this,
                             windowDialogs_.emplace_back(dialogs_, "Pic up File"));
  QMdiSubWindow* pickerSub = addChild(picker_);
  pickerSub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
  pickerSub->setFixedSize(pickerSub->sizeHint());
  pickerSub->move(platform::pixels(2055), platform::pixels(2040));
  pickerSub->hide();

  config_ = new ConfigWindow(*benchSignals_, windowDialogs_.emplace_back(dialogs_, "Configuration"),
                             *picker_);
  QMdiSubWindow* configSub = addChild(config_);
  configSub->installEventFilter(config_);
  configSub->resize(ConfigWindow::normalSize());
  configSub->hide();
  connect(config_, &ConfigWindow::loadRequested, this, [this](bool binary) {
    const platform::DialogTitle asking(dialogs_, "Configuration");
    applyLoad(binary);
  });

  cut1d_ = new profile::Cut1dWindow;
  QMdiSubWindow* cutSub = addChild(cut1d_);
  cutSub->installEventFilter(cut1d_);
  cutSub->resize(profile::Cut1dWindow::openingSize());
  cutSub->hide();

  addImageWindows();
  addCrystalWindows();
  addCakeWindow();
  addCalibrationWindow();

  buildMenus();
  setCellFiles(uncell_);
  addJobs(cancel);
  dialogs_.blockWhileShown({mdi_, menuBar()});
}

MainWindow::~MainWindow() {
  // The child windows hide as they go: the Calibration window's hiding no longer reaches the
  // Hybrid window through this one.
  calibwin_->setPointsChanged({});
  delete jobs_;  // stops and waits for a running job while every window still stands
}

void MainWindow::addJobs(QAbstractButton* cancel) {
  jobs_ = new platform::JobRunner(this);
  jobs_->setCancelButton(cancel);
  // What would change the state a job reads or commits to: the other calculations, Apply
  // Config and every load. The frame selector stays enabled, keeping the keyboard as its
  // arrows step through the frames; a step while a job runs is refused.
  const std::pair<QWidget*, std::vector<const char*>> conflicting[] = {
      {polefigr_, {"cmdresl", "cmdsympic", "cmdpolf", "cmdxrd", "cmdfit", "cmdfitapply"}},
      {redresip_, {"Cmdclintn", "cmdpowdr"}},
      {config_, {"cmdapply", "cmdload", "cmdloadbin"}},
      {hybrid_, {"cmdlineintg", "cmdnolineintg", "txtdataset"}},
      {model_, {"cmdload"}},
      {picker_, {"cmdok"}},
      {calibwin_, {"cmdpick", "cmdrefine", "cmdapply"}},
      {uncell_, {"okcmd", "Cmdsymeapl", "cmdcicl", "cmdlahue"}},
  };
  for (const auto& [window, names] : conflicting)
    for (const char* name : names)
      if (auto* control = window->findChild<QWidget*>(QString::fromLatin1(name)))
        jobs_->addConflicting(control);
  // The menu's loads, which are actions rather than controls.
  std::vector<QAction*> loads;
  for (const char* name : {"mnuopenimg", "nmadd", "confldmen", "mnuimportgeo", "menldpatr"})
    if (auto* action = menuBar()->findChild<QAction*>(QString::fromLatin1(name)))
      loads.push_back(action);
  connect(jobs_, &platform::JobRunner::started, this, [loads] {
    for (QAction* action : loads) action->setEnabled(false);
  });
  connect(jobs_, &platform::JobRunner::finished, this, [loads] {
    for (QAction* action : loads) action->setEnabled(true);
  });
  connect(jobs_, &platform::JobRunner::cancelled, this, [this] {
    progress_->canvas().clear();
    progress_->canvas().refresh();
  });
  polefigr_->setJobs(jobs_);
  redresip_->setJobs(jobs_);
  // The Cell window's "Run" turns on the UI thread between events, holding the runner.
  uncell_->setJobs(jobs_);
  hybrid_->setJobs(jobs_);
  model_->setJobs(jobs_);
  cake_->setJobs(jobs_);
  calibwin_->setJobs(jobs_);
}

void MainWindow::addCalibrationWindow() {
  calibwin_ = new calibration::CalibrationWindow(*benchSignals_, screen("Calibration"));
  QMdiSubWindow* sub = addChild(calibwin_);
  sub->resize(sub->sizeHint());
  sub->hide();
  calibwin_->session().setMask(&bench_.measuredMask());
  hybrid_->setOverlay([this](platform::Canvas& canvas) {
    if (calibwin_->isVisible()) calibwin_->session().drawPoints(canvas);
  });
  hybrid_->setClickTaker(
      [this](double x, double y, double scale) { return calibwin_->imageClicked(x, y, scale); });
  calibwin_->setPointsChanged([this] { hybrid_->redrawMarks(); });
  // "Calibrant's rings": the chosen standard's lines at the configuration's wavelength.
  hybrid_->setCalibrantLines([this] {
    imageview::HybridWindow::CalibrantLines given;
    const std::optional<calibration::Calibrant> standard =
        calibwin_->session().chosenCalibrant(given.why);
    if (!standard) return given;
    const double wavelength = bench_.geometry().wavelength * 1e10;  // Å
    for (std::size_t i = 0; i < standard->dSpacings.size(); ++i) {
      const double s = wavelength / (2 * standard->dSpacings[i]);
      if (!(s > 0 && s < 1)) continue;
      const std::string label = i < standard->labels.size() && !standard->labels[i].empty()
                                    ? standard->labels[i]
                                    : standard->name;
      given.lines.push_back({label, 2 * std::asin(s) * 180 / std::numbers::pi});
    }
    if (given.lines.empty())
      given.why = standard->name + " has no ring at the wavelength of the configuration.";
    return given;
  });
  calibwin_->setSaveRequest(
      [this] { picker_->showPicker(std::string(modeCaption(PickerMode::CalibrationSave))); });
}

void MainWindow::addImageWindows() {
  const auto links = [this](const char* window) {
    return imageview::ImageLinks{*benchSignals_, screen(window), *cut1d_,
                                 [this](float degrees) { cut1d_->arrays().angmax = degrees; }};
  };
  hybrid_ = new imageview::HybridWindow(links("Hybrid"));
  model_ = new imageview::ModelWindow(links("Model XRD"));
  hybrid_->setPartner(model_);
  model_->setPartner(hybrid_);
  addChild(hybrid_)->hide();
  addChild(model_)->hide();
  setPatternReader(hybrid_);
}

void MainWindow::addCrystalWindows() {
  redresip_ = new diffraction::RedresipWindow({bench_.record(), bench_.settings(),
                                               screen("Reciprocal Lattice"), *cut1d_,
                                               bench_.diffraction()});
  redresip_->setReflectionsChanged([this] { bench_.reflectionsChanged(); });
  QMdiSubWindow* redresipSub = addChild(redresip_);
  redresipSub->resize(diffraction::RedresipWindow::openingSize());
  redresipSub->hide();

  polefigr_ = new texture::PoleFigureWindow(bench_.record(), bench_.settings(), screen("PF & IPF"));
  QMdiSubWindow* poleSub = addChild(polefigr_);
  poleSub->installEventFilter(polefigr_);
  poleSub->resize(texture::PoleFigureWindow::openingSize());
  poleSub->move(texture::PoleFigureWindow::openingPosition());
  poleSub->hide();

  recorder_ = std::make_unique<RedresipRecorder>(*redresip_);
  uncell_ = new crystal::CellWindow({bench_.record(),
                                     bench_.settings(),
                                     screen("Cell"),
                                     {redresip_->cellReceiver(), *polefigr_, *redresip_},
                                     *recorder_});
  addChild(uncell_)->hide();
  // A CIF's ions stay ions where the data folder's scattering table has them.
  uncell_->cell().scatteringTable = [this](const std::string& symbol) {
    return diffraction::holdsScatteringFactor(
        diffraction::dataPath(bench_.record().symdir, "f_d_atm.dat"), symbol);
  };
  connect(uncell_, &crystal::CellWindow::crystalCommitted, this,
          [this] { bench_.setCrystal(uncell_->cell().committed); });

  turner_ = std::make_unique<CellTurnerLink>(*uncell_);
  hybridPicture_ = std::make_unique<HybridPictureLink>(*hybrid_);
  redresip_->setModel(model_);
  redresip_->setHybrid(hybridPicture_.get());
  redresip_->setCellTurner(turner_.get());
  redresip_->setIntspos([this] { return uncell_->weight().intspos(); });
  uncell_->setFollowingViews({&hybrid_->image()->canvas(), &redresip_->picgr()->canvas(),
                              &redresip_->picmodel()->canvas()});
  polefigr_->setTexturedModel(
      bench_.diffraction(), bench_.texturedState(),
      {bench_.record(), bench_.settings(), *cut1d_, *model_, redresip_->picprogr()->canvas(),
       [this] { bench_.reflectionsChanged(); }});
  polefigr_->setWorkbench(bench_);
}

void MainWindow::addCakeWindow() {
  cake_ =
      new cake::CakeWindow({*benchSignals_, screen("Cake"), *cut1d_, cut1d_->arrays(),
                            [this]() -> const imageview::Mask& { return *hybrid_->core().mask; }});
  QMdiSubWindow* cakeSub = addChild(cake_);
  cakeSub->resize(platform::pixels(15000), platform::pixels(9000));
  cakeSub->hide();
  // A fit's residual shows in the Cake window.
  connect(benchSignals_.get(), &workbench::WorkbenchSignals::fitResidualChanged, this,
          [cakeSub] { cakeSub->show(); });
  // Both save through the picker, which shows the folder they write into.
  connect(cut1d_, &profile::Cut1dWindow::saveRequested, this, [this] {
    if (!cake::shownProfile(cut1d_->arrays(), cake_->accurateProfile())) {
      const platform::DialogTitle asking(dialogs_, "Show Cut");
      dialogs_.message("There is no profile to save.");
      return;
    }
    picker_->showPicker(std::string(modeCaption(PickerMode::ProfileSave)));
  });
  cake_->setSaveRequest(
      [this] { picker_->showPicker(std::string(modeCaption(PickerMode::CakeSave))); });
}

platform::Screen MainWindow::screen() {
  return {dialogs_, caption_, progress_->canvas(), *picker_};
}

QIcon applicationIcon() {
  return QIcon(QStringLiteral(":/velmor/icons/velmor.png"));
}

platform::Screen MainWindow::screen(const char* window) {
  return {windowDialogs_.emplace_back(dialogs_, window), caption_, progress_->canvas(), *picker_};
}

QMdiSubWindow* MainWindow::addChild(QWidget* window) {
  auto* frame = new ChildSubWindow(window);
  frame->setFirstRestore([this](QMdiSubWindow* sub) { placeFirstTime(sub); });
  QMdiSubWindow* sub = mdi_->addSubWindow(frame);
  // Child windows are hidden, never destroyed, while the program runs.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  // Its bar and title carry the workbench's icon, whatever the application's is.
  sub->setWindowIcon(windowIcon());
  children_[window->objectName().toStdString()] = sub;
  return sub;
}

QMdiSubWindow* MainWindow::child(const std::string& name) const {
  auto it = children_.find(name);
  if (it == children_.end()) qFatal("Velmor10 has no child window named \"%s\"", name.c_str());
  return it->second;
}

void MainWindow::showRestored(QMdiSubWindow* sub) {
  // A window opened from hiding for the first time (the Cake and Calibration windows start
  // hidden, not as bars) is placed as one restored from its bar is: beside the others.
  auto* frame = qobject_cast<ChildSubWindow*>(sub);
  const bool first = frame != nullptr && !frame->placed() && sub->isHidden();
  platform::bringForward(sub);
  if (sub->isMaximized()) sub->showNormal();
  if (first && !sub->isMinimized()) {
    frame->setPlaced();
    placeFirstTime(sub);
  }
}

Box MainWindow::freeArea() const {
  const QRect r = mdi_->viewport()->rect();
  int foot = 0;
  for (const QMdiSubWindow* sub : mdi_->subWindowList())
    if (sub->isVisible() && sub->isMinimized()) foot = std::max(foot, r.bottom() + 1 - sub->y());
  return {r.left(), r.top(), r.width(), std::max(r.height() - foot, r.height() / 2)};
}

SizeRange MainWindow::sizeRange(const std::string& name) const {
  QMdiSubWindow* sub = child(name);
  const QSize whole = wholeControlsSize(sub);
  const auto range = [&](QSize smallest, QSize largest = QSize(INT_MAX, INT_MAX)) {
    smallest = smallest.expandedTo(whole);
    return SizeRange{{smallest.width(), smallest.height()}, {largest.width(), largest.height()}};
  };
  if (name == "Hibrid" || name == "model") return range(imageview::PatternWindow::smallestSize());
  if (name == "cut1d") return range(profile::Cut1dWindow::smallestSize());
  if (name == "cake") return range({platform::pixels(9000), platform::pixels(6000)});
  if (name == "calibwin") return range(sub->minimumSizeHint());
  if (name == "uncell") return range(crystal::CellWindow::smallestSize());
  if (name == "redresip") {
    // Its picture is square and stands right of its controls only while the window is
    // as much wider than high as it opens.
    SizeRange r = range(diffraction::RedresipWindow::smallestSize());
    const QSize opening = diffraction::RedresipWindow::openingSize();
    r.tallerBy = opening.height() - opening.width();
    return r;
  }
  // The other windows keep one size in normal state.
  const QSize fixed = name == "polefigr"    ? texture::PoleFigureWindow::normalSize()
                      : name == "configwin" ? ConfigWindow::normalSize()
                                            : sub->size();
  return range(fixed, fixed);
}

void MainWindow::placeFirstTime(QMdiSubWindow* sub) {
  const std::string name = sub->widget()->objectName().toStdString();
  // Pictures worth reading: a detector image of about 400 pixels, a profile plot of about
  // 700 x 400 (twips, outer sizes).
  QSize roomy;
  if (name == "Hibrid" || name == "model") roomy = {platform::pixels(7600), platform::pixels(7600)};
  if (name == "cut1d") roomy = {platform::pixels(11000), platform::pixels(7000)};
  if (name == "uncell") roomy = {platform::pixels(9000), platform::pixels(6500)};
  if (name == "cake") roomy = {platform::pixels(15000), platform::pixels(9000)};
  const SizeRange range = sizeRange(name);
  const Box area = freeArea();
  const auto fit = [](int wanted, int smallest, int largest, int room) {
    return std::min(std::max(smallest, std::min(wanted, room)), largest);
  };
  QSize size = sub->size().expandedTo(roomy);
  size = {fit(size.width(), range.smallest.width, range.largest.width, area.width),
          fit(size.height(), range.smallest.height, range.largest.height, area.height)};
  std::vector<Box> taken;
  for (const QMdiSubWindow* other : mdi_->subWindowList())
    if (other != sub && other->isVisible() && !other->isMinimized())
      taken.push_back({other->x(), other->y(), other->width(), other->height()});
  const Box box = placeFree(area, {size.width(), size.height()}, taken);
  sub->setGeometry(box.left, box.top, box.width, box.height);
}

void MainWindow::arrange(const std::vector<std::pair<const char*, Box>>& boxes) {
  for (const auto& [name, box] : boxes) {
    QMdiSubWindow* sub = child(name);
    if (auto* frame = qobject_cast<ChildSubWindow*>(sub)) frame->setPlaced();
    sub->show();
    if (sub->isMinimized() || sub->isMaximized()) sub->showNormal();
    sub->setGeometry(box.left, box.top, box.width, box.height);
    // Activated in turn, as a raise alone leaves the active window above them; the last
    // stays on top where a small area makes them overlap.
    mdi_->setActiveSubWindow(sub);
  }
}

void MainWindow::arrangeExperiment() {
  const ExperimentBoxes boxes =
      experimentAndModel(freeArea(), sizeRange("Hibrid"), sizeRange("model"), sizeRange("cut1d"));
  arrange({{"Hibrid", boxes.hybrid}, {"model", boxes.model}, {"cut1d", boxes.cut}});
}

void MainWindow::arrangeCrystal() {
  const CrystalBoxes boxes =
      crystal(freeArea(), sizeRange("uncell"), sizeRange("redresip"), sizeRange("polefigr"));
  arrange({{"uncell", boxes.cell}, {"redresip", boxes.lattice}, {"polefigr", boxes.pole}});
}

void MainWindow::arrangeOpen(bool tiled) {
  // The windows in normal state; when every one is a bar, all of them come up.
  std::vector<QMdiSubWindow*> open;
  for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && !sub->isMinimized() && sub != child("cdmdiag")) open.push_back(sub);
  if (open.empty())
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::StackingOrder))
      if (sub->isVisible() && sub != child("cdmdiag")) open.push_back(sub);
  std::vector<SizeRange> ranges;
  for (QMdiSubWindow* sub : open)
    ranges.push_back(sizeRange(sub->widget()->objectName().toStdString()));
  const Box area = freeArea();
  // Cascaded windows step by a title bar and take about two thirds of the area.
  const int titleBar = std::max(mdi_->style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
  const std::vector<Box> boxes =
      tiled ? tile(area, ranges)
            : cascade(area, ranges, {area.width * 2 / 3, area.height * 2 / 3}, titleBar);
  std::vector<std::pair<std::string, Box>> named;
  for (std::size_t k = 0; k < open.size(); ++k)
    named.emplace_back(open[k]->widget()->objectName().toStdString(), boxes[k]);
  std::vector<std::pair<const char*, Box>> placed;
  for (const auto& [name, box] : named) placed.emplace_back(name.c_str(), box);
  arrange(placed);
}

void MainWindow::buildWindowMenu(QAction* before) {
  auto* menu = new QMenu(QStringLiteral("Window"), menuBar());
  menu->setObjectName(QStringLiteral("mnuWindow"));
  menuBar()->insertMenu(before, menu);
  const std::pair<const char*, const char*> items[] = {{"mnuTile", "Tile"},
                                                       {"mnuCascade", "Cascade"},
                                                       {"mnuExpModel", "Experiment and Model"},
                                                       {"mnuCrystal", "Crystal"}};
  const std::function<void()> runs[] = {
      [this] { arrangeOpen(true); }, [this] { arrangeOpen(false); },
      [this] { arrangeExperiment(); }, [this] { arrangeCrystal(); }};
  for (std::size_t i = 0; i < std::size(items); ++i) {
    QAction* action = menu->addAction(QString::fromLatin1(items[i].second));
    action->setObjectName(QString::fromLatin1(items[i].first));
    connect(action, &QAction::triggered, this, runs[i]);
  }
  // Then every window by its title, brought up from its bar or from hiding.
  menu->addSeparator();
  const std::pair<const char*, const char*> windows[] = {
      {"configwin", "mnuwinconfig"}, {"cut1d", "mnuwincut"},     {"Hibrid", "mnuwinhybrid"},
      {"model", "mnuwinmodel"},      {"polefigr", "mnuwinpole"}, {"redresip", "mnuwinlattice"},
      {"uncell", "mnuwincell"},      {"cake", "mnuwincake"},     {"calibwin", "mnuCalibration"}};
  for (const auto& [window, name] : windows) {
    QMdiSubWindow* sub = child(window);
    QAction* action = menu->addAction(sub->widget()->windowTitle());
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, sub] { showRestored(sub); });
  }
}

void MainWindow::buildMenus() {
  std::map<std::string_view, std::function<void()>> actions = {
      {"menext", [this] { exitNow(); }},
      {"config", [this] { showRestored(child("configwin")); }},
      {"mnucalib", [this] { showRestored(child("calibwin")); }},
      {"menldpatr", [this] { applyLoad(false); }},
      {"mnucake", [this] { showRestored(child("cake")); }},
      {"menab", [this] { about(); }},
  };
  std::map<std::string_view, QMenu*> menus;
  for (const MenuItem& item : mainMenu()) {
    const QString name = QString::fromLatin1(item.name.data(), item.name.size());
    const QString menu = QString::fromLatin1(item.menu.data(), item.menu.size());
    QAction* action;
    if (item.caption.empty()) {
      action = menuBar()->addAction(menu);
    } else {
      QMenu*& m = menus[item.menu];
      if (m == nullptr) {
        m = menuBar()->addMenu(menu);
        m->setObjectName(menu);
      }
      action = m->addAction(QString::fromUtf8(item.caption.data(), item.caption.size()));
    }
    action->setObjectName(name);
    std::function<void()> run = actions[item.name];
    if (item.pickerMode) {
      const std::string caption(modeCaption(*item.pickerMode));
      run = [this, caption, name] {
        picker_->showPicker(caption);
        if (name == QLatin1String("nmadd")) showRestored(child("uncell"));
      };
    }
    // The boxes an item shows are titled with its caption.
    const std::string asker(item.caption.empty() ? item.menu : item.caption);
    connect(action, &QAction::triggered, this, [this, run, asker] {
      const platform::DialogTitle asking(dialogs_, asker);
      if (run) run();
    });
  }
  buildWindowMenu(menuBar()->findChild<QAction*>(QStringLiteral("menab")));
}

void MainWindow::startUp() {
  // Without a window manager nothing honours the maximise request; the screen's free area
  // is taken first so that the workbench fills the screen there too.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  showMaximized();
  bench_.startUp(QDir::currentPath().toStdString());
  // iniwins: the picker stays hidden; every child window is shown once in the start-up
  // order, then all are minimised in that order.
  child("cdmdiag")->hide();
  for (const char* name : childWindowOrder) child(name)->show();
  for (const char* name : childWindowOrder) {
    if (name == std::string_view("uncell")) uncell_->siseini();
    child(name)->showMinimized();
  }
}

void MainWindow::applyLoad(bool binary) {
  if (!config_->apply()) return;
  // The Hybrid window reads on the worker; a reader put in its place reads at once.
  if (patternReader_ == hybrid_ &&
      hybrid_->loadAsJob(config_->filetxt(), binary, [this] { showRestored(child("Hibrid")); }))
    return;
  try {
    if (binary)
      patternReader_->loadbin(config_->filetxt());
    else
      patternReader_->loadpatrn(config_->filetxt());
  } catch (const Error& e) {
    dialogs_.message(e.what());
    return;
  }
  showRestored(child("Hibrid"));
}

void MainWindow::exitNow() {
  if (!confirmExit(dialogs_)) return;
  exiting_ = true;
  close();
}

void MainWindow::about() {
  dialogs_.message(aboutText());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (exiting_ || confirmExit(dialogs_)) {
    exiting_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::ldcell(const std::string& path) {
  cellFiles_->ldcell(path);
}

void MainWindow::savcell(const std::string& path) {
  cellFiles_->savcell(path);
}

void MainWindow::cnfgload(const std::string& path) {
  config_->cnfgload(path);
}

void MainWindow::cnfgsave(const std::string& path) {
  config_->cnfgsave(path);
}

void MainWindow::patternChosen(const std::string& path) {
  bench_.record().filecad = path;
  config_->pascad();
}

void MainWindow::dataFolderChosen(const std::string& path) {
  bench_.record().symdir = path;
}

void MainWindow::detectorImageChosen(const std::string& path) {
  hybrid_->openImage(path, {}, [this] { showRestored(child("Hibrid")); });
}

void MainWindow::importGeometry(const std::string& path, bool rowsReversed) {
  // What the file set is said at once: a mirrored calibration is otherwise found only by
  // rings a few pixels off the measured ones.
  dialogs_.message(shell::importGeometry(bench_, path, rowsReversed));
}

void MainWindow::exportGeometry(const std::string& path) {
  shell::exportGeometry(bench_, path);
}

void MainWindow::maskFileChosen(const std::string& path) {
  hybrid_->loadMask(path);
}

void MainWindow::saveCalibration(const std::string& path) {
  calibwin_->session().saveGeometry(path);
}

void MainWindow::saveProfile(const std::string& path) {
  cake::saveShownProfileTo(path, cut1d_->arrays(), cake_->accurateProfile(), dialogs_);
}

void MainWindow::saveCake(const std::string& path) {
  const std::optional<azimuthal::Cake>& shown = cake_->cake();
  cake::saveCakeTo(path, shown ? &*shown : nullptr, dialogs_);
}

}  // namespace velmor::shell

// The main window on the offscreen platform: start-up, menus, exit question, about box.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

#include "common/numbers.hpp"
#include "crystal/gui/cellwindow.hpp"
#include "geometry/conventions.hpp"
#include "geometry/ponifile.hpp"
#include "imageview/textimage.hpp"
#include "platform/qt/bringforward.hpp"
#include "platform/twips.hpp"
#include "shell/gui/configwindow.hpp"
#include "shell/gui/mainwindow.hpp"
#include "shell/gui/pickerwindow.hpp"
#include "tests/support/messagebox.hpp"
#include "tests/support/workfolder.hpp"

using velmor::shell::ConfigWindow;
using velmor::shell::MainWindow;

namespace {

// Accepts the next input box as typed and keeps its title and prompt ("title|prompt").
void acceptInputWhenShown(std::shared_ptr<QString> seen, int tries = 0) {
  // Polls every 10 ms for a modal input dialog, up to 500 retries, then gives up without failing.
  // The lambda captures the shared string by value, so the string outlives this function.
  QTimer::singleShot(10, [seen, tries] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      // Not shown yet: a fresh single-shot timer is scheduled with the count raised. A loop here
      // would block the event loop the dialog needs in order to appear.
      if (tries < 500) acceptInputWhenShown(seen, tries + 1);
      return;
    }
    *seen = box->windowTitle() + QLatin1Char('|') + box->labelText();
    box->accept();
  });
}

// A field of the configuration window, whose names some other windows reuse (cmdload), or
// else of the picker.
QString fieldText(const MainWindow& window, const char* name) {
  // The configuration window is searched first and the picker second, so a name found in both
  // resolves to the configuration window's field.
  auto* edit = window.configWindow()->findChild<QLineEdit*>(QString::fromLatin1(name));
  if (edit == nullptr) edit = window.picker()->findChild<QLineEdit*>(QString::fromLatin1(name));
  // A missing field yields the text <missing>, so a QCOMPARE failure shows which lookup found
  // nothing instead of dereferencing null.
  return edit ? edit->text() : QStringLiteral("<missing>");
}

QAction* action(const MainWindow& window, const char* name) {
  // Actions are looked up by object name among all of the main window's descendants. A null result
  // means no such name, and callers dereference it directly.
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

// Reads the recorded path as the Hybrid window's readers would.
struct RecordedReader : velmor::shell::PatternReader {
  // Logs each call as a prefixed line instead of reading anything. A test can then see which
  // reader ran, with which path and in which order.
  void loadpatrn(const std::string& path) override {
    calls << "asc " + QString::fromStdString(path);
  }
  void loadbin(const std::string& path) override { calls << "bin " + QString::fromStdString(path); }
  QStringList calls;
};

// The workbench on a screen of the size given, its workspace's area in its own pixels.
QRect spread(MainWindow& window, int width, int height) {
  // The window starts maximised (see the first test), so it is put back to normal state before the
  // size is set.
  window.showNormal();
  window.setGeometry(0, 0, width, height);
  // Lets the resize and the layout run before the viewport is measured.
  QCoreApplication::processEvents();
  // The viewport rectangle is in the workspace's own coordinates, the same ones sub-window
  // geometries use, so tests compare them with contains().
  return window.mdiArea()->viewport()->rect();
}

// The controls of a child window that its sub-window cuts off (tab pages not shown are
// checked at the place the shown one has).
QStringList clipped(QMdiSubWindow* sub) {
  // Walks every descendant of the hosted widget. isVisibleTo judges visibility relative to that
  // widget, not on screen, so a minimised sub-window's controls are still checked.
  QWidget* window = sub->widget();
  QStringList cut;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisibleTo(window)) continue;
    // The control's box in the window's coordinates: its top-left mapped up through each parent,
    // with its own size.
    QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    // A label wider than its text loses nothing when its box is cut.
    if (auto* label = qobject_cast<QLabel*>(control);
        label != nullptr && !(label->alignment() & Qt::AlignRight))
      r.setWidth(std::min(r.width(), label->sizeHint().width()));
    // Any part outside the window's rect counts as cut. The entry holds the name, class, position
    // and size, and the window's size, so a failure message shows how far the control runs over.
    if (!window->rect().contains(r))
      cut << control->objectName() + "/" + control->metaObject()->className() +
                 QStringLiteral(" %1,%2 %3x%4 in %5x%6")
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(window->width())
                     .arg(window->height());
  }
  return cut;
}

bool overlap(const QMdiSubWindow* a, const QMdiSubWindow* b) {
  // QRect::intersects is false for rectangles that only touch edge to edge, since right() is x() +
  // width() − 1. Windows placed side by side therefore count as apart.
  return a->geometry().intersects(b->geometry());
}

}  // namespace

// Each slot builds its own MainWindow and calls startUp, so no window state carries from one test
// to the next. Only the work folder is shared.
class MainWindowTest : public QObject {
  Q_OBJECT

  // Start-up reads the data folder's tables; windows write their files there.
  WorkFolder folder_;

 private slots:
  void startsMaximisedWithCaptionStripAndArea() {
    MainWindow window;
    window.startUp();
    // The maximised state and the strip's width are checked on the exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("Velmor10"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmor 1.0"));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    auto* strip = window.findChild<QWidget*>(QStringLiteral("PictProgre"));
    QVERIFY(strip != nullptr);
    // At 15 twips per pixel, 255 twips give 17 pixels.
    QCOMPARE(strip->height(), 17);  // 255 twips
    QCOMPARE(strip->width(), window.centralWidget()->width());
    QCOMPARE(strip->y(), 0);
    // The workspace begins at or below the strip's last row, so the two never overlap.
    QVERIFY(window.mdiArea()->geometry().top() >= strip->geometry().bottom());
    // Pixels per mm is xmax over the detector diameter: 2300 / 345 ≈ 6.6666665 as a float, shown
    // as 6.666667.
    QCOMPARE(window.record().pixelsPerMm, 6.6666665f);
  }

  // The Cell window's Ok commits through the workbench model, which announces it.
  void cellOkCommitsTheCrystalToTheWorkbench() {
    MainWindow window;
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    velmor::crystal::CellWindow* cell = window.uncell();
    // Before Ok the workbench crystal reports nasu() of 0, so the values checked afterwards can
    // only come from the commit.
    QCOMPARE(window.bench().crystal().nasu(), 0);
    int notices = 0;
    // Only Crystal changes are counted, so other notices the commit may send leave the expected
    // count of one intact.
    window.bench().observe([&notices](velmor::workbench::Change change) {
      if (change == velmor::workbench::Change::Crystal) ++notices;
    });
    // The commit takes the Cell window's start-up values, which give space group 225 and the
    // single symbol Pt checked below.
    cell->ok();
    QCOMPARE(notices, 1);
    QCOMPARE(window.bench().crystal().cellsg, 225);
    QCOMPARE(window.bench().crystal().asusym, std::vector<std::string>{"Pt"});
    // Compared with the window's committed copy rather than a literal, so the check holds whatever
    // cell length start-up loads.
    QCOMPARE(window.bench().crystal().cella, cell->cell().committed.cella);
  }

  void progressAndCaptionThroughTheScreen() {
    MainWindow window;
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // screen() gives the status caption and the progress drawing as separate members, driven here
    // the way non-window code would drive them.
    auto screen = window.screen();
    {
      // While the guard lives, the caption replaces the title. When the guard is destroyed at the
      // closing brace, the title returns to Velmor 1.0, as checked after the block.
      velmor::platform::CaptionGuard guard(screen.status);
      screen.status.setCaption("Loading  40%");
      QCOMPARE(window.windowTitle(), QStringLiteral("Loading  40%"));
      // With this scale, the box filled up to x 0.5 covers the left half of the strip, as the two
      // pixels checked below show.
      screen.progress.setScale(0, 1, 1, 0);
      screen.progress.fillBox(0, 0, 0.5, 1, velmor::platform::Rgb{255, 0, 0});
      screen.progress.refresh();
      // grab() renders the strip as drawn. Pixel (2, 8) lies in the red half; the pixel three from
      // the right edge lies in the unfilled white half.
      QImage shot = window.progressStrip()->grab().toImage();
      QCOMPARE(shot.pixel(2, 8), qRgb(255, 0, 0));
      QCOMPARE(shot.pixel(shot.width() - 3, 8), qRgb(255, 255, 255));
    }
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmor 1.0"));
  }

  void startUpRecordFieldsAndChildWindows() {
    MainWindow window;
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // symdir is the current directory at start-up.
    QCOMPARE(window.record().symdir, QDir::currentPath().toStdString());
    QCOMPARE(window.record().detectorDistance, 123.8f);
    QCOMPARE(window.record().detectorRadius, 172.5f);
    QVERIFY(!window.shared().imagePresent);
    // Each pair is a field's object name and the text start-up puts there. Leading spaces are part
    // of the expected text, for example " 2300".
    const char* const texts[][2] = {
        {"xmaxtxt", " 2300"},  {"ymaxtxt", " 2300"},       {"txtxc", " 1146.5"},
        {"txtyc", " 1144.9"},  {"txtpicmil", " 6.666667"}, {"txtpicsiz", " .15"},
        {"txtdetdiam", "345"}, {"txtdistdet", "123.8"},    {"txtlambd", "0.97354"},
        {"txttilt", "0"},      {"txttiltrot", "0"},        {"filetxt", "Platinum_2D_XRD.asc"},
        {"txtfile", ""},       {"txtname", "Text1"},
    };
    // fieldText falls back to the picker, which is where txtfile and txtname are found.
    for (const auto& t : texts) QCOMPARE(fieldText(window, t[0]), QString::fromLatin1(t[1]));
    // Both boxes start checked.
    for (const char* box : {"UphalfChk", "presitchk"})
      QVERIFY(window.configWindow()->findChild<QCheckBox*>(QString::fromLatin1(box))->isChecked());

    // Each pair is a sub-window's object name and its title.
    const char* const children[][2] = {{"configwin", "Configuration"},
                                       {"cut1d", "Show Cut"},
                                       {"Hibrid", "Hybrid"},
                                       {"model", "Model XRD"},
                                       {"polefigr", "PF & IPF"},
                                       {"redresip", "Reciprocal Lattice"},
                                       {"uncell", "Cell"}};
    for (const auto& c : children) {
      QMdiSubWindow* sub = window.child(c[0]);
      // All seven start visible but minimised to bars in the workspace. The name is the failure
      // message.
      QVERIFY2(sub && sub->isVisible() && sub->isMinimized(), c[0]);
      QCOMPARE(sub->windowTitle(), QString::fromLatin1(c[1]));
    }
    // The picker, cdmdiag, is the one child left hidden at start-up.
    QVERIFY(!window.child("cdmdiag")->isVisible());
  }

  void labelledFieldsAndPlaces() {
    MainWindow window;
    window.startUp();
    const struct {
      const char* field;
      const char* label;
      // Twips are converted below at 15 per pixel.
      int left, top;  // twips
    } places[] = {
        {"xmaxtxt", "Xmax", 600, 360},
        {"ymaxtxt", "Ymax", 2640, 360},
        {"txtpicsiz", "Pixel Size (mm)", 5640, 360},
        {"txtpicmil", "Pixel Per mm", 8040, 360},
        {"txtdetdiam", "Detector diameter (mm)", 1920, 960},
        {"txtdistdet", "Sample-Detector distance (mm)", 5400, 960},
        {"txtlambd", "Lambda (A)", 7440, 960},
        {"txtxc", "X_Beam Centre", 1680, 1440},
        {"txtyc", "Y_Beam Centre", 5280, 1440},
        {"txttilt", "Tilt (°)", 1680, 3480},
        {"txttiltrot", "Tilt plane rotation (°)", 5280, 3480},
    };
    ConfigWindow* config = window.configWindow();
    for (const auto& p : places) {
      auto* edit = config->findChild<QLineEdit*>(QString::fromLatin1(p.field));
      QVERIFY2(edit, p.field);
      // For example, 600, 360 twips put xmaxtxt at pixel (40, 24).
      QCOMPARE(edit->pos(), QPoint(p.left / 15, p.top / 15));
      bool labelled = false;
      // A field counts as labelled only if some label has it as buddy and shows the expected text.
      // The degree sign needs fromUtf8.
      for (QLabel* label : config->findChildren<QLabel*>())
        labelled |= label->buddy() == edit && label->text() == QString::fromUtf8(p.label);
      QVERIFY2(labelled, p.field);
    }
    const char* const buttons[][2] = {{"cmdapply", "Apply Config"},
                                      {"cmdwrose", "Browse XRD 2D Pattern"},
                                      {"cmdload", "Apply - Load   ASC"},
                                      {"cmdloadbin", "Apply -  Load    BIN"}};
    for (const auto& b : buttons)
      QCOMPARE(config->findChild<QPushButton*>(QString::fromLatin1(b[0]))->text(),
               QString::fromLatin1(b[1]));
    auto* filetxt = config->findChild<QLineEdit*>(QStringLiteral("filetxt"));
    // The position 16, 152 is 240, 2280 in twips. The size is given in pixels.
    QCOMPARE(filetxt->geometry(), QRect(16, 152, 721, 19));
    // The field's accessible name equals its object name.
    QCOMPARE(filetxt->accessibleName(), QStringLiteral("filetxt"));
  }

  void configWindowKeepsItsSizeInNormalState() {
    MainWindow window;
    window.startUp();
    QMdiSubWindow* config = window.child("configwin");
    config->showNormal();
    // 782 x 307 pixels is its fixed normal size. A resize request in normal state leaves it
    // unchanged, while maximising still changes it.
    QCOMPARE(config->size(), QSize(782, 307));
    config->resize(300, 500);
    QCOMPARE(config->size(), QSize(782, 307));
    config->showMaximized();
    QVERIFY(config->size() != QSize(782, 307));
    config->showMinimized();
    QVERIFY(config->isMinimized());
  }

  void menusAndTheirItems() {
    MainWindow window;
    window.startUp();
    QStringList seen;
    // Flattens the menu bar into top item texts, each followed by its entries indented two spaces
    // with their text and object name. A top item without a menu adds only its object name.
    for (QAction* top : window.menuBar()->actions()) {
      seen << top->text();
      if (top->menu())
        for (QAction* item : top->menu()->actions())
          seen << "  " + item->text() + " " + item->objectName();
      else
        seen << "  " + top->objectName();
    }
    // The Window menu's separator shows as three spaces: two of indent plus the joining space
    // between an empty text and an empty name. The about item has no menu, so menab follows it.
    QCOMPARE(seen, QStringList({"File",
                                QString::fromUtf8("  Open Image\u2026 mnuopenimg"),
                                "  Load Cell nmadd",
                                "  Save Cell cmdsav",
                                "  Exit menext",
                                "Config",
                                "  Exp Config Show config",
                                "  Load Config confldmen",
                                "  Save Config savconfg",
                                QString::fromUtf8("  Import Geometry\u2026 mnuimportgeo"),
                                QString::fromUtf8("  Export Geometry\u2026 mnuexportgeo"),
                                "Experiment",
                                "  Browse XRD 2D Pattern menbros",
                                "  Apply - Load menldpatr",
                                "  Cake mnucake",
                                QString::fromUtf8("  Calibration\u2026 mnucalib"),
                                "Window",
                                "  Tile mnuTile",
                                "  Cascade mnuCascade",
                                "  Experiment and Model mnuExpModel",
                                "  Crystal mnuCrystal",
                                "   ",
                                "  Configuration mnuwinconfig",
                                "  Show Cut mnuwincut",
                                "  Hybrid mnuwinhybrid",
                                "  Model XRD mnuwinmodel",
                                "  PF & IPF mnuwinpole",
                                "  Reciprocal Lattice mnuwinlattice",
                                "  Cell mnuwincell",
                                "  Cake mnuwincake",
                                "  Calibration mnuCalibration",
                                "about",
                                "  menab"}));
    // The Window menu has an object name of its own, so it can be found apart from its top action.
    QVERIFY(window.findChild<QMenu*>(QStringLiteral("mnuWindow")) != nullptr);
    // The Cell window takes the cell files.
    QVERIFY(action(window, "nmadd")->isEnabled());
    QVERIFY(action(window, "cmdsav")->isEnabled());
  }

  // "Experiment and Model" and "Crystal" restore their windows and fill the workspace
  // with them, every control whole; Tile and Cascade leave no two windows at one place.
  void windowMenuArrangesTheWindows_data() {
    // Two workspace sizes. The smaller one leaves the crystal windows too little room to stay
    // apart.
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
  }
  void windowMenuArrangesTheWindows() {
    QFETCH(QSize, screen);
    MainWindow window;
    window.startUp();
    // area is the workspace viewport in its own coordinates. Every sub-window geometry below is
    // compared against it.
    const QRect area = spread(window, screen.width(), screen.height());

    action(window, "mnuExpModel")->trigger();
    QMdiSubWindow* hybrid = window.child("Hibrid");
    QMdiSubWindow* model = window.child("model");
    QMdiSubWindow* cut = window.child("cut1d");
    // Each of the three must come up in normal state, inside the workspace and with no control
    // cut.
    for (QMdiSubWindow* sub : {hybrid, model, cut}) {
      QVERIFY(sub->isVisible() && !sub->isMinimized() && !sub->isMaximized());
      QVERIFY2(area.contains(sub->geometry()), qPrintable(sub->objectName()));
      QVERIFY2(clipped(sub).isEmpty(),
               qPrintable(sub->widget()->objectName() + ": " + clipped(sub).join(", ")));
    }
    // The layout: Hybrid at top left; Model directly to its right, up to the workspace's right
    // edge; Show Cut directly below Hybrid, across the whole width.
    QCOMPARE(hybrid->pos(), QPoint(0, 0));
    QCOMPARE(model->y(), 0);
    QCOMPARE(model->x(), hybrid->geometry().right() + 1);
    QCOMPARE(model->geometry().right(), area.right());
    QCOMPARE(cut->y(), hybrid->geometry().bottom() + 1);
    QCOMPARE(cut->width(), area.width());
    // The pictures take the upper two thirds.
    QVERIFY(hybrid->height() >= area.height() / 2);
    // Show Cut ends up as the active window after the arrangement.
    QCOMPARE(window.mdiArea()->activeSubWindow(), cut);

    action(window, "mnuCrystal")->trigger();
    QMdiSubWindow* cell = window.child("uncell");
    QMdiSubWindow* lattice = window.child("redresip");
    QMdiSubWindow* pole = window.child("polefigr");
    for (QMdiSubWindow* sub : {cell, lattice, pole}) {
      QVERIFY(sub->isVisible() && !sub->isMinimized());
      QVERIFY2(area.contains(sub->geometry()), qPrintable(sub->objectName()));
      QVERIFY2(clipped(sub).isEmpty(),
               qPrintable(sub->widget()->objectName() + ": " + clipped(sub).join(", ")));
    }
    // The layout: Cell at top left; PF & IPF on the left below it; Reciprocal Lattice flush with
    // the right edge and clear of both.
    QCOMPARE(cell->pos(), QPoint(0, 0));
    QCOMPARE(pole->x(), 0);
    QCOMPARE(lattice->geometry().right(), area.right());
    QVERIFY(!overlap(cell, lattice) && !overlap(pole, lattice));
    QVERIFY(pole->y() > cell->y());
    // Where they overlap on a small screen, the pole figures' title bar and controls lie above.
    QCOMPARE(window.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), pole);
    // The square picture of the lattice stands right of its controls.
    QVERIFY(window.redresip()->picgr()->x() >= velmor::platform::pixels(1850));

    // Arranged again, the pictures come above the crystal windows that covered them.
    action(window, "mnuExpModel")->trigger();
    // StackingOrder lists windows from bottom to top, so a larger index means higher.
    const QList<QMdiSubWindow*> stack = window.mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow* below : {cell, lattice, pole})
      for (QMdiSubWindow* above : {hybrid, model, cut})
        QVERIFY2(
            stack.indexOf(above) > stack.indexOf(below),
            qPrintable(above->widget()->objectName() + " over " + below->widget()->objectName()));

    // Tile and Cascade never shrink a window below the size that shows its controls.
    for (const char* arrangement : {"mnuTile", "mnuCascade"}) {
      action(window, arrangement)->trigger();
      // Only distinct top-left corners are collected. The set's size equals the window count only
      // if no two shown windows share a corner.
      QSet<QPair<int, int>> corners;
      int normal = 0;
      for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) {
          corners.insert({sub->x(), sub->y()});
          ++normal;
          QVERIFY2(clipped(sub).isEmpty(),
                   qPrintable(QString::fromLatin1(arrangement) + " " + sub->widget()->objectName() +
                              ": " + clipped(sub).join(", ")));
        }
      QCOMPARE(corners.size(), normal);
      // The six in normal state are the three arranged by each of the two items. The configuration
      // window is still a bar.
      QCOMPARE(normal, 6);
    }
    // With every window a bar, they all come up; each window's entry brings it up.
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
      if (sub->isVisible()) sub->showMinimized();
    action(window, "mnuCascade")->trigger();
    int restored = 0;
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
      if (sub->isVisible() && !sub->isMinimized()) {
        ++restored;
        QVERIFY2(clipped(sub).isEmpty(), qPrintable(sub->widget()->objectName()));
      }
    // Seven: the six arranged windows plus the configuration window. The picker stays hidden
    // because it was never shown.
    QCOMPARE(restored, 7);
    // These entries bring up windows beyond the seven counted above. Each must end active, in
    // normal state and with no control cut.
    for (const char* entry : {"mnuwincake", "mnuCalibration", "mnuwinconfig"}) {
      action(window, entry)->trigger();
      QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
      QVERIFY(active != nullptr && active->isVisible() && !active->isMinimized());
      QVERIFY2(clipped(active).isEmpty(), entry);
    }
  }

  // The first restore from the bar: never smaller than the window's own size, every control
  // whole, and each window beside those already open, not on top of them.
  void firstRestoreShowsWholeWindowsApart() {
    MainWindow window;
    window.startUp();
    // The full-HD size leaves room for the first four windows side by side.
    spread(window, 1920, 1080);
    const struct {
      const char* name;
      int width, height;  // the size the window takes at start-up, twips
    } windows[] = {{"Hibrid", 4000, 4000},    {"model", 4000, 4000},    {"cut1d", 7000, 4000},
                   {"uncell", 6500, 4700},    {"redresip", 8700, 8400}, {"polefigr", 10795, 8935},
                   {"configwin", 11730, 4605}};
    QList<QMdiSubWindow*> open;
    for (const auto& w : windows) {
      QMdiSubWindow* sub = window.child(w.name);
      // Each first restore must leave its window active and on top of the stack.
      velmor::platform::bringForward(sub);
      QVERIFY2(!sub->isMinimized(), w.name);
      // Sizes are compared in pixels converted from the start-up twips, so a restore never comes
      // up smaller.
      QVERIFY2(sub->width() >= velmor::platform::pixels(w.width), w.name);
      QVERIFY2(sub->height() >= velmor::platform::pixels(w.height), w.name);
      QVERIFY2(clipped(sub).isEmpty(),
               qPrintable(sub->widget()->objectName() + ": " + clipped(sub).join(", ")));
      QCOMPARE(window.mdiArea()->activeSubWindow(), sub);
      QCOMPARE(window.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), sub);
      open << sub;
    }
    // The first four fit side by side on this screen.
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j)
        QVERIFY2(!overlap(open[i], open[j]),
                 qPrintable(open[i]->objectName() + " " + open[j]->objectName()));
    // The Model window's row of buttons and its file field are whole.
    QMdiSubWindow* model = window.child("model");
    // txtfil is the Model window's file field. Its right edge must fall inside the window's width.
    auto* file = window.model()->findChild<QLineEdit*>(QStringLiteral("txtfil"));
    QVERIFY(file->geometry().right() < window.model()->width());
    // A later restore keeps the place the user gave it.
    model->move(40, 50);
    // The geometry after the move is kept so the later restore can be compared exactly.
    const QRect moved = model->geometry();
    model->showMinimized();
    velmor::platform::bringForward(model);
    // The first-restore placement applies once only. Afterwards the window comes back exactly
    // where it was moved.
    QCOMPARE(model->geometry(), moved);
  }

  // A result restores and raises the window it goes to.
  void resultBringsItsWindowForward() {
    MainWindow window;
    window.startUp();
    spread(window, 1366, 768);
    // Showing the configuration window first makes it the active one, so Show Cut has to take over
    // from it.
    action(window, "config")->trigger();
    QCOMPARE(window.mdiArea()->activeSubWindow(), window.child("configwin"));
    QMdiSubWindow* cut = window.child("cut1d");
    QVERIFY(cut->isMinimized());
    // A three-point result sent with arnew, asng and asngend. The delivery alone must restore and
    // raise the cut window.
    window.cut1d()->arnew(3);
    for (int k = 1; k <= 3; ++k) window.cut1d()->asng(k, float(k), 0.1f * k);
    window.cut1d()->asngend("pwd");
    QVERIFY(!cut->isMinimized());
    QCOMPARE(window.mdiArea()->activeSubWindow(), cut);
    QCOMPARE(window.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), cut);
    // Again when it lies under another window.
    action(window, "config")->trigger();
    // Moving the configuration window onto Show Cut's place makes the two overlap, so the second
    // delivery must raise the cut window again.
    window.child("configwin")->move(cut->pos());
    window.cut1d()->asngend("pwd");
    QCOMPARE(window.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), cut);

    // A model image goes to Model XRD, restored from its bar over the profile.
    QMdiSubWindow* model = window.child("model");
    QVERIFY(model->isMinimized());
    // detectorWidth is a float; the side is its integer part, 2300 at start-up.
    const int side = static_cast<int>(window.record().detectorWidth);
    // A blank image of detector size is enough. Delivering it must restore Model XRD from its bar.
    window.model()->showModel(velmor::Image(side, side), "model.dat");
    QVERIFY(!model->isMinimized());
    QCOMPARE(window.mdiArea()->activeSubWindow(), model);
    QCOMPARE(window.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), model);
  }

  // The workbench and every child window carry the application's icon.
  void iconOfItsOwn() {
    const QIcon icon = velmor::shell::applicationIcon();
    QVERIFY(!icon.isNull());
    MainWindow window;
    window.startUp();
    // Icons are compared as 32-pixel renderings, since QIcon has no equality.
    const QImage drawn = icon.pixmap(32).toImage();
    QCOMPARE(window.windowIcon().pixmap(32).toImage(), drawn);
    // Each name in childWindowOrder is looked up as a sub-window and must carry the same icon.
    for (const char* name : velmor::shell::childWindowOrder)
      QCOMPARE(window.child(name)->windowIcon().pixmap(32).toImage(), drawn);
  }

  // Every box is titled with the window or the menu item that asks, its text unchanged.
  void boxesAreTitledByWhoAsks() {
    MainWindow window;
    window.startUp();
    // Arranges for the next message box to be answered Ok, with its title and text kept, then runs
    // the action and waits for the text.
    const auto asked = [&](const std::function<void()>& ask) {
      auto title = std::make_shared<QString>();
      auto text = answerNextMessage(QMessageBox::Ok, title);
      ask();
      // An empty list means no box appeared within qWaitFor's default time.
      if (!QTest::qWaitFor([&] { return !text->isEmpty(); })) return QStringList{};
      return QStringList{*title, *text};
    };
    const auto press = [&](const char* child, const char* button) {
      window.child(child)->widget()->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
    // For these three, only the title is compared.
    QCOMPARE(asked([&] { action(window, "menab")->trigger(); }).first(), QStringLiteral("about"));
    QCOMPARE(asked([&] { press("Hibrid", "cmdrepinnt"); }).first(), QStringLiteral("Hybrid"));
    QCOMPARE(asked([&] { press("model", "cmdrepinnt"); }).first(), QStringLiteral("Model XRD"));
    // The Cell window's fields ask as it does, also when set by a program.
    auto* group =
        window.child("uncell")->widget()->findChild<QLineEdit*>(QStringLiteral("spgrtxt"));
    // Setting the text from code, without typing, still runs the window's check and brings up its
    // box titled Cell.
    QCOMPARE(asked([&] { group->setText(QStringLiteral("0")); }), QStringList({"Cell", "No Sym"}));
    QCOMPARE(asked([&] { press("uncell", "okcmd"); }),
             QStringList({"Cell", "The space group number must be 1 to 230"}));
    // "Calculate Intensities" asks for the list's title first, in a box that says so.
    auto input = std::make_shared<QString>();
    // Armed before the press, because the input box comes first and the message box only after it
    // is accepted.
    acceptInputWhenShown(input);
    QCOMPARE(asked([&] { press("redresip", "Cmdclintn"); }),
             QStringList({"Calculate Intensities", "No Cell"}));
    // input holds the title and the prompt, joined by a bar. The title names the action, and the
    // prompt is Face Name.
    QVERIFY2(input->startsWith(QStringLiteral("Calculate Intensities: title of the reflection "
                                              "list")),
             qPrintable(*input));
    QVERIFY(input->endsWith(QStringLiteral("|Face Name")));
  }

  void menuItemsSetThePickerMode_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    // Each row is an action's or a configuration window button's object name, then the caption the
    // picker gets.
    QTest::newRow("Load Config") << "confldmen"
                                 << "Exp Config Load";
    QTest::newRow("Save Config") << "savconfg"
                                 << "Exp Config Save";
    QTest::newRow("Import Geometry") << "mnuimportgeo"
                                     << "Geometry Import";
    QTest::newRow("Export Geometry") << "mnuexportgeo"
                                     << "Geometry Export";
    QTest::newRow("Browse menu") << "menbros"
                                 << "XRD pattern Load";
    QTest::newRow("Browse button") << "cmdwrose"
                                   << "XRD pattern Load";
  }

  void menuItemsSetThePickerMode() {
    QFETCH(QString, item);
    QFETCH(QString, caption);
    MainWindow window;
    window.startUp();
    // A null action means the name belongs to a button in the configuration window instead.
    if (auto* a = window.findChild<QAction*>(item))
      a->trigger();
    else
      window.configWindow()->findChild<QPushButton*>(item)->click();
    QMdiSubWindow* picker = window.child("cdmdiag");
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->windowTitle(), caption);
    // The caption reaches both the sub-window's title and the picker's own state.
    QCOMPARE(window.picker()->state().caption, caption.toStdString());
  }

  void configShowRestoresTheWindow() {
    MainWindow window;
    window.startUp();
    // Triggering config restores the configuration window from its bar and makes it active.
    action(window, "config")->trigger();
    QVERIFY(!window.child("configwin")->isMinimized());
    QCOMPARE(window.mdiArea()->activeSubWindow(), window.child("configwin"));
  }

  void cancelOnExitKeepsEverything() {
    MainWindow window;
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    action(window, "config")->trigger();
    // Kept to show that Cancel leaves the restored window where it was.
    const QRect before = window.child("configwin")->geometry();

    // The close box and the Exit item ask the same question. With Cancel, close() returns false.
    auto text = answerNextMessage(QMessageBox::Cancel);
    QVERIFY(!window.close());
    QCOMPARE(*text, QStringLiteral(" Exit Now ?"));
    text = answerNextMessage(QMessageBox::Cancel);
    action(window, "menext")->trigger();
    QCOMPARE(*text, QStringLiteral(" Exit Now ?"));
    QVERIFY(window.isVisible());
    QCOMPARE(window.child("configwin")->geometry(), before);
    QVERIFY(!window.child("configwin")->isMinimized());

    // Ok through the Exit item hides the window.
    text = answerNextMessage(QMessageBox::Ok);
    action(window, "menext")->trigger();
    QVERIFY(!window.isVisible());
  }

  void okOnTheCloseBoxEnds() {
    MainWindow window;
    window.startUp();
    auto text = answerNextMessage(QMessageBox::Ok);
    // close() returns true only after Ok.
    QVERIFY(window.close());
    QCOMPARE(*text, QStringLiteral(" Exit Now ?"));
  }

  void aboutBox() {
    MainWindow window;
    window.startUp();
    auto text = answerNextMessage(QMessageBox::Ok);
    action(window, "menab")->trigger();
    QCOMPARE(*text, QStringLiteral("Developed by: \n\nThe Velmor developers\n\nMail to:\n\n"
                                   "' velmor@example.invalid '    or    "
                                   "' velmor-developers@example.invalid '"));
  }

  void applyLoadAppliesThenReads() {
    MainWindow window;
    window.startUp();
    auto* diameter = window.configWindow()->findChild<QLineEdit*>(QStringLiteral("txtdetdiam"));
    auto* xmax = window.configWindow()->findChild<QLineEdit*>(QStringLiteral("xmaxtxt"));
    // The diameter is typed key by key, while xmax is set directly. Both must be taken up by the
    // apply that comes before the read.
    diameter->clear();
    QTest::keyClicks(diameter, QStringLiteral("300"));
    xmax->setText(QStringLiteral("3000"));
    // The geometry is applied even when the image then cannot be read.
    window.configWindow()
        ->findChild<QLineEdit*>(QStringLiteral("filetxt"))
        ->setText(QStringLiteral("none.asc"));
    auto text = answerNextMessage(QMessageBox::Ok);
    window.configWindow()->findChild<QPushButton*>(QStringLiteral("cmdload"))->click();
    // Polls until the job runner is idle, up to QTRY's default timeout.
    QTRY_VERIFY(!window.jobs()->busy());  // the Hybrid window reads as a job
    QVERIFY(text->contains(QStringLiteral("none.asc")));
    // 3000 pixels over 300 mm give 10 per mm, and so a pixel size of 0.1 mm, shown as " .1".
    QCOMPARE(window.record().pixelsPerMm, 10.0f);
    QCOMPARE(fieldText(window, "txtpicsiz"), QStringLiteral(" .1"));

    RecordedReader reader;
    // The recording reader replaces the real readers, so the loads below only log their paths.
    window.setPatternReader(&reader);
    window.configWindow()
        ->findChild<QLineEdit*>(QStringLiteral("filetxt"))
        ->setText(QStringLiteral("/x/p.asc"));
    window.configWindow()->findChild<QPushButton*>(QStringLiteral("cmdloadbin"))->click();
    // The BIN button goes first and the ASC menu item second, so the log's order shows each route
    // reaching its own reader.
    action(window, "menldpatr")->trigger();
    QCOMPARE(reader.calls, QStringList({"bin /x/p.asc", "asc /x/p.asc"}));
  }

  void applyLoadReadsIntoTheHybridWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.asc"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Six header lines, then 40 × 30 = 1200 values cycling from 0 to 6, one per line with CR LF
      // endings.
      for (int k = 0; k < 6; ++k) f.write("header\r\n");
      for (int k = 0; k < 40 * 30; ++k) f.write(QByteArray::number(k % 7) + "\r\n");
    }
    MainWindow window;
    window.startUp();
    // The configured size matches the file, 40 wide and 30 high, with the beam centre in the
    // middle.
    const char* const texts[][2] = {
        {"xmaxtxt", "40"}, {"ymaxtxt", "30"}, {"txtxc", "20"}, {"txtyc", "15"}};
    for (const auto& t : texts)
      window.configWindow()
          ->findChild<QLineEdit*>(QString::fromLatin1(t[0]))
          ->setText(QString::fromLatin1(t[1]));
    window.configWindow()->findChild<QLineEdit*>(QStringLiteral("filetxt"))->setText(path);
    QVERIFY(!window.shared().imagePresent);
    window.configWindow()->findChild<QPushButton*>(QStringLiteral("cmdload"))->click();
    // detectorWidth changes at once on the click, while imagePresent waits for the job to end.
    QCOMPARE(window.record().detectorWidth, 40.0f);
    QVERIFY(!window.shared().imagePresent);  // until the read is done
    QTRY_VERIFY(!window.jobs()->busy());
    QVERIFY(window.shared().imagePresent);
    QVERIFY(!window.child("Hibrid")->isMinimized());
    // Restored for the first time, larger: the picture is painted over its whole area.
    QCoreApplication::processEvents();
    velmor::platform::CanvasWidget* image = window.hybrid()->image();
    // The canvas matches the widget's size, so the painting covers the whole area.
    QCOMPARE(QSize(image->canvas().pixelWidth(), image->canvas().pixelHeight()), image->size());
    QVERIFY(image->width() > velmor::platform::pixels(3000));  // the picture of a 4000 twips window

    // A file that cannot be read is reported; the record keeps the geometry applied.
    auto text = answerNextMessage(QMessageBox::Ok);
    window.configWindow()
        ->findChild<QLineEdit*>(QStringLiteral("filetxt"))
        ->setText(dir.filePath("none.asc"));
    window.configWindow()->findChild<QPushButton*>(QStringLiteral("cmdloadbin"))->click();
    QTRY_VERIFY(!window.jobs()->busy());
    QVERIFY(text->contains(QStringLiteral("none.asc")));
    // The failed second read leaves the first image in place.
    QVERIFY(window.shared().imagePresent);
  }

  // Images the detector cannot take, loaded from the configuration window: the fault is
  // reported naming the file, as the batch command reports it.
  void badImagesAreReportedNamingTheFile() {
    QTemporaryDir dir;
    QByteArray pixels;
    // Six header lines and 1200 values of 5, except the fourth value, 1e40, which does not fit in
    // 32 bits.
    for (int k = 0; k < 6; ++k) pixels += "header\r\n";
    for (int k = 0; k < 40 * 30; ++k) pixels += k == 3 ? "1e40\r\n" : "5\r\n";
    const struct {
      const char* name;
      QByteArray bytes;
      const char* button;
      QString fault;
    } cases[] = {
        {"pixel.asc", pixels, "cmdload",
         QStringLiteral("The number \"1e40\" is beyond the 32-bit range")},
        {"large.asc", QByteArray(qsizetype(velmor::imageview::textImageLimit(40, 30) + 1), ' '),
         "cmdload",
         QStringLiteral("Cannot read the file: it is larger than %1 bytes, the most a 40 x 30 "
                        "detector image takes")
             .arg(velmor::imageview::textImageLimit(40, 30))},
        {"large.bin", QByteArray(2 * 40 * 30 + 1, '\0'), "cmdloadbin",
         QStringLiteral("The file is 2401 bytes, but a binary image of 40 x 30 pixels takes 2400 "
                        "bytes (2 per pixel)")},
        // A text image loaded as binary is refused before any read.
        {"pixel as bin.asc", pixels, "cmdloadbin",
         QStringLiteral("The file is %1 bytes, but a binary image of 40 x 30 pixels takes 2400 "
                        "bytes (2 per pixel)")
             .arg(pixels.size())},
    };
    MainWindow window;
    window.startUp();
    // Sets the detector to 40 x 30, the size every case below is checked against.
    window.configWindow()
        ->findChild<QLineEdit*>(QStringLiteral("xmaxtxt"))
        ->setText(QStringLiteral("40"));
    window.configWindow()
        ->findChild<QLineEdit*>(QStringLiteral("ymaxtxt"))
        ->setText(QStringLiteral("30"));
    for (const auto& c : cases) {
      const QString path = dir.filePath(QString::fromLatin1(c.name));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
      // Closed before the click, so the whole content is on disk when the job reads it.
      f.close();
      window.configWindow()->findChild<QLineEdit*>(QStringLiteral("filetxt"))->setText(path);
      auto text = answerNextMessage(QMessageBox::Ok);
      window.configWindow()->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
      // The load runs as a job: its message comes when the job ends.
      QTRY_VERIFY2_WITH_TIMEOUT(text->contains(c.fault), qPrintable(*text), 20000);
      QVERIFY2(text->contains(path), qPrintable(*text));
      QTRY_VERIFY(!window.jobs()->busy());
      // No image, and no empty Hybrid window brought up.
      QVERIFY(!window.shared().imagePresent);
      // The Hybrid window stays a bar when nothing was read.
      QVERIFY(window.child("Hibrid")->isMinimized());
    }
  }

  // "Import Geometry…" through the picker fills the configuration window's fields, tilt
  // included, and applies them; a bad file is one message naming it, nothing changed;
  // "Export Geometry…" writes the geometry that came in.
  void geometryImportAndExportThroughThePicker() {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("tilted.poni"));
    const QString bad = dir.filePath(QStringLiteral("bad.poni"));
    const QString exported = dir.filePath(QStringLiteral("out.poni"));
    // Writes the text as given. The file closes when f goes out of scope.
    const auto write = [](const QString& path, const char* text) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(text);
    };
    // A tilted geometry in metres and radians. A wavelength of 1e-10 m is 1 Å, which the field
    // shows as " 1".
    write(good,
          "PixelSize1: 0.0001\nPixelSize2: 0.0001\nDistance: 0.15\nPoni1: 0.1\nPoni2: 0.12\n"
          "Rot1: 0.03\nRot2: -0.02\nRot3: 0\nWavelength: 1e-10\n");
    // Distance holds a word instead of a number, and Rot3 and Wavelength are left out.
    write(bad,
          "PixelSize1: 0.0001\nPixelSize2: 0.0001\nDistance: far\nPoni1: 0.1\nPoni2: 0.12\n"
          "Rot1: 0\nRot2: 0\n");
    MainWindow window;
    window.startUp();
    // Opens the picker through a menu item, types the path and presses Ok.
    const auto choose = [&](const char* item, const QString& path) {
      action(window, item)->trigger();
      window.picker()->findChild<QLineEdit*>(QStringLiteral("txtfile"))->setText(path);
      window.picker()->findChild<QPushButton*>(QStringLiteral("cmdok"))->click();
    };

    // The import says what it set; "Rows reversed" shows only for it.
    auto said = answerNextMessage(QMessageBox::Ok);
    choose("mnuimportgeo", good);
    QVERIFY(!window.child("cdmdiag")->isVisible());
    QVERIFY2(said->startsWith(QStringLiteral("tilted.poni set:")) &&
                 said->contains(QStringLiteral("Tilt plane rotation (\u00b0) = ")) &&
                 said->contains(QStringLiteral("Rows as stored")),
             qPrintable(*said));
    QCOMPARE(fieldText(window, "txtlambd"), QStringLiteral(" 1"));
    // 2300 pixels × 0.1 mm (PixelSize 0.0001 m) give 230 mm.
    QCOMPARE(fieldText(window, "txtdetdiam"), QStringLiteral(" 230"));
    const double tilt = fieldText(window, "txttilt").toDouble();
    // The two rotations must give a tilt between 2 and 2.1 degrees.
    QVERIFY2(tilt > 2 && tilt < 2.1, qPrintable(fieldText(window, "txttilt")));
    // The workbench tilt equals the number parsed from the field's own text, so the field and the
    // model agree exactly.
    QCOMPARE(window.bench().tilt().tiltDeg,
             velmor::numericValue(fieldText(window, "txttilt").toStdString()));
    QCOMPARE(window.record().wavelength, 1.0f);
    const QString centre = fieldText(window, "txtxc");

    auto text = answerNextMessage(QMessageBox::Ok);
    choose("mnuimportgeo", bad);
    QVERIFY2(text->contains(bad) && text->contains(QStringLiteral("Distance")), qPrintable(*text));
    // The refused file leaves the beam centre and wavelength as the good import set them.
    QCOMPARE(fieldText(window, "txtxc"), centre);
    QCOMPARE(window.record().wavelength, 1.0f);
    QVERIFY(window.child("cdmdiag")->isVisible());  // open for another choice
    window.child("cdmdiag")->hide();

    choose("mnuexportgeo", exported);
    // The exported file reads back equal to the workbench geometry.
    QCOMPARE(velmor::geometry::readPoniFile(exported.toStdString()), window.bench().geometry());
    // The Rows reversed box stays hidden when the picker exports.
    QVERIFY(!window.picker()->findChild<QCheckBox*>(QStringLiteral("chkrowsrev"))->isVisible());

    // Rows reversed: the geometry turned to the configuration's rows, and said so.
    const double yc = fieldText(window, "txtyc").toDouble();
    action(window, "mnuimportgeo")->trigger();
    auto* reversed = window.picker()->findChild<QCheckBox*>(QStringLiteral("chkrowsrev"));
    QVERIFY(reversed->isVisible());
    reversed->setChecked(true);
    said = answerNextMessage(QMessageBox::Ok);
    window.picker()->findChild<QLineEdit*>(QStringLiteral("txtfile"))->setText(good);
    window.picker()->findChild<QPushButton*>(QStringLiteral("cmdok"))->click();
    QVERIFY2(said->contains(QStringLiteral("Rows reversed")), qPrintable(*said));
    const double ycReversed = fieldText(window, "txtyc").toDouble();
    // The direct beam mirrored about the middle of the 2300 rows.
    QVERIFY2(std::abs(ycReversed - (2300 + 1 - yc)) < 0.01,
             qPrintable(QStringLiteral("%1 against %2").arg(ycReversed).arg(yc)));
    // The file's geometry turned to the rows, as far as the fields' seven digits hold it.
    const velmor::geometry::DetectorGeometry turned =
        velmor::geometry::rowsReversed(velmor::geometry::readPoniFile(good.toStdString()), 2300);
    const velmor::geometry::DetectorGeometry held = window.bench().geometry();
    for (auto [got, wanted] : {std::pair{held.poni1, turned.poni1},
                               {held.poni2, turned.poni2},
                               {held.rot1, turned.rot1},
                               {held.rot2, turned.rot2}})
      QVERIFY2(std::abs(got - wanted) < 1e-6, qPrintable(QString::number(got - wanted)));
  }

  // "Reset to start-up values" brings the start-up configuration back without a restart;
  // a refused value does not stay in its field.
  void resetAndRefusedValues() {
    MainWindow window;
    window.startUp();
    QWidget* config = window.configWindow();
    // A 1554 x 516 detector is applied; the reset must then bring back 2300 in both the record and
    // the field.
    config->findChild<QLineEdit*>(QStringLiteral("xmaxtxt"))->setText("1554");
    config->findChild<QLineEdit*>(QStringLiteral("ymaxtxt"))->setText("516");
    config->findChild<QPushButton*>(QStringLiteral("cmdapply"))->click();
    QCOMPARE(window.record().detectorWidth, 1554.0f);
    config->findChild<QPushButton*>(QStringLiteral("cmdreset"))->click();
    QCOMPARE(window.record().detectorWidth, 2300.0f);
    QCOMPARE(fieldText(window, "xmaxtxt"), QStringLiteral(" 2300"));

    // Lambda 0 is refused: its message comes, the field shows 0.97354 again and the record is
    // unchanged.
    config->findChild<QLineEdit*>(QStringLiteral("txtlambd"))->setText("0");
    auto text = answerNextMessage(QMessageBox::Ok);
    config->findChild<QPushButton*>(QStringLiteral("cmdapply"))->click();
    QCOMPARE(*text, QString::fromUtf8("Lambda must be a positive wavelength in \u00c5."));
    QCOMPARE(fieldText(window, "txtlambd"), QStringLiteral("0.97354"));
    QCOMPARE(window.record().wavelength, 0.97354f);
  }

  // While a box is shown, the windows and menus behind it take no click, even one that
  // comes past the box's modality (the accessibility bus presses buttons directly): no
  // second action starts and asks over the first.
  void boxBlocksTheWorkspaceBehindIt() {
    MainWindow window;
    window.startUp();
    bool behindEnabled = true, menusEnabled = true;
    QStringList asked;
    // Runs once the event loop turns inside the box the apply opens. It records whether the
    // workspace and the menus are disabled, tries a direct press behind the box, then closes
    // whatever box is on top.
    QTimer::singleShot(0, [&] {
      if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000))
        return;
      behindEnabled = window.mdiArea()->isEnabled();
      menusEnabled = window.menuBar()->isEnabled();
      // A press on "Calculate XRD Powder pattern" through the bus does nothing now.
      window.redresip()->findChild<QPushButton*>(QStringLiteral("cmdpowdr"))->click();
      QCoreApplication::processEvents();
      // Had the press opened a box of its own, that box would be on top and its text would be
      // recorded instead of the lambda message.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr) {
        asked << box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    window.configWindow()->findChild<QLineEdit*>(QStringLiteral("txtlambd"))->setText("0");
    window.configWindow()->findChild<QPushButton*>(QStringLiteral("cmdapply"))->click();
    // These flags were set while the box was up; apply returns only after the box has closed.
    QVERIFY(!behindEnabled);
    QVERIFY(!menusEnabled);
    QCOMPARE(asked,
             QStringList{QString::fromUtf8("Lambda must be a positive wavelength in \u00c5.")});
    // Both are enabled again once the box is gone.
    QVERIFY(window.mdiArea()->isEnabled());
    QVERIFY(window.menuBar()->isEnabled());
  }

  // A tilt out of range is refused like any other field: its message, nothing applied.
  void refusedTiltChangesNothing() {
    MainWindow window;
    window.startUp();
    // With tilt 90 refused, the valid distance 99 given in the same apply is not taken either.
    window.configWindow()->findChild<QLineEdit*>(QStringLiteral("txttilt"))->setText("90");
    window.configWindow()->findChild<QLineEdit*>(QStringLiteral("txtdistdet"))->setText("99");
    auto text = answerNextMessage(QMessageBox::Ok);
    window.configWindow()->findChild<QPushButton*>(QStringLiteral("cmdapply"))->click();
    QVERIFY2(text->startsWith(QStringLiteral("The tilt must be")), qPrintable(*text));
    QCOMPARE(window.record().detectorDistance, 123.8f);
    QCOMPARE(window.bench().tilt().tiltDeg, 0.0);
    // The fields show the values in use again.
    QCOMPARE(fieldText(window, "txttilt"), QStringLiteral("0"));
    QCOMPARE(fieldText(window, "txtdistdet"), QStringLiteral("123.8"));
  }

  void refusedGeometryIsReportedAndChangesNothing() {
    MainWindow window;
    window.startUp();
    window.configWindow()
        ->findChild<QLineEdit*>(QStringLiteral("txtdetdiam"))
        ->setText(QStringLiteral("0"));
    window.configWindow()
        ->findChild<QLineEdit*>(QStringLiteral("txtdistdet"))
        ->setText(QStringLiteral("99"));
    // The recording reader shows that the load stopped before any read.
    RecordedReader reader;
    window.setPatternReader(&reader);
    auto text = answerNextMessage(QMessageBox::Ok);
    window.configWindow()->findChild<QPushButton*>(QStringLiteral("cmdload"))->click();
    QVERIFY2(text->startsWith(QStringLiteral("The detector diameter")), qPrintable(*text));
    QCOMPARE(window.record().detectorDistance, 123.8f);
    // Pixels per mm stays at 2300 / 345, so the zero diameter was never applied.
    QCOMPARE(fieldText(window, "txtpicmil"), QStringLiteral(" 6.666667"));
    QVERIFY(reader.calls.isEmpty());
  }
};

// QTEST_MAIN creates the application the windows need and runs each private slot in declaration
// order. The moc include supplies the Q_OBJECT code for a class declared in this file.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"

// The whole workbench as a flow test drives it: MainWindow started in a copied data
// folder, the detector shrunk through the configuration window so that every flow stays
// quick, and helpers that type, click and answer the questions the flows ask.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>

#include "imageview/gui/patternwindow.hpp"
#include "shell/gui/configwindow.hpp"
#include "shell/gui/mainwindow.hpp"
#include "tests/support/workfolder.hpp"
#include "tools/sampleimage/render.hpp"

namespace flows {

// The detector of the flows: 200 x 200 pixels over the start-up diameter, so the start-up
// geometry shrinks eleven and a half times and the rings of platinum still fill it.
inline constexpr int detector = 200;

// A control of one window by its object name; names repeat across windows.
template <typename T>
T* control(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) qFatal("no control %s in %s", name, qPrintable(window->objectName()));
  return found;
}

// Types into a field as a user does: the old text selected, then replaced key by key.
inline void type(QWidget* window, const char* name, const QString& text) {
  auto* edit = control<QLineEdit>(window, name);
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Backspace);
  else
    QTest::keyClicks(edit, text);
  emit edit->editingFinished();
}

// The workbench's long work runs as a job, and "Run" turns a step per event; a flow waits
// for their end as a user waits for the result to show.
inline void waitForJobs(QWidget* window) {
  auto* workbench = qobject_cast<velmor::shell::MainWindow*>(window->window());
  if (workbench == nullptr || workbench->jobs() == nullptr) return;
  if (!QTest::qWaitFor(
          [&] { return !workbench->jobs()->busy() && !workbench->uncell()->cycling(); }, 120000))
    qFatal("the job did not end");
}

inline void press(QWidget* window, const char* name) {
  auto* button = control<QPushButton>(window, name);
  if (!button->isEnabled()) qFatal("%s is disabled", name);
  button->click();
  waitForJobs(window);
}

// Answers the next modal box (a message box or an input box) once it shows: a message box
// with `button`, an input box with `text` and OK. The box's text lands in `asked`. It stops
// looking once `live` turns false, so that no answer is left over for a later box.
inline void answerNext(std::shared_ptr<QStringList> asked, std::shared_ptr<bool> live,
                       QMessageBox::StandardButton button, const QString& text, int tries = 0) {
  QTimer::singleShot(tries == 0 ? 0 : 5, [=] {
    if (!*live) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      asked->append(box->text());
      // A box without that button is another box than the one expected: its first button
      // closes it, and its text shows in `asked`.
      QAbstractButton* answer = box->button(button);
      (answer != nullptr ? answer : box->buttons().value(0))->click();
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      asked->append(input->labelText());
      input->setTextValue(text);
      input->accept();
    } else if (tries < 1000) {
      answerNext(asked, live, button, text, tries + 1);
    }
  });
}

// The questions a flow was asked, answered in order; answers not yet used lapse with it.
class Answers {
 public:
  Answers() = default;
  Answers(const Answers&) = delete;
  Answers& operator=(const Answers&) = delete;
  ~Answers() { *live_ = false; }

  Answers& then(QMessageBox::StandardButton button) {
    answerNext(asked_, live_, button, QString());
    return *this;
  }
  Answers& thenType(const QString& text) {
    answerNext(asked_, live_, QMessageBox::Ok, text);
    return *this;
  }
  const QStringList& asked() const { return *asked_; }

 private:
  std::shared_ptr<QStringList> asked_ = std::make_shared<QStringList>();
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

// A pointer event on an image window's picture at image pixel (x, y).
inline void pointerEvent(velmor::imageview::PatternWindow& w, QEvent::Type type, double x, double y,
                         Qt::MouseButton button, Qt::MouseButtons held) {
  velmor::platform::CanvasWidget* image = w.image();
  const QPointF local(image->canvas().toPixelX(x), image->canvas().toPixelY(y));
  QMouseEvent event(type, local, image->mapToGlobal(local), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(image, &event);
}
inline void moveTo(velmor::imageview::PatternWindow& w, double x, double y,
                   Qt::MouseButtons held = Qt::NoButton) {
  pointerEvent(w, QEvent::MouseMove, x, y, Qt::NoButton, held);
}
inline void clickAt(velmor::imageview::PatternWindow& w, double x, double y) {
  moveTo(w, x, y);
  pointerEvent(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
  pointerEvent(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}
// A zoom: a drag from the upper right corner to the lower left one.
inline void dragZoom(velmor::imageview::PatternWindow& w, double x0, double y0, double x1,
                     double y1) {
  moveTo(w, x0, y0);
  pointerEvent(w, QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
  moveTo(w, (x0 + x1) / 2, (y0 + y1) / 2, Qt::LeftButton);
  moveTo(w, x1, y1, Qt::LeftButton);
  pointerEvent(w, QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
}

// "Beam Centr", then a "Debye Ring Point" click at each angle (degrees) on the ring of
// radius r (pixels) around (xc, yc), then "Calc Beam Center".
inline void centreFromRing(velmor::imageview::PatternWindow& hybrid, double xc, double yc, double r,
                           std::initializer_list<double> degrees) {
  press(&hybrid, "cmdbeam");
  for (double d : degrees) {
    press(&hybrid, "cmddebring");
    clickAt(hybrid, xc + r * std::cos(d * M_PI / 180), yc + r * std::sin(d * M_PI / 180));
  }
  press(&hybrid, "cmdclccentr");
}

// The colours a drawing area shows, as packed RGB.
inline std::set<QRgb> colours(QWidget* area) {
  const QImage shot = area->grab().toImage();
  std::set<QRgb> found;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) found.insert(shot.pixel(x, y) & 0xffffff);
  return found;
}

// The lines of a text file, carriage returns dropped.
inline QStringList fileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
  for (QString& line : lines) line.remove(QLatin1Char('\r'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The synthetic platinum sample at the flows' detector size, its centre a few pixels off
// the configured one as in the bundled sample.
inline QString writeSample(const WorkFolder& folder) {
  velmor::sampleimage::Geometry g;
  g.width = g.height = detector;
  g.xc = 101.3, g.yc = 98.6;
  const QString path = folder.filePath(QStringLiteral("Platinum_small.asc"));
  velmor::sampleimage::writeTextImage(path.toStdString(), velmor::sampleimage::renderPlatinum(g, 7),
                                      detector, detector);
  return path;
}

// The Cell window's start-up crystal committed with Ok and the preferred pole 1 1 1 set
// ("Pref Pole"): what "All PF and XRD" needs. The Pole Figure window is left shown.
inline void preparePreferredPole(velmor::shell::MainWindow& window) {
  window.child("uncell")->showNormal();
  press(window.uncell(), "okcmd");
  window.child("uncell")->showMinimized();
  QWidget* pole = window.polefigr();
  window.child("polefigr")->showNormal();
  for (const char* field : {"txth", "txtk", "txtl"}) type(pole, field, QStringLiteral("1"));
  press(pole, "cmdsympic");
}

// The workbench after start-up with the flows' detector applied.
class Workbench {
 public:
  Workbench() {
    window.startUp();
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the main window did not show");
    QWidget* config = window.configWindow();
    type(config, "xmaxtxt", QString::number(detector));
    type(config, "ymaxtxt", QString::number(detector));
    type(config, "txtxc", QStringLiteral("100"));
    type(config, "txtyc", QStringLiteral("100"));
    press(config, "cmdapply");
  }

  // "Apply - Load   ASC" of a text image.
  void loadImage(const QString& path) {
    type(window.configWindow(), "filetxt", path);
    press(window.configWindow(), "cmdload");
  }

  // The Cell window's start-up crystal (platinum) committed with Ok.
  void commitCell() {
    window.child("uncell")->showNormal();
    press(window.uncell(), "okcmd");
  }

  QString dataFile(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  WorkFolder folder;
  velmor::shell::MainWindow window;
};

}  // namespace flows

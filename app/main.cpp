// velmor: starts the workbench. With --screenshot FILE it starts, saves a picture of the
// main window to FILE and ends, which also works without a display (offscreen platform).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "shell/gui/mainwindow.hpp"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmor"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));

  QString screenshot;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size()) {
      screenshot = args[++i];
    } else {
      std::fprintf(stderr, "velmor: unknown argument %s\nusage: velmor [--screenshot FILE]\n",
                   args[i].toLocal8Bit().constData());
      return 2;
    }
  }

  velmor::shell::MainWindow window;
  window.startUp();

  if (!screenshot.isEmpty()) {
    QTimer::singleShot(300, [&] {
      bool saved = window.grab().save(screenshot);
      if (!saved)
        std::fprintf(stderr, "velmor: cannot write %s\n", screenshot.toLocal8Bit().constData());
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}

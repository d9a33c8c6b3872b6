// The main window on the offscreen platform.
#include <QMdiArea>
#include <QTest>

#include "shell/gui/mainwindow.hpp"

using velmor::shell::MainWindow;

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsMaximisedWithCaptionStripAndArea() {
    MainWindow window;
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("Velmor10"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmor 1.0"));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    auto* strip = window.findChild<QWidget*>(QStringLiteral("PictProgre"));
    QVERIFY(strip != nullptr);
    QCOMPARE(strip->height(), 17);  // 255 twips
    QCOMPARE(strip->width(), window.centralWidget()->width());
    QCOMPARE(strip->y(), 0);
    QVERIFY(window.mdiArea()->geometry().top() >= strip->geometry().bottom());
    QCOMPARE(window.record().picmil, 6.6666665f);
  }

  void progressAndCaptionThroughTheScreen() {
    MainWindow window;
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto screen = window.screen();
    {
      velmor::platform::CaptionGuard guard(screen.status);
      screen.status.setCaption("Loading  40%");
      QCOMPARE(window.windowTitle(), QStringLiteral("Loading  40%"));
      screen.progress.setScale(0, 1, 1, 0);
      screen.progress.fillBox(0, 0, 0.5, 1, velmor::platform::Rgb{255, 0, 0});
      screen.progress.refresh();
      QImage shot = window.progressStrip()->grab().toImage();
      QCOMPARE(shot.pixel(2, 8), qRgb(255, 0, 0));
      QCOMPARE(shot.pixel(shot.width() - 3, 8), qRgb(255, 255, 255));
    }
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmor 1.0"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"

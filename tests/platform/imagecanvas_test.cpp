// The Qt drawing area and its widget on the offscreen platform.
#include <QSignalSpy>
#include <QTest>

#include "platform/qt/canvaswidget.hpp"
#include "platform/qt/qtdialogs.hpp"
#include "tests/support/messagebox.hpp"

using velmor::platform::CanvasWidget;
using velmor::platform::ImageCanvas;
using velmor::platform::Rgb;

class ImageCanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void textIsDrawnAtTheCurrentPositionInTheForeColour() {
    ImageCanvas area(200, 40);
    area.setForeColour(Rgb{255, 0, 0});
    area.moveTo(5, 5);
    area.text("Velmor");
    int red = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (area.pixel(x, y).r > 128 && area.pixel(x, y).g < 100) ++red;
    QVERIFY(red > 20);
    QVERIFY(area.currentX() > 5 + 20);  // moved past the text
    QCOMPARE(area.pixel(150, 35), velmor::platform::windowColour);
  }

  void imageSharesThePixels() {
    ImageCanvas area(8, 8);
    area.fillBox(0, 0, 3, 3, Rgb{0, 255, 0});
    QCOMPARE(area.image().pixel(1, 1), qRgb(0, 255, 0));
    area.resize(16, 4);
    QCOMPARE(area.image().width(), 16);
    QCOMPARE(area.image().pixel(1, 1), qRgb(0, 255, 0));
  }

  void widgetReportsPointerInUserCoordinates() {
    CanvasWidget widget(QStringLiteral("Picgraf"));
    QCOMPARE(widget.objectName(), QStringLiteral("Picgraf"));
    QCOMPARE(widget.accessibleName(), QStringLiteral("Picgraf"));
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.canvas().setScale(0, 10, 10, 0);
    QSignalSpy moved(&widget, &CanvasWidget::pointerMoved);
    QSignalSpy clicked(&widget, &CanvasWidget::clicked);
    QTest::mouseMove(&widget, QPoint(50, 25));
    QTRY_VERIFY(moved.count() >= 1);
    QCOMPARE(moved.last().at(0).toDouble(), 5.0);
    QCOMPARE(moved.last().at(1).toDouble(), 7.5);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicked.count(), 1);
  }

  void refreshRepaintsAtOnce() {
    CanvasWidget widget(QStringLiteral("pic"));
    widget.resize(20, 20);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.canvas().fillBox(0, 0, 19, 19, Rgb{0, 0, 255});
    widget.canvas().refresh();
    QCOMPARE(widget.grab().toImage().pixel(10, 10), qRgb(0, 0, 255));
  }

  void messageBreaksLinesAtLoneCarriageReturns() {
    velmor::platform::QtDialogs dialogs(nullptr);
    auto text = answerNextMessage(QMessageBox::Yes);
    const auto answer =
        dialogs.message("total of points =  200\restimated time =  2.5min\r\n continue ?",
                        velmor::platform::Buttons::YesNo);
    QCOMPARE(answer, velmor::platform::Answer::Yes);
    QCOMPARE(*text,
             QStringLiteral("total of points =  200\nestimated time =  2.5min\n continue ?"));
  }
};

QTEST_MAIN(ImageCanvasTest)
#include "imagecanvas_test.moc"

// The application's last net: a UI-thread operation that runs out of memory is reported
// and the program goes on. On the offscreen platform.
#include <QPushButton>
#include <QTest>
#include <new>

#include "platform/qt/application.hpp"
#include "tests/support/messagebox.hpp"

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void outOfMemoryIsReportedAndTheProgramGoesOn() {
    QPushButton button(QStringLiteral("Go"));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&clicks] {
      if (++clicks == 1) throw std::bad_alloc();
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    auto text = answerNextMessage(QMessageBox::Ok);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(*text, QString::fromLatin1(velmor::platform::outOfMemoryMessage));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
  }
};

int main(int argc, char** argv) {
  velmor::platform::Application app(argc, argv);
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"

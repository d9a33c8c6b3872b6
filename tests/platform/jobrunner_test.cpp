// The worker that keeps windows live during long operations, on the offscreen platform.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "common/error.hpp"
#include "platform/qt/jobrunner.hpp"

using velmor::Progress;
using velmor::platform::JobRunner;

namespace {

// Reports `steps` steps, waiting `pause` between them.
JobRunner::Commit countSteps(const Progress& progress, int steps, std::chrono::milliseconds pause,
                             std::atomic<int>& reached) {
  for (int i = 1; i <= steps; ++i) {
    std::this_thread::sleep_for(pause);
    reached = i;
    progress.report("Counting ", 0, i, steps, 9);
  }
  return {};
}

}  // namespace

class JobRunnerTest : public QObject {
  Q_OBJECT

 private slots:
  // The commit runs on the UI thread after every step has been shown; the window
  // answers its events meanwhile and its conflicting controls are disabled.
  void stepsReachTheWindowAndTheCommitRunsAtTheEnd() {
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    JobRunner runner(&window);
    runner.setCancelButton(cancel);
    QSignalSpy steps(&runner, &JobRunner::stepped);
    QSignalSpy finished(&runner, &JobRunner::finished);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    bool committed = false;
    Qt::HANDLE committedOn = nullptr;
    std::atomic<int> reached = 0;
    QVERIFY(runner.start(
        [&](const Progress& progress) -> JobRunner::Commit {
          countSteps(progress, 10, std::chrono::milliseconds(20), reached);
          return [&] {
            committed = true;
            committedOn = QThread::currentThreadId();
          };
        },
        {field}));
    QVERIFY(runner.busy());
    QVERIFY(!field->isEnabled());
    QVERIFY(!cancel->isHidden());
    QVERIFY(!runner.start([](const Progress&) { return JobRunner::Commit(); }));  // one at a time

    QVERIFY(finished.wait(5000));
    QVERIFY(committed);
    QCOMPARE(committedOn, QThread::currentThreadId());
    QCOMPARE(steps.size(), 10);
    QCOMPARE(steps.last().at(0).toString(), QStringLiteral("Counting "));
    QCOMPARE(steps.last().at(2).toDouble(), 10.0);
    QCOMPARE(steps.last().at(4).toInt(), 9);
    QVERIFY(ticks > 5);  // the event loop ran during the job
    QVERIFY(field->isEnabled());
    QVERIFY(cancel->isHidden());
    QVERIFY(!runner.busy());
  }

  // Cancel button and Esc stop the work at its next step; nothing is committed.
  void cancelStopsTheWorkWithoutCommitting_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc") << true;
  }
  void cancelStopsTheWorkWithoutCommitting() {
    QFETCH(bool, byEscape);
    QWidget window;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    auto* disabledBefore = new QLineEdit(&window);
    disabledBefore->setEnabled(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    JobRunner runner(&window);
    runner.setCancelButton(cancel);
    QSignalSpy cancelled(&runner, &JobRunner::cancelled);
    QSignalSpy finished(&runner, &JobRunner::finished);
    std::atomic<int> reached = 0;
    bool committed = false;
    runner.start(
        [&](const Progress& progress) -> JobRunner::Commit {
          countSteps(progress, 1000, std::chrono::milliseconds(2), reached);
          return [&] { committed = true; };
        },
        {disabledBefore});
    QTRY_VERIFY(reached > 3);
    if (byEscape)
      QTest::keyClick(&window, Qt::Key_Escape);
    else
      QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!committed);
    QVERIFY(reached < 1000);
    QVERIFY(!disabledBefore->isEnabled());  // left as it was found
  }

  // A refusal of the work reaches the window as its message; so does exhausted memory.
  void failuresArriveAsMessages() {
    QWidget window;
    JobRunner runner(&window);
    QSignalSpy failed(&runner, &JobRunner::failed);
    QSignalSpy finished(&runner, &JobRunner::finished);
    runner.start([](const Progress&) -> JobRunner::Commit { throw velmor::Error("No Cell"); });
    QVERIFY(finished.wait(5000));
    runner.start([](const Progress&) -> JobRunner::Commit { throw std::bad_alloc(); });
    QVERIFY(finished.wait(5000));
    QCOMPARE(failed.size(), 2);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("No Cell"));
    QCOMPARE(failed.at(1).at(0).toString(), QStringLiteral("not enough memory"));
  }

  // Closing a window during a job stops the job before the runner goes.
  void destroyingTheRunnerStopsItsJob() {
    std::atomic<int> reached = 0;
    {
      QWidget window;
      JobRunner runner(&window);
      runner.start([&](const Progress& progress) {
        return countSteps(progress, 100000, std::chrono::milliseconds(1), reached);
      });
      QTRY_VERIFY(reached > 0);
    }
    QVERIFY(reached < 100000);
  }
};

QTEST_MAIN(JobRunnerTest)
#include "jobrunner_test.moc"

// The rotation flow from start-up: with an image loaded and "Laue" checked in the
// Reciprocal Lattice window, "Calculate Laue Intensisties" and then a short "Run" record the
// reflections that reach the detector into intspos.dat, and on Yes the spot image appears
// in the Model window.
#include <QTest>

#include "tests/support/workbench.hpp"

using namespace flows;

namespace {

// The spot records of intspos.dat: seven label and value line pairs each.
int spotRecords(const QStringList& lines) {
  if (lines.size() % 14 != 0) return -1;
  for (int k = 0; k < lines.size(); k += 14)
    if (lines[k] != QStringLiteral("num=") || lines[k + 2] != QStringLiteral("x=")) return -1;
  return int(lines.size() / 14);
}

}  // namespace

class RotationFlow : public QObject {
  Q_OBJECT

 private slots:
  void laueThenShortRunRecordSpots() {
    Workbench bench;
    auto& w = bench.window;
    // The cycle turns only once an image has been loaded or modelled.
    bench.loadImage(writeSample(bench.folder));
    QVERIFY(w.shared().imagePresent);
    bench.commitCell();
    w.child("redresip")->showNormal();
    control<QCheckBox>(w.redresip(), "Checklahue")->setChecked(true);

    auto* cell = w.uncell();
    const QString spots = bench.dataFile("intspos.dat");
    const QString image = bench.dataFile("xrd3d.dat");
    cell->tabs()->setCurrentIndex(velmor::crystal::CellWindow::laueTab);
    Answers laue;
    laue.then(QMessageBox::Yes);
    press(cell, "cmdlahue");
    QCOMPARE(laue.asked().size(), 1);
    QVERIFY2(laue.asked()[0].startsWith(QStringLiteral("total of points = ")),
             qPrintable(laue.asked()[0]));
    const int laueSpots = spotRecords(fileLines(spots));
    QVERIFY2(laueSpots > 0, qPrintable(QString::number(laueSpots)));
    QCOMPARE(fileLines(image).size(), 6 + detector * detector);
    QCOMPARE(w.model()->txtfil()->text(), image);
    const auto& grid = *w.model()->core().patrn;
    float brightest = 0;
    for (int y = 1; y <= detector; ++y)
      for (int x = 1; x <= detector; ++x) brightest = std::max(brightest, grid.value(x, y));
    QVERIFY(brightest > 0);
    QVERIFY(colours(w.model()->image()).size() > 2);

    // A short cycle: three main steps with one ring of sub-steps, answered No: the spot
    // list is written, the Model window keeps the Laue image.
    QFile::remove(spots);
    cell->tabs()->setCurrentIndex(velmor::crystal::CellWindow::cycleTab);
    type(cell, "txtncicl", QStringLiteral("3"));
    type(cell, "txtsbcicl", QStringLiteral("1"));
    Answers run;
    run.then(QMessageBox::No);
    press(cell, "cmdcicl");
    QCOMPARE(run.asked().size(), 1);
    QVERIFY(run.asked()[0].startsWith(QStringLiteral("total of points = ")));
    QVERIFY(spotRecords(fileLines(spots)) > laueSpots);
    QCOMPARE(w.model()->core().patrn->value(1, 1), grid.value(1, 1));

    // Again, answered Yes: the rotation's spots become the model image.
    // While it turns, the other windows' calculations and loads wait.
    Answers again;
    again.then(QMessageBox::Yes);
    control<QPushButton>(cell, "cmdcicl")->click();
    QVERIFY(cell->cycling());
    for (const auto& [window, name] : {std::pair<QWidget*, const char*>{w.polefigr(), "cmdxrd"},
                                       {w.configWindow(), "cmdapply"},
                                       {w.hybrid(), "cmdlineintg"},
                                       {w.redresip(), "cmdpowdr"}})
      QVERIFY2(!control<QWidget>(window, name)->isEnabled(), name);
    waitForJobs(cell);
    QVERIFY(control<QWidget>(w.polefigr(), "cmdxrd")->isEnabled());
    QVERIFY(control<QWidget>(w.configWindow(), "cmdapply")->isEnabled());
    QCOMPARE(again.asked().size(), 1);
    QVERIFY(colours(w.model()->image()).size() > 2);
    QCOMPARE(w.windowTitle(), QStringLiteral("Velmor 1.0"));
  }
};

QTEST_MAIN(RotationFlow)
#include "rotation_test.moc"

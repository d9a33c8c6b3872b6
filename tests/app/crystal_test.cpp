// The crystal flow from start-up: a cell file loaded through the picker into the Cell
// window, Ok, the crystal handed to the Reciprocal Lattice and pole-figure windows and the
// views repainted; then an edited lattice parameter committed the same way.
#include <QAction>
#include <QListWidget>
#include <QTest>
#include <cmath>
#include <fstream>

#include "shell/gui/pickerwindow.hpp"
#include "tests/support/workbench.hpp"

using namespace flows;

namespace {

// Rock salt: Fm-3m, one sodium and one chlorine in the asymmetric unit.
void writeRockSalt(const QString& path) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << "Space Group\r\n 225\r\na, b, c\r\n 5.64,  5.64,  5.64\r\n"
         "alpha, beta, gamma\r\n 90,  90,  90\r\nNum of Atoms\r\n 2\r\n";
  const char* atoms[][3] = {{"Na", " 11", " 0,  0,  0"}, {"Cl", " 17", " .5,  .5,  .5"}};
  for (const auto& a : atoms)
    out << "<**************>\r\nSymbol\r\n"
        << a[0] << "\r\nNumber\r\n"
        << a[1] << "\r\nx,y,z\r\n"
        << a[2] << "\r\n";
}

}  // namespace

class CrystalFlow : public QObject {
  Q_OBJECT

 private slots:
  void cellFileThroughThePickerThenAnEdit() {
    Workbench bench;
    auto& w = bench.window;
    writeRockSalt(bench.dataFile("nacl.cel"));
    w.child("redresip")->showNormal();
    const QImage startView = w.redresip()->picgr()->grab().toImage();

    // Load Cell: the picker opens on the data folder; the file is chosen there.
    w.findChild<QAction*>(QStringLiteral("nmadd"))->trigger();
    QVERIFY(w.child("cdmdiag")->isVisible());
    QVERIFY(w.child("uncell")->isVisible() && !w.child("uncell")->isMinimized());
    auto* files = control<QListWidget>(w.picker(), "File1");
    const auto items = files->findItems(QStringLiteral("nacl.cel"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    files->setCurrentItem(items[0]);
    press(w.picker(), "cmdok");
    QVERIFY(!w.child("cdmdiag")->isVisible());
    auto* cell = w.uncell();
    QCOMPARE(control<QLineEdit>(cell, "spgrtxt")->text().trimmed(), QStringLiteral("225"));
    QCOMPARE(control<QLineEdit>(cell, "atxt")->text().trimmed(), QStringLiteral("5.64"));
    QCOMPARE(control<QLineEdit>(cell, "simbtxt(2)")->text().trimmed(), QStringLiteral("Cl"));

    // Ok: the full cell reaches the Reciprocal Lattice window, the cell vectors the
    // pole-figure window; the reciprocal-lattice view is drawn anew.
    press(cell, "okcmd");
    const auto& crystal = w.redresip()->state().cell;
    QCOMPARE(crystal.cellok, std::int16_t(-1));
    QCOMPARE(crystal.natm, 8);  // four of each by the face centring
    QCOMPARE(crystal.apar, 5.64f);
    QVERIFY(std::fabs(crystal.vol - 5.64f * 5.64f * 5.64f) < 0.5f);
    QVERIFY(std::fabs(length(w.redresip()->lattice().basis.astar) - 1 / 5.64f) < 1e-4f);
    QCOMPARE(control<QLineEdit>(w.polefigr(), "txtsymtr")->text(), QStringLiteral("Cubic"));
    const QImage saltView = w.redresip()->picgr()->grab().toImage();
    QVERIFY(saltView != startView);

    // The cell drawn on "View-Rotate Cell".
    cell->tabs()->setCurrentIndex(velmor::crystal::CellWindow::viewTab);
    QVERIFY(colours(cell->piccell()).size() > 3);

    // An edit: a smaller lattice, committed with Ok, spreads the reciprocal lattice.
    cell->tabs()->setCurrentIndex(velmor::crystal::CellWindow::editTab);
    type(cell, "atxt", QStringLiteral("5.2"));
    type(cell, "btxt", QStringLiteral("5.2"));
    type(cell, "ctxt", QStringLiteral("5.2"));
    press(cell, "okcmd");
    QCOMPARE(crystal.apar, 5.2f);
    QVERIFY(std::fabs(length(w.redresip()->lattice().basis.astar) - 1 / 5.2f) < 1e-4f);
    QVERIFY(w.redresip()->picgr()->grab().toImage() != saltView);
  }
};

QTEST_MAIN(CrystalFlow)
#include "crystal_test.moc"

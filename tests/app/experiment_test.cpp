// The experiment flow from start-up: a small platinum sample loaded with "Apply - Load
// ASC", the beam centre found from three points on a Debye ring, a zoom that the Model
// window follows, radial and arc cuts, the integration, and the powder pattern as model
// profile beside the experimental one in Show Cut.
#include <QTest>
#include <algorithm>
#include <cmath>

#include "common/numbers.hpp"
#include "platform/palette.hpp"
#include "tests/support/workbench.hpp"
#include "tools/sampleimage/platinum.hpp"

using namespace flows;

namespace {

// The angle (degrees) of the strongest point of a profile.
float peakAngle(const std::vector<float>& x, const std::vector<float>& y, float n) {
  const auto count = static_cast<std::ptrdiff_t>(n);
  return x[std::max_element(y.begin(), y.begin() + count) - y.begin()];
}

// Pixels near a palette colour: the curves are drawn with smoothed edges.
int countColour(const QImage& shot, int paletteIndex) {
  const velmor::platform::Rgb c = velmor::platform::paletteColour(paletteIndex);
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      n += std::abs(qRed(p) - c.r) + std::abs(qGreen(p) - c.g) + std::abs(qBlue(p) - c.b) < 90;
    }
  return n;
}

}  // namespace

class ExperimentFlow : public QObject {
  Q_OBJECT

 private slots:
  void loadCentreZoomCutsAndBothProfiles() {
    Workbench bench;
    auto& w = bench.window;
    auto& rec = w.record();
    bench.loadImage(writeSample(bench.folder));
    QVERIFY(w.child("Hibrid")->isVisible() && !w.child("Hibrid")->isMinimized());
    auto& hybrid = *w.hybrid();
    QVERIFY(hybrid.core().hasImage);
    QCOMPARE(hybrid.core().patrn->value(1, 1), 0.0f);  // outside the active disc
    QVERIFY(hybrid.core().patrn->value(100, 100) > 0);
    QVERIFY(colours(hybrid.image()).size() > 10);

    // The powder pattern of the start-up crystal: the model profile, and on Yes the ring
    // image beside the experiment.
    bench.commitCell();
    w.child("redresip")->showNormal();
    Answers answers;
    answers.then(QMessageBox::Yes);
    press(w.redresip(), "cmdpowdr");
    QCOMPARE(answers.asked(), QStringList{QStringLiteral("2D Detector Model ?")});
    QVERIFY(w.model()->core().hasImage);

    // Three points on the 1 1 1 ring of the sample (centre 101.3, 98.6); the search starts
    // from the configured centre 100, 100.
    const double d111 = velmor::sampleimage::platinumCell / std::sqrt(3.0);
    const double r = 123.8 * std::tan(2 * std::asin(0.97354 / (2 * d111))) * detector / 345.0;
    centreFromRing(hybrid, 101.3, 98.6, r, {20, 140, 260});
    QVERIFY2(std::fabs(rec.beamX - 101.3) < 0.5 && std::fabs(rec.beamY - 98.6) < 0.5,
             qPrintable(QStringLiteral("centre %1 %2").arg(rec.beamX).arg(rec.beamY)));
    QCOMPARE(control<QLineEdit>(w.configWindow(), "txtxc")->text(),
             QString::fromStdString(velmor::leadingBlankText(rec.beamX)));

    // A zoom on the experiment; the Model window shows the same region.
    dragZoom(hybrid, 160, 160, 40, 40);
    QVERIFY(rec.xmax - rec.xmin < 130);
    QCOMPARE(w.model()->image()->canvas().scale().left, hybrid.image()->canvas().scale().left);
    QCOMPARE(w.model()->image()->canvas().scale().top, hybrid.image()->canvas().scale().top);

    // A radial cut from the centre outward, then an arc cut on the ring; a click ends them.
    auto& cut = w.cut1d()->arrays();
    press(&hybrid, "cmdradcut");
    moveTo(hybrid, rec.beamX + 60.5, rec.beamY + 0.5);
    QCOMPARE(cut.imgpnt(), std::string("lin"));
    QVERIFY(cut.nexp >= 59 && cut.nexp <= 61);
    const float radialPeak = peakAngle(cut.expx, cut.expy, cut.nexp);
    clickAt(hybrid, rec.beamX + 60.5, rec.beamY + 0.5);
    press(&hybrid, "cmdarccut");
    moveTo(hybrid, rec.beamX, rec.beamY + r);
    QCOMPARE(cut.imgpnt(), std::string("arc"));
    QVERIFY(cut.nexp > 100);
    clickAt(hybrid, rec.beamX, rec.beamY + r);

    // The integration replaces the experimental profile; the model profile stays.
    press(&hybrid, "cmdunzoom");
    press(&hybrid, "cmdlineintg");
    QCOMPARE(cut.imgpnt(), std::string("itr"));
    const float ringAngle = 2 * std::asin(0.97354 / (2 * d111)) * 180 / M_PI;
    const float integrated = peakAngle(cut.expx, cut.expy, cut.nexp);
    QVERIFY2(std::fabs(integrated - ringAngle) < 0.4, qPrintable(QString::number(integrated)));
    // The radial cut crosses the rings where the texture makes them strong: its peak lies on
    // one of them.
    bool onARing = false;
    for (const auto& ring : velmor::sampleimage::platinumRings(0.97354, 1.0))
      onARing = onARing || std::fabs(radialPeak - ring.twoTheta * 180 / M_PI) < 0.6;
    QVERIFY2(onARing, qPrintable(QString::number(radialPeak)));

    QVERIFY(cut.nmod > 1000);
    // The start-up cell (a = 3.91 Å) puts 1 1 1 a little above the sample's.
    QVERIFY(std::fabs(peakAngle(cut.modx, cut.mody, cut.nmod) - ringAngle) < 0.3);

    // Show Cut plots both, the model rescaled to the experimental maximum.
    auto* plot = w.cut1d()->pic();
    QCOMPARE(cut.modmaxy, cut.expmaxy);
    const QImage both = plot->grab().toImage();
    control<QCheckBox>(w.cut1d(), "Checkmodl")->click();
    const QImage expOnly = plot->grab().toImage();
    // The experimental curve, drawn first, and the model curve over it.
    QVERIFY(countColour(expOnly, 4) > 100);
    QVERIFY(countColour(both, 4) > 0);
    QVERIFY(countColour(both, 9) > countColour(expOnly, 9) + 100);
  }
};

QTEST_MAIN(ExperimentFlow)
#include "experiment_test.moc"

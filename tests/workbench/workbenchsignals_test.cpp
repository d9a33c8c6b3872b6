/*
 * Checks that the Qt adapter turns each kind of workbench change into exactly one signal of its
 * own, and that no other signal fires with it. The spies count emissions per call, so calling the
 * same change twice counts twice. At the end the adapter is destroyed while the bench lives on,
 * and the bench must keep applying changes afterwards.
 */
#include "workbench/qt/workbenchsignals.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

namespace velmor::workbench {
namespace {

TEST(WorkbenchSignals, EachChangeIsOneSignalAndAGoneAdapterIsForgotten) {
  Workbench bench("/data");
  auto adapter = std::make_unique<WorkbenchSignals>(bench);
  QSignalSpy instrument(adapter.get(), &WorkbenchSignals::instrumentChanged);
  QSignalSpy density(adapter.get(), &WorkbenchSignals::poleDensityChanged);
  QSignalSpy measured(adapter.get(), &WorkbenchSignals::measuredImageChanged);
  QSignalSpy modelled(adapter.get(), &WorkbenchSignals::modelImageChanged);
  QSignalSpy crystal(adapter.get(), &WorkbenchSignals::crystalChanged);
  QSignalSpy reflections(adapter.get(), &WorkbenchSignals::reflectionsChanged);
  QSignalSpy residual(adapter.get(), &WorkbenchSignals::fitResidualChanged);

  // One instrument change, two pole-density calls and one model image. The expected counts of 1,
  // 2, 0 and 1 show that each call emits once, on its own signal only.
  bench.setBeamCentre(3, 4);
  bench.poleDensityChanged();
  bench.poleDensityChanged();
  bench.setModelImage(Image(2, 2));
  EXPECT_EQ(instrument.count(), 1);
  EXPECT_EQ(density.count(), 2);
  EXPECT_EQ(measured.count(), 0);
  EXPECT_EQ(modelled.count(), 1);
  bench.setMeasuredImage(Image(2, 2));
  EXPECT_EQ(measured.count(), 1);
  EXPECT_EQ(modelled.count(), 1);
  EXPECT_EQ(crystal.count(), 0);
  bench.setCrystal({});
  EXPECT_EQ(crystal.count(), 1);
  EXPECT_EQ(instrument.count(), 1);
  EXPECT_EQ(reflections.count(), 0);
  bench.reflectionsChanged();
  EXPECT_EQ(reflections.count(), 1);
  EXPECT_EQ(crystal.count(), 1);
  EXPECT_EQ(residual.count(), 0);
  bench.setFitResidual({});
  EXPECT_EQ(residual.count(), 1);
  EXPECT_EQ(reflections.count(), 1);

  // Once the adapter is gone, changes must not reach it.
  adapter.reset();
  // The bench outlives the adapter, so this change must run without calling into the destroyed
  // object. The value check shows the bench still applied it.
  bench.setBeamCentre(5, 6);
  EXPECT_EQ(bench.instrument().beamX, 5.0f);
}

}  // namespace
}  // namespace velmor::workbench

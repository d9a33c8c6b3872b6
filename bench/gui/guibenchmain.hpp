// The frame of the window benchmarks: one QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM names another), a workbench of windows made at the first benchmark that
// asks for it and ended before the application, and Google Benchmark's run in between.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace velmor::bench {

template <typename Workbench>
std::unique_ptr<Workbench>& workbenchSlot() {
  static std::unique_ptr<Workbench> slot;
  return slot;
}

// The benchmarks' shared windows, made on first use.
template <typename Workbench>
Workbench& sharedWorkbench() {
  std::unique_ptr<Workbench>& slot = workbenchSlot<Workbench>();
  if (!slot) slot = std::make_unique<Workbench>();
  return *slot;
}

// The whole main(): the windows must go before the application does.
template <typename Workbench>
int runGuiBenchmarks(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  workbenchSlot<Workbench>().reset();
  return 0;
}

}  // namespace velmor::bench

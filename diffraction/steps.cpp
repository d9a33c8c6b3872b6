#include "diffraction/steps.hpp"

#include <algorithm>
#include <thread>

#include "diffraction/stepworkers.hpp"

namespace velmor::diffraction {

void inSteps(int count, int every, int threads, const std::function<void(int item)>& onStep,
             const std::function<void(int first, int end)>& work) {
  if (count < 1) return;
  // No step holds more than every items.
  StepWorkers workers(std::clamp(threads, 1, std::min(every, count)) - 1);
  int first = 1;
  int end = 1;
  int parts = 1;
  const std::function<void(int part)> run = [&](int part) {
    work(first + (end - first) * part / parts, first + (end - first) * (part + 1) / parts);
  };
  for (; first <= count; first = end) {
    if (first % every == 0) onStep(first);
    end = std::min((first / every + 1) * every, count + 1);
    parts = std::clamp(threads, 1, end - first);
    workers.run(parts, run);
  }
}

int pixelThreads() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace velmor::diffraction

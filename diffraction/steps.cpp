#include "diffraction/steps.hpp"

#include <algorithm>
#include <thread>
#include <vector>

namespace velmor::diffraction {

void inSteps(int count, int every, int threads, const std::function<void(int item)>& onStep,
             const std::function<void(int first, int end)>& work) {
  for (int first = 1; first <= count;) {
    if (first % every == 0) onStep(first);
    const int end = std::min((first / every + 1) * every, count + 1);
    const int parts = std::clamp(threads, 1, end - first);
    auto run = [&](int part) {
      work(first + (end - first) * part / parts, first + (end - first) * (part + 1) / parts);
    };
    {
      std::vector<std::jthread> helpers;
      for (int part = 1; part < parts; ++part) helpers.emplace_back(run, part);
      run(0);
    }
    first = end;
  }
}

int pixelThreads() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace velmor::diffraction

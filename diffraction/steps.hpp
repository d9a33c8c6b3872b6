// Long pixel loops in steps: the calling thread shows progress between steps, and the
// items of one step are shared among worker threads, so the screen stays alive and the
// result does not depend on the number of threads.
#pragma once

#include <functional>

namespace velmor::diffraction {

// Runs items 1..count. Before every item that is a multiple of every, onStep(item) runs
// on the calling thread; the items from there up to the next such item are split into at
// most threads contiguous parts, and work(first, end) runs for each part [first, end) at
// once, so work must be safe to run concurrently on different items.
void inSteps(int count, int every, int threads, const std::function<void(int item)>& onStep,
             const std::function<void(int first, int end)>& work);

// Threads for the pixel loops: the machine's cores, at most 8.
int pixelThreads();

}  // namespace velmor::diffraction

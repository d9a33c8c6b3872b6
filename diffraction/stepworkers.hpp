// Helper threads for the parts of one step of a pixel loop, started once and reused for
// every step: starting threads for each step of 40 or 50 rows cost more than short steps
// take.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor::diffraction {

class StepWorkers {
 public:
  // Starts that many helper threads, which wait for parts to run.
  explicit StepWorkers(int helpers);
  ~StepWorkers();
  StepWorkers(const StepWorkers&) = delete;
  StepWorkers& operator=(const StepWorkers&) = delete;

  // Runs part(0) .. part(parts - 1) at once, part 0 on the calling thread, and returns when
  // all are done; parts beyond the helpers + 1 threads are not run. The first exception of
  // a part is rethrown here, after every part has ended.
  void run(int parts, const std::function<void(int part)>& part);

 private:
  void serve(int part);

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  int parts_ = 0;
  int pending_ = 0;
  unsigned round_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> helpers_;
};

}  // namespace velmor::diffraction

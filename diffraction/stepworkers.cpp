#include "diffraction/stepworkers.hpp"

#include <algorithm>

namespace velmor::diffraction {

StepWorkers::StepWorkers(int helpers) {
  helpers_.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
  for (int part = 1; part <= helpers; ++part)
    helpers_.emplace_back(&StepWorkers::serve, this, part);
}

StepWorkers::~StepWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void StepWorkers::run(int parts, const std::function<void(int part)>& part) {
  parts = std::clamp(parts, 1, static_cast<int>(helpers_.size()) + 1);
  if (parts == 1) {
    part(0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    job_ = &part;
    parts_ = parts;
    pending_ = parts - 1;
    failure_ = nullptr;
    ++round_;
  }
  start_.notify_all();
  std::exception_ptr own;
  try {
    part(0);
  } catch (...) {
    own = std::current_exception();
  }
  // The helpers' parts use the caller's data: wait for them also when part 0 failed.
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  if (own) std::rethrow_exception(own);
  if (failure_) std::rethrow_exception(failure_);
}

void StepWorkers::serve(int part) {
  unsigned seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    // A round ends only when its parts are done, so no helper misses a round it is part of.
    if (part >= parts_) continue;
    const std::function<void(int)>& job = *job_;
    lock.unlock();
    std::exception_ptr failed;
    try {
      job(part);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    if (failed && !failure_) failure_ = failed;
    if (--pending_ == 0) done_.notify_one();
  }
}

}  // namespace velmor::diffraction

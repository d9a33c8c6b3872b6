// The pixel loops in steps: progress on the calling thread between steps, contiguous parts
// within a step, every item once, failures of any part reaching the caller.
#include "diffraction/steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmor::diffraction {
namespace {

// One onStep (end 0) or one part of the work, in the order they began or ended.
struct Event {
  int first, end;
  bool calling;
};

TEST(InSteps, PartsFollowTheStepsAndProgressRunsBetweenThem) {
  const struct {
    int count, every, threads;
  } cases[] = {{1, 40, 4},  {39, 40, 4}, {40, 40, 4},   {230, 50, 3},
               {97, 40, 1}, {7, 3, 8},   {100, 10, 16}, {5, 1, 2}};
  const std::thread::id caller = std::this_thread::get_id();
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.count) + " every " + std::to_string(c.every) +
                             " on " + std::to_string(c.threads);
    std::mutex mutex;
    std::vector<Event> events;
    std::vector<int> done(static_cast<std::size_t>(c.count) + 1);
    inSteps(
        c.count, c.every, c.threads,
        [&](int item) {
          events.push_back({item, 0, std::this_thread::get_id() == caller});
        },
        [&](int first, int end) {
          for (int item = first; item < end; ++item) ++done[static_cast<std::size_t>(item)];
          std::lock_guard lock(mutex);
          events.push_back({first, end, std::this_thread::get_id() == caller});
        });
    for (int item = 1; item <= c.count; ++item) ASSERT_EQ(done[item], 1) << name << " " << item;
    // Walk the steps: progress at each multiple of every, then the step's parts.
    std::size_t at = 0;
    for (int first = 1; first <= c.count;) {
      const int end = std::min((first / c.every + 1) * c.every, c.count + 1);
      if (first % c.every == 0) {
        ASSERT_LT(at, events.size()) << name;
        EXPECT_EQ(events[at].first, first) << name;
        EXPECT_EQ(events[at].end, 0) << name;
        EXPECT_TRUE(events[at].calling) << name;
        ++at;
      }
      const std::size_t parts = std::min(c.threads, end - first);
      ASSERT_LE(at + parts, events.size()) << name;
      std::vector<Event> step(events.begin() + at, events.begin() + at + parts);
      std::sort(step.begin(), step.end(), [](auto& a, auto& b) { return a.first < b.first; });
      int next = first;
      for (const Event& part : step) {
        EXPECT_EQ(part.first, next) << name;
        EXPECT_GT(part.end, part.first) << name;
        next = part.end;
      }
      EXPECT_EQ(next, end) << name;
      EXPECT_TRUE(step.front().calling) << name << ": the first part runs on the caller";
      at += parts;
      first = end;
    }
    EXPECT_EQ(at, events.size()) << name;
  }
}

TEST(InSteps, AFailingPartReachesTheCallerAfterTheOthersEnded) {
  for (int failing : {1, 50, 99}) {
    std::mutex mutex;
    int items = 0;
    EXPECT_THROW(inSteps(
                     200, 40, 4, [](int) {},
                     [&](int first, int end) {
                       std::this_thread::sleep_for(std::chrono::milliseconds(first == 1 ? 0 : 5));
                       std::lock_guard lock(mutex);
                       items += end - first;
                       if (first <= failing && failing < end) throw std::runtime_error("part");
                     }),
                 std::runtime_error)
        << failing;
    // The step of the failure was finished by every part; no later step began.
    EXPECT_EQ(items, failing < 40 ? 39 : failing < 80 ? 79 : 119) << failing;
  }
}

TEST(InSteps, AFailingProgressStopsBeforeItsStep) {
  std::mutex mutex;
  int items = 0;
  EXPECT_THROW(inSteps(
                   200, 40, 4,
                   [](int item) {
                     if (item == 80) throw std::runtime_error("progress");
                   },
                   [&](int first, int end) {
                     std::lock_guard lock(mutex);
                     items += end - first;
                   }),
               std::runtime_error);
  EXPECT_EQ(items, 79);
}

TEST(InSteps, NoItemsRunsNothing) {
  int calls = 0;
  inSteps(
      0, 40, 4, [&](int) { ++calls; }, [&](int, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace velmor::diffraction

// The simulators' clock on frame time: nothing is delivered between frames, and each frame delivers
// what has come due, worker by worker, in the same order every run.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdk/sim_worker.h"

using namespace std::chrono;

namespace {

struct FrameTime {
  FrameTime() { sdk::SimClock::UseFrameTime(true); }
  ~FrameTime() { sdk::SimClock::UseFrameTime(false); }
};

struct Trace {
  std::mutex mutex;
  std::vector<std::string> lines;
  void Add(std::string s) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(s));
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(lines, {});
  }
};

TEST(SimClockTest, FrameTimeDeliversOnlyAtAdvanceAndInTheSameOrder) {
  auto run = [] {
    FrameTime frameTime;
    Trace trace;
    std::vector<std::vector<std::string>> frames;
    {
      sdk::SimWorker ads("ads"), analytics("analytics");
      const auto start = sdk::SimClock::Now();
      ads.Post([&] { trace.Add("ad loaded"); }, milliseconds(140));
      analytics.Post([&] { trace.Add("event sent"); }, milliseconds(0));
      // A delivery that hands on to another simulator at once is part of the same frame.
      ads.Post(
          [&] {
            trace.Add("ad shown");
            analytics.Post([&] { trace.Add("impression sent"); });
          },
          milliseconds(190));
      // Between frames the clock stands still, however long the wall clock runs.
      std::this_thread::sleep_for(milliseconds(30));
      frames.push_back(trace.Take());
      for (int i = 0; i < 15; ++i) {
        sdk::SimClock::Advance(1.0 / 60);
        frames.push_back(trace.Take());
      }
      EXPECT_NEAR(duration<double>(sdk::SimClock::Now() - start).count(), 0.25, 1e-6);
    }
    return frames;
  };
  const auto a = run();
  ASSERT_EQ(a.size(), 16u);
  EXPECT_TRUE(a[0].empty());
  EXPECT_EQ(a[1], std::vector<std::string>{"event sent"});
  EXPECT_EQ(a[9], std::vector<std::string>{"ad loaded"});  // 140 ms falls in the ninth frame
  EXPECT_EQ(a[12], (std::vector<std::string>{"ad shown", "impression sent"}));
  EXPECT_EQ(a, run());
}

TEST(SimClockTest, WaitIdleOnFrameTimeDeliversWhatIsDueWithoutWaitingForLaterWork) {
  FrameTime frameTime;
  Trace trace;
  sdk::SimWorker worker("worker");
  worker.Post([&] { trace.Add("now"); });
  worker.Post([&] { trace.Add("later"); }, seconds(60));
  worker.WaitIdle(seconds(120));
  EXPECT_EQ(trace.Take(), std::vector<std::string>{"now"});
  EXPECT_EQ(worker.pending(), 1u);
}

}  // namespace

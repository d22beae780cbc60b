/*
 * Tests the queue that carries work from other threads onto the thread that steps the world.
 * Enqueue stores a callable, and a world step runs the queued ones through the dispatcher
 * component that Initialize creates. The queue is reached through static calls and outlives a
 * single test's world, so SetUp steps once to empty it. Results are read from local variables the
 * actions fill, or from the journal of the simulated environment, where failures are reported.
 */
#include "ads/thread_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ads/ad_constants.h"
#include "platform/android/desktop_bridge.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/services.h"
#include "platform/sdk/sim/analytics_sim.h"
#include "platform/sdk/sim_worker.h"
#include "support/sdk_test_env.h"

using ::testing::ElementsAre;

class DispatcherTest : public ::testing::Test {
 protected:
  // The bridge and the analytics simulator write to the journal of env, so env comes first.
  // Initialize takes no world, so one has to exist by the time it is called.
  void SetUp() override {
    engine::Prefs::DeleteAll();
    env = sdk_test::QuietEnvironment();
    bridge = std::make_shared<android::DesktopBridge>(env);
    android::Bridge::Install(bridge);
    sdk::ServiceSet set;
    set.appMetrica = std::make_shared<sdk::AppMetricaSim>(env);
    sdk::Services::Install(set);
    world = std::make_unique<engine::World>();
    ThreadDispatcher::Initialize();
    world->Step(1.0f / 60);  // runs whatever an earlier test left queued
  }
  // The world goes first, while the services and the bridge are still installed for whatever its
  // objects do as they are destroyed.
  void TearDown() override {
    world.reset();
    sdk::Services::Reset();
    android::Bridge::Reset();
    engine::Prefs::DeleteAll();
  }
  void Step() { world->Step(1.0f / 60); }

  sdk::SimEnvironment env;
  std::shared_ptr<android::DesktopBridge> bridge;
  std::unique_ptr<engine::World> world;
};

// The null entry sits between B and C to show that it neither ends the pass nor stays behind in
// the pending count.
TEST_F(DispatcherTest, RunsActionsInArrivalOrderInOnePassAndSkipsNone) {
  std::vector<char> ran;
  ThreadDispatcher::Enqueue([&] { ran.push_back('A'); });
  ThreadDispatcher::Enqueue([&] { ran.push_back('B'); });
  ThreadDispatcher::Enqueue(nullptr);
  ThreadDispatcher::Enqueue([&] { ran.push_back('C'); });
  EXPECT_TRUE(ran.empty()) << "nothing runs outside the frame's pass";
  Step();
  EXPECT_THAT(ran, ElementsAre('A', 'B', 'C'));
  EXPECT_EQ(ThreadDispatcher::pendingCount(), 0u);
}

// SetUp has already called Initialize, so the call here is the second one.
TEST_F(DispatcherTest, InitializeTwiceMakesOneHiddenObjectThatSurvivesSceneLoads) {
  ThreadDispatcher::Initialize();
  std::vector<ThreadDispatcher*> found;
  world->FindComponents(found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject().name(), "Thread Dispatcher");
  EXPECT_TRUE(found[0]->gameObject().isPersistent());
}

TEST_F(DispatcherTest, AThrowingActionIsReportedAndThePassGoesOn) {
  std::vector<int> ran;
  // The two failures differ on purpose: one is a std::exception with a message, the other a plain
  // int that has none. Both sit between actions that must still run.
  auto queueRound = [&] {
    ThreadDispatcher::Enqueue([&] { ran.push_back(1); });
    ThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    ThreadDispatcher::Enqueue([] { throw 42; });
    ThreadDispatcher::Enqueue([&] { ran.push_back(2); });
  };

  // Logs on: the plug-in's error log gets the message, then the trace.
  engine::Prefs::SetInt("UseLogs", 1);
  queueRound();
  Step();
  EXPECT_THAT(ran, ElementsAre(1, 2));
  auto errors = env.journal->Find("plugin", "logError");
  // Two failures with two entries each make four: 0 and 1 belong to "boom", 2 and 3 to the thrown
  // int.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0]["message"], "Dispatcher : Message = boom");
  EXPECT_EQ(errors[1]["message"], "std::runtime_error: boom");
  EXPECT_EQ(errors[2]["message"], "Dispatcher : Message = unknown exception");
  EXPECT_TRUE(env.journal->Find("appmetrica", "report_error").empty());

  // Logs off: the analytics error reporter gets it under the group "Dispatcher".
  engine::Prefs::SetInt("UseLogs", 0);
  ran.clear();
  queueRound();
  Step();
  EXPECT_THAT(ran, ElementsAre(1, 2));
  auto reports = env.journal->Find("appmetrica", "report_error");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["group"], "Dispatcher");
  EXPECT_EQ(reports[0]["message"], "boom");
  // The journal keeps the first round's entries, so a count still at 4 means the second round
  // added none here.
  EXPECT_EQ(env.journal->Find("plugin", "logError").size(), 4u);
}

// The thread running the pass must be able to enqueue without blocking itself, while an action
// from another thread has to wait for the next pass.
TEST_F(DispatcherTest, QueuedByAnActionRunsInTheSamePassFromAnotherThreadInTheNext) {
  std::vector<std::string> ran;
  std::thread other;
  std::atomic<bool> otherStarted{false};
  ThreadDispatcher::Enqueue([&] {
    ran.push_back("outer");
    ThreadDispatcher::Enqueue([&] { ran.push_back("inner"); });
    other = std::thread([&] {
      otherStarted = true;
      ThreadDispatcher::Enqueue([&] { ran.push_back("from other thread"); });
    });
    // Give the other thread the chance to reach the queue while this pass holds it.
    sdk_test::WaitFor([&] { return otherStarted.load(); });
    // The flag is set before that thread calls Enqueue, so it does not prove the queue was
    // reached; the pause makes it likely.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
  // Joining inside the action could hang, since the other thread may be waiting for the pass to
  // end. Joining before the second Step guarantees that its action is queued by then.
  other.join();
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner", "from other thread"}));
}

TEST_F(DispatcherTest, TenThousandCallbacksFromEightSimulatorThreadsAllArriveOnTheMainThread) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1250;
  const std::thread::id mainThread = std::this_thread::get_id();
  // Game state: plain, unsynchronised; only ever touched by dispatched actions.
  int delivered = 0;
  int offMainThread = 0;
  std::vector<std::vector<int>> orderPerThread(kThreads);
  {
    std::vector<std::unique_ptr<sdk::SimWorker>> workers;
    for (int t = 0; t < kThreads; ++t)
      workers.push_back(std::make_unique<sdk::SimWorker>("sim-" + std::to_string(t)));
    for (int i = 0; i < kPerThread; ++i) {
      for (int t = 0; t < kThreads; ++t) {
        // The loop variables t and i are copied because the job runs after the loop has moved on;
        // the counters are shared by reference.
        workers[t]->Post([&, t, i] {
          ThreadDispatcher::Enqueue([&, t, i] {
            if (std::this_thread::get_id() != mainThread) ++offMainThread;
            ++delivered;
            orderPerThread[t].push_back(i);
          });
        });
      }
    }
    ASSERT_TRUE(sdk_test::StepUntil(*world, [&] { return delivered == kThreads * kPerThread; }));
  }
  // One more pass after the workers are gone, so that an action delivered twice would push the
  // count past 10000.
  Step();
  EXPECT_EQ(delivered, kThreads * kPerThread);
  EXPECT_EQ(offMainThread, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(orderPerThread[t].size(), static_cast<std::size_t>(kPerThread));
    // Order is promised within one worker's posts; how the eight workers interleave is left open.
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(orderPerThread[t][i], i) << "thread " << t;
  }
}

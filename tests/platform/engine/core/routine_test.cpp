/*
 * Steps a small world by hand and checks when coroutines, delayed calls and event listeners run.
 * Each test builds a fresh Fixture, starts work on its host component, advances the world by
 * seconds or whole frames, and then reads local variables that the coroutine bodies or callbacks
 * wrote. Those variables are passed by reference, so they have to stay alive for as long as the
 * world is stepped. Nothing runs in the background: apart from the part of a routine that runs
 * inside StartRoutine, progress comes from the step calls alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

using namespace engine;

namespace {

class Host : public Component {};

constexpr float kFrame = 1.0f / 60.0f;

// The members initialise in declaration order, so the world must come first: the object is created
// from it, and the host from the object.
struct Fixture {
  World world;
  GameObject& object = world.CreateObject("host");
  Host& host = object.AddComponent<Host>();
};

TEST(Routine, GameSecondsScaleWithTimeScale) {
  Fixture f;
  f.world.time().SetTimeScale(0.5f);
  // Starts negative so that "not finished yet" can be told from any real end time.
  double endedAtReal = -1;
  auto wait = [](World& w, double& out) -> Routine {
    co_await WaitSeconds{1.5f};
    out = w.time().unscaledTime();
  };
  f.host.StartRoutine(wait(f.world, endedAtReal));
  // At half speed 1.5 game seconds take 3.0 real seconds. After 2.9 the wait must still be open,
  // and by 3.1 it has ended, at most about one frame late.
  f.world.StepSeconds(2.9f, kFrame);
  EXPECT_LT(endedAtReal, 0);
  f.world.StepSeconds(0.2f, kFrame);
  EXPECT_NEAR(endedAtReal, 3.0, kFrame + 1e-6);
}

TEST(Routine, RealSecondsIgnoreTimeScaleZero) {
  Fixture f;
  // With a scale of 0 game time stands still, so the 0.1 s game wait never ends although 0.6 real
  // seconds pass, while the 0.5 s real wait does.
  f.world.time().SetTimeScale(0);
  bool gameDone = false, realDone = false;
  auto real = [](bool& done) -> Routine {
    co_await WaitRealSeconds{0.5f};
    done = true;
  };
  auto game = [](bool& done) -> Routine {
    co_await WaitSeconds{0.1f};
    done = true;
  };
  f.host.StartRoutine(real(realDone));
  f.host.StartRoutine(game(gameDone));
  f.world.StepSeconds(0.6f, kFrame);
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(gameDone);
}

TEST(Routine, RunsAtOnceUntilFirstWaitAndResumesNextFrame) {
  Fixture f;
  std::vector<int> marks;
  auto r = [](World& w, std::vector<int>& m) -> Routine {
    m.push_back(static_cast<int>(w.time().frameCount()));
    co_await NextFrame{};
    m.push_back(static_cast<int>(w.time().frameCount()));
    co_await NextFrame{};
    m.push_back(static_cast<int>(w.time().frameCount()));
  };
  f.host.StartRoutine(r(f.world, marks));
  // The first mark is made inside StartRoutine, before any step, which is why it carries frame 0.
  EXPECT_EQ(marks, (std::vector<int>{0}));
  f.world.StepFrames(3, kFrame);
  EXPECT_EQ(marks, (std::vector<int>{0, 1, 2}));
  // The body ends in frame 2, so by the third step the world has already dropped the finished
  // routine.
  EXPECT_EQ(f.world.routineCount(), 0u);
}

TEST(Routine, DeactivatedObjectNeverResumes) {
  Fixture f;
  int steps = 0;
  auto r = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  f.host.StartRoutine(r(steps));
  f.world.StepFrames(2, kFrame);
  // One count comes from the start itself and two from the stepped frames.
  EXPECT_EQ(steps, 3);
  f.object.SetActive(false);
  f.world.StepFrames(2, kFrame);
  f.object.SetActive(true);
  f.world.StepFrames(2, kFrame);
  // Deactivating ends the routine for good instead of pausing it: switching the object back on
  // leaves the count at 3 and no routine registered.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(f.world.routineCount(), 0u);
}

TEST(Routine, StartingOnInactiveObjectIsRefused) {
  Fixture f;
  f.object.SetActive(false);
  ScopedLogCapture log;
  bool ran = false;
  auto r = [](bool& b) -> Routine {
    b = true;
    co_return;
  };
  // Calling r only creates the coroutine. Its body waits for StartRoutine to run it, so a refused
  // start leaves ran false and returns a handle that tests as false.
  EXPECT_FALSE(f.host.StartRoutine(r(ran)));
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.sink().CountLevel(LogLevel::Warning), 1);
}

TEST(Routine, DisabledComponentKeepsItsRoutines) {
  Fixture f;
  bool done = false;
  auto r = [](bool& d) -> Routine {
    co_await WaitSeconds{0.1f};
    d = true;
  };
  f.host.StartRoutine(r(done));
  // Disabling the component is weaker than deactivating its object: the wait goes on and ends
  // within the 0.2 s stepped.
  f.host.SetEnabled(false);
  f.world.StepSeconds(0.2f, kFrame);
  EXPECT_TRUE(done);
}

TEST(Routine, EndOfFrameRunsAfterLateUpdate) {
  struct Late : Component {
    std::vector<std::string>* log;
    void OnLateUpdate() override { log->push_back("late"); }
  };
  Fixture f;
  std::vector<std::string> log;
  f.object.AddComponent<Late>().log = &log;
  auto r = [](std::vector<std::string>& l) -> Routine {
    co_await EndOfFrame{};
    l.push_back("end-of-frame");
    // This wait begins while the end of a frame is being handled and must last until the next
    // frame's end. If it were met at once, both entries would follow the first "late".
    co_await EndOfFrame{};
    l.push_back("end-of-frame");
  };
  f.host.StartRoutine(r(log));
  f.world.Step(kFrame);
  f.world.Step(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end-of-frame", "late", "end-of-frame"}));
}

TEST(Routine, WaitsForConditionAndForAnotherRoutine) {
  Fixture f;
  bool flag = false;
  std::vector<std::string> order;
  auto child = [](std::vector<std::string>& o) -> Routine {
    co_await WaitSeconds{0.2f};
    o.push_back("child");
  };
  // A lambda's captures live in the lambda object, not in the coroutine frame. Both parent and
  // child are therefore named locals that outlast the stepping; a temporary lambda with captures
  // would leave the running body with a dangling reference.
  auto parent = [&child](bool& fl, std::vector<std::string>& o) -> Routine {
    co_await WaitUntil{[&fl] { return fl; }};
    o.push_back("flag");
    // Awaiting a routine holds the parent until the child has finished, so "child" comes before
    // "parent".
    co_await child(o);
    o.push_back("parent");
  };
  f.host.StartRoutine(parent(flag, order));
  f.world.StepFrames(5, kFrame);
  EXPECT_TRUE(order.empty());
  flag = true;
  f.world.StepSeconds(0.5f, kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"flag", "child", "parent"}));
}

TEST(Routine, StopByHandleAndDestroyStop) {
  Fixture f;
  int ticks = 0;
  auto r = [](int& n) -> Routine {
    for (;;) {
      // The wait comes before the count, so starting adds nothing and ticks equals the number of
      // frames in which the routine resumed.
      co_await NextFrame{};
      ++n;
    }
  };
  RoutineHandle h = f.host.StartRoutine(r(ticks));
  f.world.StepFrames(2, kFrame);
  f.host.StopRoutine(h);
  f.world.StepFrames(2, kFrame);
  EXPECT_EQ(ticks, 2);
  f.host.StartRoutine(r(ticks));
  // Destruction comes at the end of the frame, so the routine gets that frame's step and no more.
  f.world.Destroy(f.object);
  f.world.StepFrames(3, kFrame);
  EXPECT_EQ(ticks, 3);
}

TEST(Routine, ExceptionStopsOnlyThatRoutine) {
  Fixture f;
  ScopedLogCapture log;
  auto bad = []() -> Routine {
    co_await NextFrame{};
    // The exception must not leave the world's step. It is logged with its text, and the other
    // routine still gets its later frames.
    throw std::runtime_error("boom");
  };
  bool ok = false;
  auto good = [](bool& b) -> Routine {
    co_await WaitSeconds{0.1f};
    b = true;
  };
  f.host.StartRoutine(bad());
  f.host.StartRoutine(good(ok));
  f.world.StepSeconds(0.2f, kFrame);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST(DelayedCall, FiresOnGameTimeAndCancelsByName) {
  Fixture f;
  int a = 0, b = 0;
  f.host.Invoke("A", 0.5f, [&] { ++a; });
  f.host.Invoke("B", 0.5f, [&] { ++b; });
  EXPECT_TRUE(f.host.IsInvoking("A"));
  f.host.CancelInvoke("B");
  EXPECT_FALSE(f.host.IsInvoking("B"));
  // The calls are due at 0.5 s: 0.45 s is too early and 0.55 s is past it. A one-shot call also
  // gives up its name once it has fired.
  f.world.StepSeconds(0.45f, kFrame);
  EXPECT_EQ(a, 0);
  f.world.StepSeconds(0.1f, kFrame);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(f.host.IsInvoking("A"));
}

TEST(DelayedCall, RepeatsKeepsScheduleWhileInactiveAndDiesWithComponent) {
  Fixture f;
  int n = 0;
  f.host.InvokeRepeating("tick", 0.1f, 0.1f, [&] { ++n; });
  // Calls fall due at 0.1, 0.2 and 0.3 s, giving 3. Unlike a routine, the schedule runs on while
  // the object is inactive, so 0.4 and 0.5 s bring it to 5 by 0.55 s. The object is then destroyed
  // before the call due at 0.6 s.
  f.world.StepSeconds(0.35f, 0.01f);
  EXPECT_EQ(n, 3);
  f.object.SetActive(false);
  f.world.StepSeconds(0.2f, 0.01f);
  EXPECT_EQ(n, 5);
  f.world.Destroy(f.object);
  f.world.StepSeconds(0.3f, 0.01f);
  EXPECT_EQ(n, 5);
}

TEST(DelayedCall, FrozenAtTimeScaleZero) {
  Fixture f;
  int n = 0;
  f.host.Invoke("later", 0.1f, [&] { ++n; });
  f.world.time().SetTimeScale(0);
  f.world.StepSeconds(1.0f, kFrame);
  EXPECT_EQ(n, 0);
}

TEST(Event, CallsInOrderAndSurvivesRemovalDuringCall) {
  Event<int> e;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference; the real id is filled in
  // below, before Invoke runs.
  ListenerId second = 0;
  e.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    e.Remove(second);
    e.Add([&](int) { calls.push_back("late"); });
  });
  second = e.Add([&](int) { calls.push_back("second"); });
  e.Add([&](int) { calls.push_back("third"); });
  e.Invoke(1);
  // A listener removed during the call is skipped if its turn has not come, and one added during
  // the call waits for the next Invoke. The first, third and late listeners remain, hence a count
  // of 3.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third"}));
  EXPECT_FALSE(e.Remove(second));
  EXPECT_EQ(e.Count(), 3u);
}

}  // namespace

namespace {

// Conditions whose lambdas own heap data, built as named locals: each capture is freed exactly once.
TEST(Routine, ConditionsWithOwningCapturesAreSafe) {
  Fixture f;
  auto counter = std::make_shared<int>(0);
  std::weak_ptr<int> watch = counter;
  bool done = false;
  auto r = [](std::shared_ptr<int> c, bool& d) -> Routine {
    std::string label = "a label long enough to live on the heap, not in the small buffer";
    // Each check raises the shared counter. This condition is met when it reaches 3; the next one
    // holds at 4 and 5 and then fails on 5 < 5, so six checks end the routine, within the ten
    // frames stepped.
    auto reached = [c, label] { return ++*c >= 3 && !label.empty(); };
    co_await WaitUntil{reached};
    auto below = [c, label] { return *c < 5 && ++*c > 0 && !label.empty(); };
    co_await WaitWhile{below};
    d = true;
  };
  f.host.StartRoutine(r(counter, done));
  // Leaves the routine and its conditions as the only owners. The weak pointer can expire only if
  // every copy of the captures has been released.
  counter.reset();
  f.world.StepFrames(10, kFrame);
  EXPECT_TRUE(done);
  EXPECT_TRUE(watch.expired());
}

}  // namespace

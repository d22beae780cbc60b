/*
 * Checks when animation events fire, in what order and who receives them. Every test plays the
 * same small controller on a fresh rig and steps the world by chosen frame lengths, while a
 * Recorder on the rig's object notes what arrives. In each frame the animator walks the stretch of
 * time the playhead covered, loop by loop, and sends its events to listeners first and then to
 * enabled receivers. Frame lengths matter because many are picked to land exactly on an event or
 * to jump over several.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "anim_test_rig.h"

namespace anim_test {
namespace {

// A one-second loop with events at its start, a quarter in (carrying arguments) and its end, and a
// half-second one-shot with events at both ends.
std::shared_ptr<AnimatorController> EventController() {
  // The first state added is the one a new animator starts in, so tests that do not call Play run
  // this loop. Its events are added out of time order on purpose.
  AnimationClip loop = HoldClip("Loop", HumanBone::Chest, {10, 0, 0}, 1.0f, true);
  loop.AddEvent(0.25f, "Quarter", 1.5f, 7, "payload");
  loop.AddEvent(1.0f, "End");
  loop.AddEvent(0.0f, "Start");
  AnimationClip once = HoldClip("Once", HumanBone::Chest, {20, 0, 0}, 0.5f, false);
  once.AddEvent(0.0f, "Begin");
  once.AddEvent(0.5f, "Done");
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Loop", std::move(loop));
  c->AddState("Once", std::move(once));
  return c;
}

TEST(AnimationEvents, FireOncePerPassWhateverTheFrameLength) {
  struct Case {
    float dt;
    int frames;
  };
  // Long frames skip whole loops; every pass still counts once.
  const Case cases[] = {{0.125f, 80}, {0.25f, 40}, {0.3f, 33},      {1.0f, 10},
                        {2.5f, 4},    {5.0f, 2},   {1.0f / 60, 600}};
  for (const Case& c : cases) {
    World world;
    Rig rig = BuildRig(world, EventController());
    Recorder& rec = rig.root->AddComponent<Recorder>();
    world.StepFrames(c.frames, c.dt);
    const double total = static_cast<double>(c.dt) * c.frames;
    // Counts the passes over an event at time `at`: one for the first, plus one for each whole
    // second left. With 33 frames of 0.3 s the total is 9.9, so Start fires 10 times, Quarter
    // floor(9.65) + 1 = 10 and End floor(8.9) + 1 = 9. The small addend keeps float rounding from
    // losing a pass that ends exactly on an event.
    auto expected = [&](double at) { return static_cast<int>(std::floor(total - at + 1e-6)) + 1; };
    EXPECT_EQ(rec.Count("Start"), expected(0)) << "dt " << c.dt;
    EXPECT_EQ(rec.Count("Quarter"), expected(0.25)) << "dt " << c.dt;
    EXPECT_EQ(rec.Count("End"), expected(1.0)) << "dt " << c.dt;
  }
}

TEST(AnimationEvents, SkippedLoopsAreDeliveredInTimeOrder) {
  World world;
  Rig rig = BuildRig(world, EventController());
  Recorder& rec = rig.root->AddComponent<Recorder>();
  // One frame covers two and a half loops. At each seam the End of the old pass comes before the
  // Start of the new one, though both fall on the same moment.
  world.Step(2.5f);
  std::vector<std::string> names;
  for (auto& e : rec.events) names.push_back(e.name);
  const std::vector<std::string> expected = {"Start",   "Quarter", "End",   "Start",
                                             "Quarter", "End",     "Start", "Quarter"};
  EXPECT_EQ(names, expected);
}

TEST(AnimationEvents, OneShotFiresBothEndsOnceEvenWhenOneFrameSpansIt) {
  for (float dt : {0.125f, 10.0f}) {
    World world;
    Rig rig = BuildRig(world, EventController());
    // Play comes before the first step, so the default loop does not get to fire its own events.
    rig.animator->Play("Once");
    Recorder& rec = rig.root->AddComponent<Recorder>();
    world.StepFrames(12, dt);
    EXPECT_EQ(rec.Count("Begin"), 1) << dt;
    EXPECT_EQ(rec.Count("Done"), 1) << dt;
    // Normalized time runs on after a one-shot has ended: 12 frames of 0.125 s are 1.5 s, three
    // lengths of the half-second clip.
    EXPECT_GT(rig.animator->GetCurrentStateInfo().normalizedTime, 1.0f);
  }
}

TEST(AnimationEvents, ReachListenersAndEnabledReceiversWithTheirArguments) {
  World world;
  Rig rig = BuildRig(world, EventController());
  Recorder& rec = rig.root->AddComponent<Recorder>();
  Recorder& off = rig.root->AddComponent<Recorder>();
  off.SetEnabled(false);
  std::vector<std::string> heard;
  rig.animator->eventFired.Add([&](const AnimationEvent& e) {
    heard.push_back(std::string(e.name));
    // The listener has just added its entry, so the recorder must be one behind. Had the receiver
    // been called first, the sizes would be equal.
    EXPECT_TRUE(rec.events.size() < heard.size()) << "listeners hear it before the receivers";
    EXPECT_EQ(e.animator, rig.animator);
  });
  world.StepFrames(3, 0.125f);  // to 0.375 s: Start, Quarter
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(heard, (std::vector<std::string>{"Start", "Quarter"}));
  const Recorder::Entry& q = rec.events[1];
  EXPECT_EQ(q.name, "Quarter");
  EXPECT_FLOAT_EQ(q.floatParameter, 1.5f);
  EXPECT_EQ(q.intParameter, 7);
  EXPECT_EQ(q.stringParameter, "payload");
  EXPECT_EQ(q.state, "Loop");
  // The second frame ends exactly at 0.25 s, so an event on the frame's end belongs to that frame
  // and not to the next.
  EXPECT_EQ(q.frame, 2);
  EXPECT_TRUE(off.events.empty());
}

TEST(AnimationEvents, NoneWhileFrozenSwitchedOffOrDisabled) {
  World world;
  Rig rig = BuildRig(world, EventController());
  Recorder& rec = rig.root->AddComponent<Recorder>();
  rig.animator->speed = 0;
  world.StepFrames(10, 0.125f);
  EXPECT_TRUE(rec.events.empty()) << "a frozen playhead passes nothing, not even the start";

  rig.animator->speed = 1;
  rig.animator->fireEvents = false;
  // The playhead moves 1.25 s here and passes all three events, so only the switch can account for
  // the silence.
  world.StepFrames(10, 0.125f);
  EXPECT_TRUE(rec.events.empty());

  rig.animator->fireEvents = true;
  // Events are switched on again first, which leaves the disabled component as the only thing
  // holding them back.
  rig.animator->SetEnabled(false);
  world.StepFrames(10, 0.125f);
  EXPECT_TRUE(rec.events.empty());
}

TEST(AnimationEvents, AHandlerThatDisablesTheAnimatorStopsTheRestOfTheFrame) {
  World world;
  Rig rig = BuildRig(world, EventController());
  Recorder& rec = rig.root->AddComponent<Recorder>();
  // A ragdoll going limp on the first event of a long frame.
  rec.onEvent = [&](const AnimationEvent&) { rig.animator->SetEnabled(false); };
  // This frame would deliver eight events. The handler disables the animator during the first, so
  // the other seven are dropped and the inverse-kinematics call is skipped too.
  world.Step(2.5f);
  EXPECT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.ikCalls, 0);
  rig.animator->SetEnabled(true);
  rec.onEvent = nullptr;
  world.Step(0.125f);  // 2.5 -> 2.625: nothing left over from the dropped frame
  EXPECT_EQ(rec.events.size(), 1u);
  // The playhead goes from 2.625 to 3.125 and crosses one seam. That gives the first End and the
  // second Start, the other Start being the one that disabled the animator.
  world.Step(0.5f);  // passes 3.0
  EXPECT_EQ(rec.Count("End"), 1);
  EXPECT_EQ(rec.Count("Start"), 2);
}

}  // namespace
}  // namespace anim_test

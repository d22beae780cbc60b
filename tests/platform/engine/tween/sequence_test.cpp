/*
 * Drives sequences of tweens through a real World and checks where each nested value stands at
 * chosen times. The fixture registers a TweenSystem, tests build sequences from float, vector and
 * transform tweens, and Run steps the world in fixed frames. Since linear easing makes a value
 * equal to its share of elapsed time, most expected numbers can be worked out by hand. A handle
 * that tests false means the sequence or tween is gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/tween/tween_system.h"

namespace engine {
namespace {

// One eighth is exact in binary, so summed frames land precisely on the times the tests check.
constexpr float kDt = 0.125f;

class SequenceTest : public ::testing::Test {
 protected:
  // The world is declared before the reference, so it is already built when the system is added to
  // it.
  SequenceTest() : tweens(world.AddSystem<TweenSystem>()) {}
  // Adding 0.5 before the cast rounds to the nearest frame count: 0.75 s gives 6.5, cut to 6
  // frames.
  void Run(float seconds) { world.StepFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
  // Both lambdas hold a reference to v, so the variable has to outlive any frame in which the
  // tween still plays.
  Tween Linear(float& v, float to, float duration) {
    return TweenFloat([&v] { return v; }, [&v](float x) { v = x; }, to, duration).SetEase(Ease::Linear);
  }

  World world;
  TweenSystem& tweens;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackTiming) {
  float a = 0, b = 0, c = 0, d = 0;
  std::vector<float> calls;
  Sequence s = NewSequence();
  s.Append(Linear(a, 1, 1))               // 0 .. 1
      .Join(Linear(b, 1, 0.5f))           // 0 .. 0.5
      .AppendInterval(0.5f)               // 1 .. 1.5
      .Append(Linear(c, 1, 0.5f))         // 1.5 .. 2
      .Insert(0.25f, Linear(d, 1, 0.5f))  // 0.25 .. 0.75
      .InsertCallback(0.75f, [&] { calls.push_back(d); })
      .AppendCallback([&] { calls.push_back(c); });  // at 2
  // Only the appended parts add up here: 1 + 0.5 + 0.5. The joined and inserted tweens end earlier
  // and do not stretch it.
  EXPECT_FLOAT_EQ(s.Duration(), 2);

  struct Expect {
    float time, a, b, c, d;
  };
  const Expect table[] = {
      {0.25f, 0.25f, 0.5f, 0, 0}, {0.5f, 0.5f, 1, 0, 0.5f}, {1.0f, 1, 1, 0, 1},
      {1.5f, 1, 1, 0, 1},         {1.75f, 1, 1, 0.5f, 1},   {2.0f, 1, 1, 1, 1},
  };
  float now = 0;
  for (const Expect& e : table) {
    // Table times are absolute, so each row runs just the difference from the row before.
    Run(e.time - now);
    now = e.time;
    EXPECT_FLOAT_EQ(a, e.a) << "at " << e.time;
    EXPECT_FLOAT_EQ(b, e.b) << "at " << e.time;
    EXPECT_FLOAT_EQ(c, e.c) << "at " << e.time;
    EXPECT_FLOAT_EQ(d, e.d) << "at " << e.time;
  }
  // Each callback ran once, after the tweens before it had finished.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FLOAT_EQ(calls[0], 1);
  EXPECT_FLOAT_EQ(calls[1], 1);
  // The finished sequence has killed itself, so the extra second below must not fire the callbacks
  // again.
  EXPECT_FALSE(s);
  Run(1);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SequenceTest, NestedTweensTakeTheirStartWhenTheSequenceReachesThem) {
  // Fade in over the first quarter second, hold, fade out from 0.75 s: the fade-out starts from the
  // value the fade-in left, not from the value when the sequence was built.
  float weight = 0;
  Vec3 target{0, 0, 0};
  Sequence s = NewSequence();
  s.SetUpdate(true);
  // Joining to an empty sequence starts at 0, so these three run together. The interval then fills
  // 0.25 to 0.75, where the inserted pair begins.
  s.Join(Linear(weight, 1, 0.25f))
      .Join(TweenVec3([&] { return target; }, [&](Vec3 v) { target = v; }, {4, 1.5f, 4}, 0.25f))
      .Join(TweenVec3([&] { return target; }, [&](Vec3 v) { target = v; }, {4, 1.5f, 4}, 0.25f))
      .AppendInterval(0.5f)
      .Insert(0.75f, Linear(weight, 0, 0.25f))
      .Insert(0.75f, TweenVec3([&] { return target; }, [&](Vec3 v) { target = v; }, {0, 0, 0}, 0.25f)
                         .SetEase(Ease::Linear));
  // Set after building, before the first frame: the first phase's start is this value already.
  target = {4, 1.5f, 4};
  world.time().SetTimeScale(0.1f);  // real time: slow motion does not stretch it

  Run(0.125f);
  // Half of the 0.25 s fade has passed in real time; at the 0.1 time scale the weight would be
  // just 0.05.
  EXPECT_FLOAT_EQ(weight, 0.5f);
  EXPECT_EQ(target, Vec3(4, 1.5f, 4));
  Run(0.625f);
  EXPECT_FLOAT_EQ(weight, 1);
  Run(0.125f);
  // Now at 0.875 s, halfway through the second phase: the weight falls from 1 and the target from
  // (4, 1.5, 4), both captured at 0.75 s.
  EXPECT_FLOAT_EQ(weight, 0.5f);
  EXPECT_EQ(target, Vec3(2, 0.75f, 2));
  Run(0.125f);
  EXPECT_FLOAT_EQ(weight, 0);
  EXPECT_EQ(target, Vec3(0));
  EXPECT_FALSE(s);
}

TEST_F(SequenceTest, KillingASequenceStopsItWhereItIs) {
  float a = 0;
  int completed = 0;
  // The handle is kept to show that a nested tween dies together with its sequence.
  Tween inner = Linear(a, 1, 1);
  Sequence s = NewSequence();
  s.Append(inner).OnComplete([&] { ++completed; });
  Run(0.5f);
  s.Kill();
  Run(1);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(s);
  EXPECT_FALSE(inner);
  EXPECT_EQ(tweens.activeCount(), 0);

  // Killed with completion: every nested tween jumps to its end and the completion runs once.
  float b = 0, c = 0;
  Sequence t = NewSequence();
  t.Append(Linear(b, 1, 1)).Append(Linear(c, 2, 1)).OnComplete([&] { ++completed; });
  // At this point b is halfway and c has not started, so Kill(true) must also finish a tween that
  // never played.
  Run(0.5f);
  t.Kill(true);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FLOAT_EQ(c, 2);
  // Still one in total: the plain Kill of the first sequence added nothing.
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t);
}

TEST_F(SequenceTest, RestartAndYoyoLoopsOfASequence) {
  float a = 0, y = 0;
  int loopStarts = 0, ends = 0;
  Sequence restart = NewSequence();
  restart.Append(Linear(a, 1, 1)).InsertCallback(0, [&] { ++loopStarts; }).AppendCallback([&] { ++ends; });
  restart.SetLoops(3, LoopType::Restart);
  Sequence yoyo = NewSequence();
  yoyo.Append(Linear(y, 1, 1));
  yoyo.SetLoops(2, LoopType::Yoyo);
  // Both are halfway through their second loop. The restarting one climbs from 0 again, the yoyo
  // comes back down from 1, and the callback at time 0 has run once per loop begun.
  Run(1.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_EQ(loopStarts, 2);
  EXPECT_EQ(ends, 1);
  Run(0.5f);
  EXPECT_FLOAT_EQ(y, 0);
  EXPECT_FALSE(yoyo);
  Run(1);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_EQ(loopStarts, 3);
  EXPECT_EQ(ends, 3);
  EXPECT_FALSE(restart);
}

TEST_F(SequenceTest, RewindRestoresEveryNestedStartValue) {
  float a = 0, b = 0;
  Sequence s = NewSequence();
  // Without auto-kill the handle stays valid after the end, which Rewind, Restart and the last
  // check need.
  s.Append(Linear(a, 1, 0.5f)).Append(Linear(b, 1, 0.5f)).SetAutoKill(false);
  Run(0.75f);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // Covers a finished tween (a) and a half-played one (b): both must return to 0.
  s.Rewind();
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, 0);
  s.Restart();
  Run(1);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_TRUE(s.isComplete());
}

TEST_F(SequenceTest, ATweenWhoseTargetDiesIsSkippedAndTheRestPlaysOn) {
  GameObject& doomed = world.CreateObject("doomed");
  GameObject& kept = world.CreateObject("kept");
  int completed = 0;
  Sequence s = NewSequence();
  s.Join(TweenLocalPosition(doomed.transform(), {1, 0, 0}, 1))
      .Join(TweenLocalPosition(kept.transform(), {2, 0, 0}, 1).SetEase(Ease::Linear))
      .OnComplete([&] { ++completed; });
  Run(0.25f);
  // The first joined tween loses its target mid-play; the sequence must still reach its end and
  // complete once.
  world.Destroy(doomed);
  Run(1);
  EXPECT_FLOAT_EQ(kept.transform().localPosition().x, 2);
  EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, DelaysOfNestedTweensAndNestedSequences) {
  float a = 0, b = 0;
  Sequence inner = NewSequence();
  inner.Append(Linear(b, 1, 0.5f));
  Sequence outer = NewSequence();
  outer.Append(Linear(a, 1, 0.5f).SetDelay(0.25f)).Append(inner);
  // The nested delay counts towards the length: 0.25 + 0.5 for a, then 0.5 for the inner sequence.
  EXPECT_FLOAT_EQ(outer.Duration(), 1.25f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  Run(0.5f);
  // At 1 s the inner sequence, which began at 0.75, is halfway through.
  EXPECT_FLOAT_EQ(b, 0.5f);
  Run(0.25f);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FALSE(outer);
}

TEST_F(SequenceTest, ATweenThatAlreadyPlayedStaysOutOfASequence) {
  ScopedLogCapture log;
  float a = 0;
  Tween playing = Linear(a, 1, 1);
  Run(0.25f);
  Sequence s = NewSequence();
  s.Append(playing);
  EXPECT_TRUE(log.Contains("already played"));
  // The refused tween adds no length. It keeps playing on its own, reaching 0.5 after half a
  // second in all.
  EXPECT_FLOAT_EQ(s.Duration(), 0);
  Run(0.25f);
  EXPECT_FLOAT_EQ(a, 0.5f);
}

}  // namespace
}  // namespace engine

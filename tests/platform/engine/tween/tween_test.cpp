/*
 * Covers the behaviour of single tweens: easing, delays, loops, clocks, killing, rewinding,
 * rotation and lifetime. The fixture supplies a world, its TweenSystem and one object; a test
 * creates tweens through the free functions, steps frames with Run, then reads the animated value
 * and the handle. Creating a tween is enough to make it play, so many tests drop the handle. A
 * handle turns false once its tween is dead, which by default happens on completion.
 */
#include "platform/engine/tween/tween.h"

#include <gtest/gtest.h>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/tween/tween_system.h"

namespace engine {
namespace {

// An exact binary fraction, so tween ends land on frame boundaries.
constexpr float kDt = 0.125f;

// Member order matters: the system and the object are both created from the world, so it has to be
// built first.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : tweens(world.AddSystem<TweenSystem>()), obj(world.CreateObject("obj")) {}
  Transform& t() { return obj.transform(); }
  void Run(float seconds) { world.StepFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }

  World world;
  TweenSystem& tweens;
  GameObject& obj;
};

TEST_F(TweenTest, MovesAlongItsEaseAndDiesOnCompletion) {
  int completed = 0, updates = 0;
  Tween linear = TweenLocalPosition(t(), {8, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  // Eight updates are expected below, one for each 0.125 s frame of the one second.
  linear.OnUpdate([&] { ++updates; });
  Run(0.25f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 2);
  EXPECT_TRUE(linear);
  EXPECT_TRUE(linear.isPlaying());
  Run(0.75f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 8);
  EXPECT_FALSE(linear);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(updates, 8);
  Run(1);
  EXPECT_EQ(completed, 1);

  // The default ease is OutQuad.
  GameObject& other = world.CreateObject("other");
  TweenPosition(other.transform(), {0, 4, 0}, 1);
  Run(0.5f);
  // OutQuad at half time is 0.75, and 0.75 of 4 is 3; a linear ease would give 2.
  EXPECT_FLOAT_EQ(other.transform().position().y, 3);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  Tween tw = TweenLocalPosition(t(), {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.25f);
  t().SetLocalPosition({2, 0, 0});  // moved by someone else while the tween waits
  Run(0.25f);
  // The delay has just ended, so the tween takes 2 as its start, not the 0 from its creation.
  // Halfway it is then at 2 + 8 * 0.5 = 6.
  EXPECT_FLOAT_EQ(t().localPosition().x, 2);
  Run(0.5f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 6);
  Run(0.5f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 10);
  EXPECT_FALSE(tw);
}

TEST_F(TweenTest, RestartAndYoyoLoops) {
  float restart = 0, yoyo = 0, endless = 0;
  int restartSteps = 0, endlessSteps = 0;
  TweenFloat([&] { return restart; }, [&](float v) { restart = v; }, 8, 1)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Restart)
      .OnStepComplete([&] { ++restartSteps; });
  Tween yo = TweenFloat([&] { return yoyo; }, [&](float v) { yoyo = v; }, 8, 1)
                 .SetEase(Ease::Linear)
                 .SetLoops(2, LoopType::Yoyo);
  Tween forever = TweenFloat([&] { return endless; }, [&](float v) { endless = v; }, 8, 1)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnStepComplete([&] { ++endlessSteps; });
  // A quarter into the second loop: Restart has climbed from 0 to 2, while Yoyo has come down from
  // 8 to 6.
  Run(1.25f);
  EXPECT_FLOAT_EQ(restart, 2);
  EXPECT_FLOAT_EQ(yoyo, 6);
  EXPECT_FLOAT_EQ(endless, 6);
  Run(0.75f);
  EXPECT_FLOAT_EQ(restart, 8);
  EXPECT_FLOAT_EQ(yoyo, 0);
  EXPECT_EQ(restartSteps, 2);
  EXPECT_FALSE(yo);
  Run(8.5f);  // 10.5 s in: the eleventh loop runs forwards again
  EXPECT_FLOAT_EQ(endless, 4);
  EXPECT_EQ(endlessSteps, 10);
  // Ten loops are done after 10.5 s. A loop count of -1 keeps the tween alive however many have
  // passed.
  EXPECT_EQ(forever.CompletedLoops(), 10);
  EXPECT_TRUE(forever);
}

TEST_F(TweenTest, GameTimeFreezesAtTimeScaleZeroRealTimeDoesNot) {
  float game = 0, real = 0, fixed = 0;
  TweenFloat([&] { return game; }, [&](float v) { game = v; }, 1, 1).SetEase(Ease::Linear);
  TweenFloat([&] { return real; }, [&](float v) { real = v; }, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  TweenFloat([&] { return fixed; }, [&](float v) { fixed = v; }, 1, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(UpdateType::Fixed);
  // Scale 0 stops the game-time and physics tweens; the one with SetUpdate(true) goes on and
  // reaches 0.5.
  world.time().SetTimeScale(0);
  Run(0.5f);
  EXPECT_FLOAT_EQ(game, 0);
  EXPECT_FLOAT_EQ(fixed, 0);
  EXPECT_FLOAT_EQ(real, 0.5f);
  world.time().SetTimeScale(0.5f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(game, 0.25f);
  // The half second at scale 0.5 is 0.25 s of game time, which whole steps reach only to within
  // one step, hence the tolerance just above 0.02.
  EXPECT_NEAR(fixed, 0.25f, 0.021f);  // whole physics steps of 0.02 s
  EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweenTest, KillCompleteAndRewindRunTheirCallbacksOnce) {
  // Counts callbacks per tween, so a second completion or kill shows up as a 2.
  struct Probe {
    float value = 0;
    int completed = 0, killed = 0;
  };
  auto make = [&](Probe& p) {
    return TweenFloat([&p] { return p.value; }, [&p](float v) { p.value = v; }, 10, 1)
        .SetEase(Ease::Linear)
        .OnComplete([&p] { ++p.completed; })
        .OnKill([&p] { ++p.killed; });
  };
  Probe plain, toEnd, completeOnly, reusable;
  Tween a = make(plain), b = make(toEnd), c = make(completeOnly);
  Tween d = make(reusable).SetAutoKill(false);
  Run(0.5f);
  // Halfway through, three ways to stop are compared: Kill leaves the value at 5, Kill(true) jumps
  // to 10 and completes, and Complete does the same and then dies by auto-kill.
  a.Kill();
  b.Kill(true);
  c.Complete();
  // The tween is already dead here, so the repeat must not raise the completion count.
  c.Complete();
  EXPECT_FLOAT_EQ(plain.value, 5);
  EXPECT_EQ(plain.completed, 0);
  EXPECT_EQ(plain.killed, 1);
  EXPECT_FLOAT_EQ(toEnd.value, 10);
  EXPECT_EQ(toEnd.completed, 1);
  EXPECT_EQ(toEnd.killed, 1);
  EXPECT_FLOAT_EQ(completeOnly.value, 10);
  EXPECT_EQ(completeOnly.completed, 1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
  a.Kill();  // a dead handle is harmless
  Run(1);
  EXPECT_EQ(plain.killed, 1);
  EXPECT_EQ(completeOnly.killed, 1);

  // Without auto-kill a completed tween stays, and can be rewound and played again.
  EXPECT_TRUE(d);
  EXPECT_TRUE(d.isComplete());
  EXPECT_EQ(reusable.completed, 1);
  d.Rewind();
  EXPECT_FLOAT_EQ(reusable.value, 0);
  // Rewind also stops the tween, so the next half second leaves the value at 0 until Restart.
  EXPECT_FALSE(d.isPlaying());
  Run(0.5f);
  EXPECT_FLOAT_EQ(reusable.value, 0);
  d.Restart();
  Run(1);
  EXPECT_FLOAT_EQ(reusable.value, 10);
  // One completion for each play-through; no kill, because the tween was kept throughout.
  EXPECT_EQ(reusable.completed, 2);
  EXPECT_EQ(reusable.killed, 0);
}

TEST_F(TweenTest, RewindInsideItsOwnCompletionRestoresTheStartAndKeepsTheTween) {
  float opacity = 1;
  // Declared before it is assigned so that the completion lambda can refer to the handle.
  Tween fade;
  fade = TweenFloat([&] { return opacity; }, [&](float v) { opacity = v; }, 0, 1)
             .SetEase(Ease::InQuad)
             .OnComplete([&] { fade.Rewind(); });
  Run(1);
  EXPECT_FLOAT_EQ(opacity, 1);
  // Completion would normally kill the tween. The rewind from inside the callback takes it out of
  // the completed state, so it lives on until killed by hand.
  EXPECT_TRUE(fade);
  fade.Kill();
  EXPECT_FALSE(fade);
}

TEST_F(TweenTest, GotoAndOnStartAfterTheDelay) {
  int starts = 0, completed = 0;
  Tween tw = TweenLocalPosition(t(), {8, 0, 0}, 1)
                 .SetEase(Ease::Linear)
                 .SetDelay(0.5f)
                 .OnStart([&] { ++starts; })
                 .OnComplete([&] { ++completed; });
  Run(0.375f);
  EXPECT_EQ(starts, 0);
  // Time is now 0.625 s, past the 0.5 s delay, so OnStart has run.
  Run(0.25f);
  EXPECT_EQ(starts, 1);
  // The position given to Goto does not include the delay: 0.5 is the middle of the movement, x =
  // 4. Without the second argument the tween is left paused.
  tw.Goto(0.5f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 4);
  EXPECT_FALSE(tw.isPlaying());
  Run(0.5f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 4);
  // Passing true plays on from 0.75, leaving 0.25 s to the end. OnStart does not run a second
  // time.
  tw.Goto(0.75f, true);
  Run(0.25f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 8);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tw);
}

TEST_F(TweenTest, PauseAndPlay) {
  Tween tw = TweenLocalPosition(t(), {4, 0, 0}, 1).SetEase(Ease::Linear);
  Run(0.25f);
  tw.Pause();
  // A full second passes while paused; x stays at 1 and the remaining 0.75 s is still to play
  // afterwards.
  Run(1);
  EXPECT_FLOAT_EQ(t().localPosition().x, 1);
  EXPECT_TRUE(tw);
  tw.Play();
  Run(0.75f);
  EXPECT_FLOAT_EQ(t().localPosition().x, 4);
  EXPECT_FALSE(tw);
}

// A bare component whose lifetime the fade tween below is tied to.
class Fader : public Component {
 public:
  float alpha = 0;
};

TEST_F(TweenTest, TweensDieSilentlyWithTheirTarget) {
  int callbacks = 0;
  Tween move =
      TweenLocalPosition(t(), {4, 0, 0}, 1).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
  GameObject& ui = world.CreateObject("ui");
  Fader& fader = ui.AddComponent<Fader>();
  int sets = 0;
  Tween fade = TweenFloat([&] { return fader.alpha; },
                          [&](float v) {
                            ++sets;
                            fader.alpha = v;
                          },
                          1, 1, &fader);
  // The last argument above names the component as the target. The lambdas refer to it directly,
  // so the tween has to stop once it is destroyed.
  Run(0.25f);
  const int setsBefore = sets;
  world.Destroy(obj);
  world.Destroy(ui);
  Run(0.125f);  // destruction happens at the end of the frame
  Run(1);
  EXPECT_FALSE(move);
  EXPECT_FALSE(fade);
  // Death through a lost target runs neither OnComplete nor OnKill.
  EXPECT_EQ(callbacks, 0);
  // One more set is allowed: the tween still moves in the frame whose end destroys the object.
  EXPECT_EQ(sets, setsBefore + 1);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, KillTweensOfATarget) {
  GameObject& other = world.CreateObject("other");
  Tween a = TweenLocalPosition(t(), {1, 0, 0}, 1);
  Tween b = TweenScale(t(), 2.0f, 1);
  Tween c = TweenLocalPosition(other.transform(), {1, 0, 0}, 1);
  float v = 0;
  // Animates a plain float but names the object as target, so it is found along with the object's
  // own tweens.
  Tween d = TweenFloat([&] { return v; }, [&](float x) { v = x; }, 1, 1, &other);
  EXPECT_EQ(CountTweensOf(t()), 2);
  EXPECT_EQ(KillTweensOf(t()), 2);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
  // Both c, made on the transform, and d, made on the object, count as tweens of the object.
  // Passing true moves them to their end values first.
  EXPECT_EQ(KillTweensOf(other, true), 2);
  EXPECT_FLOAT_EQ(other.transform().localPosition().x, 1);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FALSE(d);
  EXPECT_EQ(CountTweensOf(other), 0);
}

TEST_F(TweenTest, FromStartsAtTheGivenValueAtOnce) {
  t().SetLocalScale(Vec3(1));
  // From() without a value swaps the ends: it jumps to 0 at once and runs back to the scale it
  // had, 1.
  TweenScale(t(), 0.0f, 1).SetEase(Ease::Linear).From();
  EXPECT_FLOAT_EQ(t().localScale().x, 0);
  GameObject& other = world.CreateObject("other");
  // From with a value sets just the start, so the tween runs from -10 to 10 and passes 0 at half
  // time.
  TweenLocalPosition(other.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).From(Vec3(-10, 0, 0));
  EXPECT_FLOAT_EQ(other.transform().localPosition().x, -10);
  Run(0.5f);
  EXPECT_FLOAT_EQ(t().localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(other.transform().localPosition().x, 0);
  Run(0.5f);
  EXPECT_FLOAT_EQ(t().localScale().y, 1);
  EXPECT_FLOAT_EQ(other.transform().localPosition().x, 10);
}

TEST_F(TweenTest, RotationsTakeTheShortWayAndAnExactHalfTurnGoesUp) {
  // A needle swinging from -90 to +90 about z passes through 0, not through 180.
  t().SetLocalEulerAngles({0, 0, -90});
  Tween needle =
      TweenLocalRotation(t(), Vec3(0, 0, 90), 2).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Run(0.5f);
  // A quarter of the half turn is done: -90 + 45 = -45, which reads as 315.
  EXPECT_NEAR(t().localEulerAngles().z, 315, 0.01f);
  Run(0.5f);
  // Compared as an angle difference, because a value a hair below zero reads as almost 360.
  EXPECT_NEAR(DeltaAngle(t().localEulerAngles().z, 0), 0, 0.01f);
  Run(1);
  EXPECT_NEAR(t().localEulerAngles().z, 90, 0.01f);
  Run(1);
  // At 3 s the second, backward loop is halfway, so the needle is at 0 again.
  EXPECT_NEAR(DeltaAngle(t().localEulerAngles().z, 0), 0, 0.01f);
  needle.Kill();

  // 350 -> 10 degrees of yaw is 20 degrees the short way.
  GameObject& other = world.CreateObject("other");
  other.transform().SetEulerAngles({0, 350, 0});
  TweenRotation(other.transform(), Vec3(0, 10, 0), 1).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(DeltaAngle(other.transform().eulerAngles().y, 0), 0, 0.01f);

  // An added half turn about world up, advanced with the physics step.
  GameObject& patrol = world.CreateObject("patrol");
  patrol.transform().SetEulerAngles({0, 30, 0});
  // The 180 is added to the yaw of 30 rather than aimed at, so the object passes 120 and ends at
  // 210.
  TweenRotation(patrol.transform(), Vec3(0, 180, 0), 1, RotateMode::WorldAxisAdd)
      .SetEase(Ease::Linear)
      .SetUpdate(UpdateType::Fixed);
  const float step = world.time().fixedDeltaTime();
  // Frames as long as the physics step give one step per frame, so 25 of them cover half of the
  // one-second turn.
  world.StepFrames(25, step);
  EXPECT_NEAR(patrol.transform().eulerAngles().y, 120, 0.05f);
  world.StepFrames(25, step);
  EXPECT_NEAR(patrol.transform().eulerAngles().y, 210, 0.05f);

  // Quaternion tweens follow the shortest arc.
  GameObject& q = world.CreateObject("q");
  TweenRotation(q.transform(), Euler(0, 90, 0), 1).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(q.transform().eulerAngles().y, 45, 0.01f);
}

TEST_F(TweenTest, RelativeAndAxisValues) {
  t().SetPosition({1, 2, 3});
  TweenPositionY(t(), 15, 1).SetEase(Ease::Linear);
  GameObject& other = world.CreateObject("other");
  other.transform().SetLocalPosition({1, 1, 1});
  TweenLocalPosition(other.transform(), {0, 0, 4}, 1).SetEase(Ease::Linear).SetRelative();
  Vec3 v{1, 1, 1};
  TweenVec3([&] { return v; }, [&](Vec3 x) { v = x; }, {3, 5, 7}, 1).SetEase(Ease::Linear);
  Run(0.5f);
  // Only y moves, from 2 to 15, and is at 8.5 halfway; x and z keep their values.
  EXPECT_EQ(t().position(), Vec3(1, 8.5f, 3));
  // SetRelative adds the given value to the start: z goes from 1 to 5 and stands at 3 halfway.
  EXPECT_EQ(other.transform().localPosition(), Vec3(1, 1, 3));
  EXPECT_EQ(v, Vec3(2, 3, 4));
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstFrame) {
  int completed = 0;
  // Endless loops of zero length could not end, so this pairing must still finish in one frame
  // with a single completion.
  Tween tw = TweenScale(t(), 3.0f, 0).OnComplete([&] { ++completed; }).SetLoops(-1);
  world.Step(kDt);
  EXPECT_FLOAT_EQ(t().localScale().x, 3);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tw);
}

TEST_F(TweenTest, HandlesOutliveTheirWorldSafely) {
  // Declared outside the block so that the handle is still there after the world and its tween are
  // gone.
  Tween kept;
  {
    World other;
    GameObject& o = other.CreateObject("o");
    kept = TweenLocalPosition(o.transform(), {1, 0, 0}, 1);
    EXPECT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
  // Calls through a handle whose world no longer exists must simply do nothing.
  kept.Kill();
  kept.Rewind();
  EXPECT_FALSE(kept.isPlaying());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  float a = 0, b = 0;
  // Outside the callback that assigns it, so the new tween can be checked after the callback
  // returns.
  Tween second;
  Tween first =
      TweenFloat([&] { return a; }, [&](float v) { a = v; }, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        second = TweenFloat([&] { return b; }, [&](float v) { b = v; }, 1, 0.5f).SetEase(Ease::Linear);
      });
  Tween killer;
  // Kills itself from its own update callback, while the system is still in the middle of
  // advancing it.
  killer = TweenFloat([] { return 0.0f; }, [](float) {}, 1, 1).OnUpdate([&] { killer.Kill(); });
  Run(0.5f);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_FALSE(killer);
  EXPECT_FLOAT_EQ(b, 0);  // made during the pass: it first moves on the next frame
  Run(0.25f);
  // Half of the second tween's 0.5 s has passed since the frame that created it.
  EXPECT_FLOAT_EQ(b, 0.5f);
}

}  // namespace
}  // namespace engine

/*
 * Exercises the animator's state machine: parameters set between frames, transitions taken during
 * a step, fades, direct Play and CrossFade calls, and wrongly named or typed input. The clips hold
 * the chest at one fixed pitch per state, so the measured pitch tells which state is playing or,
 * during a fade, how far two are mixed. A parameter change moves the machine at the next step,
 * whereas Play and CrossFade act at once. Mistakes are logged and leave the current state as it
 * was.
 */
#include <gtest/gtest.h>

#include "anim_test_rig.h"
#include "platform/engine/log/log.h"

namespace anim_test {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so clip times land on the keys

// Idle, Walk and Electrocuted loop; Attack plays once in 0.5 s. Each holds the chest at its own pitch.
std::shared_ptr<AnimatorController> EnemyLikeController(float fade = 0) {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Walk").AddTrigger("Attack").AddTrigger("Current");
  // Idle is added first and is the state a new rig starts in. The fade argument applies to walking
  // and the shock; the attack cuts in and out without a blend. Nothing leads out of Electrocuted,
  // so a character stays there.
  c->AddState("Idle", HoldClip("Idle", HumanBone::Chest, {0, 0, 0}));
  c->AddState("Walk", HoldClip("Walk", HumanBone::Chest, {40, 0, 0}));
  c->AddState("Attack", HoldClip("Attack", HumanBone::Chest, {60, 0, 0}, 0.5f, false));
  c->AddState("Electrocuted", HoldClip("Electrocuted", HumanBone::Chest, {90, 0, 0}));
  c->AddTransition("Idle", "Walk").When("Walk", true).Duration(fade);
  c->AddTransition("Walk", "Idle").When("Walk", false).Duration(fade);
  c->AddTransition("Walk", "Attack").WhenTrigger("Attack").Duration(0);
  // Exit time counts clip lengths, so 1.0 means the end of the 0.5 s attack.
  c->AddTransition("Attack", "Idle").ExitTime(1.0f).Duration(0);
  c->AddAnyStateTransition("Electrocuted").WhenTrigger("Current").Duration(fade);
  return c;
}

std::string StateName(const Animator& a) {
  return std::string(a.GetCurrentStateInfo().name);
}

TEST(AnimatorStateMachine, BoolDrivesTransitionsBothWays) {
  World world;
  Rig rig = BuildRig(world, EnemyLikeController());
  Animator& a = *rig.animator;
  world.Step(kDt);
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 0, 0.01f);

  a.SetBool("Walk", true);
  // With a fade of 0 the state switches and its pose is written within this one step.
  world.Step(kDt);
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Walk"));
  EXPECT_TRUE(a.GetBool("Walk"));
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 40, 0.01f);

  a.SetBool("Walk", false);
  world.Step(kDt);
  EXPECT_EQ(StateName(a), "Idle");
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 0, 0.01f);
}

TEST(AnimatorStateMachine, TriggerIsConsumedOnceAndExitTimeEndsTheOneShot) {
  World world;
  Rig rig = BuildRig(world, EnemyLikeController());
  Animator& a = *rig.animator;
  a.SetBool("Walk", true);
  world.Step(kDt);
  a.SetTrigger("Attack");
  world.Step(kDt);
  ASSERT_EQ(StateName(a), "Attack");
  EXPECT_FALSE(a.IsTriggerSet("Attack"));

  // 0.5 s clip at 0.125 s a frame: three more frames inside it, the fourth reaches its end.
  std::vector<std::string> states;
  // Entered at time 0, the attack reaches 0.125, 0.25 and 0.375 s in the first three rounds and
  // 0.5 in the fourth, which exits to Idle. Walk follows one round later although its bool was
  // true all along, since the step to Idle does not chain a second transition.
  for (int i = 0; i < 12; ++i) {
    world.Step(kDt);
    states.push_back(StateName(a));
  }
  EXPECT_EQ(states[0], "Attack");
  EXPECT_EQ(states[2], "Attack");
  EXPECT_EQ(states[3], "Idle");
  EXPECT_EQ(states[4], "Walk");  // "Walk" is still set
  EXPECT_EQ(std::count(states.begin(), states.end(), "Attack"), 3) << "the trigger fired one attack only";
  EXPECT_EQ(states.back(), "Walk");
}

TEST(AnimatorStateMachine, TriggerStaysSetUntilATransitionUsesIt) {
  World world;
  Rig rig = BuildRig(world, EnemyLikeController());
  Animator& a = *rig.animator;
  a.SetTrigger("Attack");  // Idle has no transition on it
  world.StepFrames(5, kDt);
  EXPECT_EQ(StateName(a), "Idle");
  EXPECT_TRUE(a.IsTriggerSet("Attack"));

  a.SetBool("Walk", true);
  // Only Walk leads to Attack, so it takes one step to get there and a second one to use the
  // trigger that has been waiting since Idle.
  world.Step(kDt);
  EXPECT_EQ(StateName(a), "Walk");
  world.Step(kDt);
  EXPECT_EQ(StateName(a), "Attack");
  EXPECT_FALSE(a.IsTriggerSet("Attack"));

  // A reset trigger fires nothing.
  world.StepFrames(6, kDt);
  // Of the six frames, the fourth ends the attack in Idle and the fifth returns to Walk, so the
  // machine has settled by now.
  ASSERT_EQ(StateName(a), "Walk");
  a.SetTrigger("Attack");
  a.ResetTrigger("Attack");
  world.StepFrames(3, kDt);
  EXPECT_EQ(StateName(a), "Walk");
}

TEST(AnimatorStateMachine, FloatAndIntegerConditions) {
  struct Case {
    const char* what;
    bool useInt;
    ConditionMode mode;
    // A float for both parameter types, cast back for the integer cases; small whole values such
    // as 3 survive that exactly.
    float threshold;
    float value;
    bool taken;
  };
  const Case cases[] = {
      {"float above", false, ConditionMode::Greater, 0.5f, 0.6f, true},
      {"float at threshold is not above", false, ConditionMode::Greater, 0.5f, 0.5f, false},
      {"float below", false, ConditionMode::Less, 0.1f, 0.05f, true},
      {"float not below", false, ConditionMode::Less, 0.1f, 0.2f, false},
      {"int equal", true, ConditionMode::Equals, 3, 3, true},
      {"int not equal", true, ConditionMode::Equals, 3, 2, false},
      {"int differs", true, ConditionMode::NotEqual, 3, 2, true},
      {"int above", true, ConditionMode::Greater, 1, 2, true},
  };
  for (const Case& c : cases) {
    World world;
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddFloat("Speed").AddInteger("Mode");
    ctl->AddState("A", HoldClip("A", HumanBone::Chest, {0, 0, 0}));
    ctl->AddState("B", HoldClip("B", HumanBone::Chest, {10, 0, 0}));
    // The builder is kept so that the switch can add the one condition under test. With a duration
    // of 0, a taken transition already reports B after the single step.
    TransitionBuilder t = ctl->AddTransition("A", "B").Duration(0);
    const char* p = c.useInt ? "Mode" : "Speed";
    switch (c.mode) {
      case ConditionMode::Greater:
        t.WhenGreater(p, c.threshold);
        break;
      case ConditionMode::Less:
        t.WhenLess(p, c.threshold);
        break;
      case ConditionMode::Equals:
        t.WhenEquals(p, static_cast<int>(c.threshold));
        break;
      default:
        t.WhenNotEqual(p, static_cast<int>(c.threshold));
        break;
    }
    Rig rig = BuildRig(world, ctl);
    if (c.useInt)
      rig.animator->SetInteger("Mode", static_cast<int>(c.value));
    else
      rig.animator->SetFloat("Speed", c.value);
    world.Step(kDt);
    EXPECT_EQ(rig.animator->GetCurrentStateInfo().IsName("B"), c.taken) << c.what;
  }
}

TEST(AnimatorStateMachine, AnyStateTransitionDoesNotRestartItsOwnState) {
  World world;
  Rig rig = BuildRig(world, EnemyLikeController());
  Animator& a = *rig.animator;
  a.SetBool("Walk", true);
  world.Step(kDt);
  a.SetTrigger("Current");
  world.Step(kDt);
  ASSERT_EQ(StateName(a), "Electrocuted");
  world.StepFrames(2, kDt);
  // A restart would drop the time back to 0, so growth past this value shows that the second
  // trigger left the clip running.
  const float before = a.GetCurrentStateInfo().normalizedTime;
  a.SetTrigger("Current");
  world.Step(kDt);
  EXPECT_EQ(StateName(a), "Electrocuted");
  EXPECT_GT(a.GetCurrentStateInfo().normalizedTime, before) << "not restarted";
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 90, 0.01f);
}

TEST(AnimatorStateMachine, CrossFadeBlendsAndAnInterruptionFadesFromTheCurrentPose) {
  World world;
  Rig rig = BuildRig(world, EnemyLikeController(0.5f));
  Animator& a = *rig.animator;
  a.SetBool("Walk", true);
  world.Step(kDt);  // the fade starts at weight 0
  EXPECT_TRUE(a.isInTransition());
  EXPECT_TRUE(a.GetNextStateInfo().IsName("Walk"));
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 0, 0.01f);
  // Two frames after the one that opened the fade, progress is 2 * 0.125 / 0.5 = 0.5, and halfway
  // from 0 to 40 is 20 degrees.
  world.StepFrames(2, kDt);  // halfway
  EXPECT_NEAR(a.transitionProgress(), 0.5f, 1e-5f);
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 20, 0.05f);
  world.StepFrames(2, kDt);
  EXPECT_FALSE(a.isInTransition());
  EXPECT_EQ(StateName(a), "Walk");
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 40, 0.01f);

  // Back towards Idle; halfway there the electric shock interrupts and fades from 20 degrees to 90.
  a.SetBool("Walk", false);
  world.StepFrames(3, kDt);
  ASSERT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 20, 0.05f);
  // The chest is at 20, between Walk and Idle. The new fade opens from that pose at weight 0, so
  // the next step must not make it jump.
  a.SetTrigger("Current");
  world.Step(kDt);
  EXPECT_TRUE(a.GetNextStateInfo().IsName("Electrocuted"));
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 20, 0.05f);
  world.StepFrames(2, kDt);
  // Halfway from the held 20 to 90 is 55. Had the source gone on fading towards Idle, it would be
  // at 0 by now and the blend at 45.
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 55, 0.05f);
  world.StepFrames(2, kDt);
  EXPECT_EQ(StateName(a), "Electrocuted");
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 90, 0.01f);
}

TEST(AnimatorStateMachine, PlayCrossFadeAndStateInfo) {
  World world;
  Rig rig = BuildRig(world, EnemyLikeController());
  Animator& a = *rig.animator;
  // The second argument is a normalized start time, here half of the 0.5 s clip. The step further
  // down adds 0.125 / 0.5 = 0.25 to it.
  a.Play("Attack", 0.5f);
  AnimatorStateInfo info = a.GetCurrentStateInfo();
  EXPECT_TRUE(info.IsName("Attack"));
  EXPECT_FALSE(info.IsName("Idle"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(info.length, 0.5f);
  EXPECT_FALSE(info.loop);
  EXPECT_EQ(info.nameHash, Animator::StringToHash("Attack"));
  world.Step(kDt);
  EXPECT_FLOAT_EQ(a.GetCurrentStateInfo().normalizedTime, 0.75f);

  a.SetBool("Walk", true);  // or Walk would fall straight back to Idle
  // This fade opens between frames, so two steps use up its 0.25 s, without the extra opening
  // frame of a fade begun by a parameter.
  a.CrossFade("Walk", 0.25f);
  EXPECT_TRUE(a.isInTransition());
  world.StepFrames(2, kDt);
  EXPECT_EQ(StateName(a), "Walk");

  ScopedLogCapture log;
  a.Play("Nowhere");
  a.Play("Nowhere");
  EXPECT_EQ(StateName(a), "Walk");
  EXPECT_EQ(log.Count("state 'Nowhere' does not exist"), 1);
}

TEST(AnimatorStateMachine, MisnamedOrMistypedParametersWarnOnceAndChangeNothing) {
  World world;
  Rig rig = BuildRig(world, EnemyLikeController());
  Animator& a = *rig.animator;
  ScopedLogCapture log;
  a.SetBool("Wlak", true);
  a.SetBool("Wlak", true);
  // Walk is a bool, so the float write is refused and the value stays false; otherwise the step
  // below could leave Idle.
  a.SetFloat("Walk", 1.0f);
  world.Step(kDt);
  EXPECT_EQ(log.Count("Animator on 'Character': parameter 'Wlak' does not exist"), 1);
  EXPECT_EQ(log.Count("parameter 'Walk' is not a float"), 1);
  EXPECT_FALSE(a.GetBool("Walk"));
  EXPECT_FALSE(a.HasParameter("Wlak"));
  EXPECT_EQ(StateName(a), "Idle");

  // Hashed ids reach the same parameter as names.
  const int walk = Animator::StringToHash("Walk");
  a.SetBool(walk, true);
  EXPECT_TRUE(a.GetBool("Walk"));
}

TEST(AnimatorControllerBuild, MistakesAreLoggedAndBrokenTransitionsNeverFire) {
  ScopedLogCapture log;
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Go").AddBool("Go");
  c->AddState("A", HoldClip("A", HumanBone::Chest, {0, 0, 0}));
  EXPECT_EQ(c->AddState("A", HoldClip("A", HumanBone::Chest, {0, 0, 0})), -1);
  c->AddState("B", HoldClip("B", HumanBone::Chest, {10, 0, 0}));
  // These four have, in turn, a bad target, a bad source, an unknown parameter and a condition
  // that does not suit a bool. If only the bad condition were dropped, the last two would become
  // unconditional moves to B, so the whole transition has to stay inactive.
  c->AddTransition("A", "Missing").When("Go");
  c->AddTransition("Nowhere", "B").When("Go");
  c->AddTransition("A", "B").When("Og");
  c->AddTransition("A", "B").WhenGreater("Go", 0.5f);
  EXPECT_TRUE(log.Contains("parameter 'Go' is declared twice"));
  EXPECT_TRUE(log.Contains("state 'A' is declared twice"));
  EXPECT_TRUE(log.Contains("transition to unknown state 'Missing'"));
  EXPECT_TRUE(log.Contains("transition from unknown state 'Nowhere'"));
  EXPECT_TRUE(log.Contains("condition on unknown parameter 'Og'"));
  EXPECT_TRUE(log.Contains("condition does not suit the type of parameter 'Go'"));

  World world;
  Rig rig = BuildRig(world, c);
  rig.animator->SetBool("Go", true);
  world.StepFrames(3, kDt);
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("A"));
}

}  // namespace
}  // namespace anim_test

/*
 * Runs the animator's inverse kinematics pass through whole frames of a small world and checks
 * where the bones end up. A test builds a rig, gives its Recorder an onIK callback that sets look
 * or limb goals on the Animator, steps the world and reads the bone transforms back. Goals count
 * only when set inside that callback and last a single pass, so it sets them again on each step.
 * Baselines such as bone lengths or shoulder positions are read after an earlier step, before a
 * goal is active. The closing test calls the two-bone solver directly on bare objects.
 */
#include "platform/engine/anim/ik.h"

#include <gtest/gtest.h>

#include <cmath>

#include "anim_test_rig.h"
#include "platform/engine/anim/humanoid_clips.h"
#include "platform/engine/log/log.h"

namespace anim_test {
namespace {

constexpr float kDt = 1.0f / 60;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::shared_ptr<AnimatorController> IdleController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", MakeIdleClip());
  return c;
}

TEST(InverseKinematicsPass, RunsOncePerFrameOnTheAnimatedObjectOnly) {
  World world;
  Rig a = BuildRig(world, IdleController(), "A");
  Rig b = BuildRig(world, IdleController(), "B", {2, 0, 0});
  Recorder& ra = a.root->AddComponent<Recorder>();
  Recorder& rb = b.root->AddComponent<Recorder>();
  // The head is a descendant of A's root and the prop has no animator; zero calls on both show
  // that the callback is neither passed down to the bones nor sent to the whole world.
  Recorder& onBone = a.bone(HumanBone::Head).gameObject().AddComponent<Recorder>();
  Recorder& elsewhere = world.CreateObject("Prop").AddComponent<Recorder>();
  auto noIK = IdleController();
  noIK->SetIKPass(false);
  Rig c = BuildRig(world, noIK, "C", {4, 0, 0});
  Recorder& rc = c.root->AddComponent<Recorder>();

  world.StepFrames(7, kDt);
  EXPECT_EQ(ra.ikCalls, 7);
  EXPECT_EQ(rb.ikCalls, 7);
  EXPECT_EQ(ra.lastLayer, 0);
  EXPECT_EQ(onBone.ikCalls, 0);
  EXPECT_EQ(elsewhere.ikCalls, 0);
  EXPECT_EQ(rc.ikCalls, 0);

  // Posed before the call: the callback sees this frame's pose, and every character is posed by then.
  Vec3 seenOther;
  // B was built after A, so a loop that posed and called back one character at a time could show A
  // last frame's hand of B. A match within 1e-6 after the step rules that out.
  ra.onIK = [&](Animator&) { seenOther = b.bone(HumanBone::HandR).position(); };
  world.Step(kDt);
  EXPECT_LT(Distance(seenOther, b.bone(HumanBone::HandR).position()), 1e-6f);

  a.animator->SetEnabled(false);
  world.StepFrames(3, kDt);
  EXPECT_EQ(ra.ikCalls, 8);
  EXPECT_EQ(rb.ikCalls, 11);
}

struct LookCase {
  const char* what;
  Vec3 direction;  // from the head, in the character's space
  // In these cases the largest turn is 180 * (1 - clampWeight) degrees: 0.5 allows 90, 0.75 allows
  // 45 and 1 allows none.
  float clampWeight;
  float expectedTurn;  // degrees between the head's forward and the character's forward afterwards
};

TEST(InverseKinematicsPass, LookAtTurnsTheHeadTowardsTheTargetWithinItsLimit) {
  // The angle follows from the direction: (-1, 0, 1) is 45 degrees off forward and (0, 0.577, 1)
  // is atan(0.577), about 30. (0.5, 0, -0.866) is 150 degrees off, so a limit of 90 cuts it short.
  const LookCase cases[] = {
      {"ahead left", {-1, 0, 1}, 0.5f, 45},
      {"up", {0, 0.577f, 1}, 0.5f, 30},
      {"behind right: clamped at 90", {0.5f, 0, -0.866f}, 0.5f, 90},
      {"right, clamp 0.75 allows 45", {1, 0, 0}, 0.75f, 45},
      {"fully clamped", {1, 0, 0}, 1.0f, 0},
      {"straight behind turns as far as allowed", {0, 0, -1}, 0.5f, 90},
  };
  for (const LookCase& c : cases) {
    World world;
    Rig rig = BuildRig(world, nullptr, "Looker", {1, 0, 2});
    rig.root->transform().SetRotation(Euler(0, 30, 0));
    Recorder& rec = rig.root->AddComponent<Recorder>();
    const Transform& head = rig.bone(HumanBone::Head);
    // This step runs without a callback, so the head position used for the target comes from an
    // unturned pose.
    world.Step(kDt);
    const Vec3 headPos = head.position();
    const Vec3 dir = Normalize(rig.root->transform().TransformDirection(c.direction));
    const Vec3 target = headPos + dir * 10.0f;
    rec.onIK = [&](Animator& a) {
      a.SetLookAtPosition(target);
      // A body share of 0 keeps the chest out of the turn, so the head's angle alone can be
      // compared with expectedTurn.
      a.SetLookAtWeight(1, 0, 1, 0, c.clampWeight);
    };
    world.Step(kDt);
    const Vec3 look = head.forward();
    ASSERT_TRUE(Finite(look)) << c.what;
    const float turned = Angle(look, rig.root->transform().forward());
    EXPECT_NEAR(turned, c.expectedTurn, 1.0f) << c.what;
    // Only a look that the limit did not cut can hit the target, which shows in the turn matching
    // the target's own angle. Behind right turns 90 against a target at 150 and skips this check;
    // ahead left and up take it.
    if (c.expectedTurn > 0 && std::abs(turned - Angle(dir, rig.root->transform().forward())) < 1.0f) {
      EXPECT_LT(Angle(look, Normalize(target - head.position())), 1.0f) << c.what << ": aims at the target";
    }
    // The angle is unsigned, so a turn to the wrong side would pass the check above. Straight
    // behind has x = 0 and no preferred side, so it is left out.
    if (c.direction.x > 0 && c.expectedTurn > 0) {
      EXPECT_GT(glm::dot(look, rig.root->transform().right()), 0.1f)
          << c.what << ": towards the target's side";
    }
  }
}

TEST(InverseKinematicsPass, LookAtWeightsShareTheTurnAndLastOnePass) {
  World world;
  Rig rig = BuildRig(world, nullptr, "Looker");
  Recorder& rec = rig.root->AddComponent<Recorder>();
  const Vec3 target = Vec3(0, 1.57f, 0) + Normalize(Vec3(1, 0, 1)) * 10.0f;  // 45 degrees right
  float weight = 0.5f, body = 0;
  rec.onIK = [&](Animator& a) {
    a.SetLookAtPosition(target);
    a.SetLookAtWeight(weight, body);
  };
  world.Step(kDt);
  // An even half of 45 degrees would be 22.5; the band from 10 to 40 asks only for a partial turn,
  // not for an exact curve.
  const float half = Angle(rig.bone(HumanBone::Head).forward(), Vec3(0, 0, 1));
  EXPECT_GT(half, 10);
  EXPECT_LT(half, 40);

  weight = 1;
  body = 1;
  world.Step(kDt);
  // Turning the chest moves the head, so the direction is measured again from where the head is
  // now. The head must still aim within a degree although the chest took part of the turn.
  EXPECT_LT(
      Angle(rig.bone(HumanBone::Head).forward(), Normalize(target - rig.bone(HumanBone::Head).position())),
      1.0f);
  EXPECT_GT(Angle(rig.bone(HumanBone::Chest).forward(), Vec3(0, 0, 1)), 5.0f) << "the body took a share";

  // A component that stops setting the look releases the head.
  rec.onIK = nullptr;
  world.Step(kDt);
  EXPECT_LT(Angle(rig.bone(HumanBone::Head).forward(), Vec3(0, 0, 1)), 0.5f);
  EXPECT_LT(Angle(rig.bone(HumanBone::Chest).forward(), Vec3(0, 0, 1)), 0.5f);
}

TEST(InverseKinematicsPass, GoalsSetOutsideTheCallbackAreIgnoredWithAWarning) {
  World world;
  Rig rig = BuildRig(world, nullptr, "Looker");
  ScopedLogCapture log;
  rig.animator->SetLookAtPosition({10, 1.5f, 0});
  rig.animator->SetLookAtWeight(1);
  rig.animator->SetIKPositionWeight(IKGoal::LeftHand, 1);
  world.Step(kDt);
  EXPECT_LT(Angle(rig.bone(HumanBone::Head).forward(), Vec3(0, 0, 1)), 0.5f);
  EXPECT_EQ(log.Count("SetLookAtWeight outside OnInverseKinematics is ignored"), 1);
  EXPECT_EQ(log.Count("SetIKPositionWeight outside OnInverseKinematics is ignored"), 1);
}

// A rig that has already been stepped once, so the bones a test reads are in the animated pose
// rather than as built. Goals are set by giving rec a callback and stepping again.
struct LimbFixture {
  // Declared before rig and rec, which refer to objects living in it, so it is built first and
  // destroyed last.
  World world;
  Rig rig;
  Recorder* rec;
  explicit LimbFixture(Vec3 at = Vec3(0), float yaw = 0) {
    rig = BuildRig(world, IdleController(), "Limbs", at);
    rig.root->transform().SetRotation(Euler(0, yaw, 0));
    rec = &rig.root->AddComponent<Recorder>();
    world.Step(kDt);
  }
  float Length(HumanBone a, HumanBone b) { return Distance(rig.bone(a).position(), rig.bone(b).position()); }
};

TEST(TwoBoneIK, HandsAndFeetReachGoalsWithinReach) {
  struct Case {
    const char* what;
    IKGoal goal;
    HumanBone root;  // the goal is given from this joint, in the character's space
    Vec3 offset;
  };
  // Distances from the root joint run from about 0.09 for the close hand, where the elbow folds
  // sharply, to 0.76 for the foot behind. Each lies within the limb's reach, so the goal can be
  // met.
  const Case cases[] = {
      {"hand forward and down", IKGoal::RightHand, HumanBone::UpperArmR, {0, -0.35f, 0.25f}},
      {"hand out to the side", IKGoal::RightHand, HumanBone::UpperArmR, {0.3f, 0, 0.3f}},
      {"hand raised", IKGoal::LeftHand, HumanBone::UpperArmL, {0, 0.3f, 0.2f}},
      {"hand across the body", IKGoal::LeftHand, HumanBone::UpperArmL, {0.3f, -0.2f, 0.25f}},
      {"hand at nearly full reach", IKGoal::RightHand, HumanBone::UpperArmR, {0, 0, 0.535f}},
      {"hand close in", IKGoal::RightHand, HumanBone::UpperArmR, {0, -0.05f, 0.08f}},
      {"foot forward on a step", IKGoal::LeftFoot, HumanBone::UpperLegL, {0, -0.65f, 0.25f}},
      {"foot back", IKGoal::RightFoot, HumanBone::UpperLegR, {0, -0.7f, -0.3f}},
  };
  for (float yaw : {0.0f, 135.0f}) {
    for (const Case& c : cases) {
      LimbFixture f({3, 0, -2}, yaw);
      const Transform& root = f.rig.root->transform();
      const LimbChain chain = LimbOf(c.goal);
      const float upperLength = f.Length(chain.upper, chain.lower);
      const float lowerLength = f.Length(chain.lower, chain.end);
      // Fixed once in world space, from the pose of the fixture's first step. The idle clip may
      // shift the shoulder by the next frame, and the hand still has to land on this point.
      const Vec3 goal = f.rig.bone(c.root).position() + root.TransformDirection(c.offset);
      f.rec->onIK = [&](Animator& a) {
        a.SetIKPosition(c.goal, goal);
        a.SetIKPositionWeight(c.goal, 1);
      };
      f.world.Step(kDt);
      const Vec3 end = f.rig.bone(chain.end).position();
      ASSERT_TRUE(Finite(end)) << c.what;
      EXPECT_LT(Distance(end, goal), 0.01f) << c.what << " yaw " << yaw;
      // The solver may rotate the joints but not stretch the limb, so both lengths must match
      // those measured before the goal was set.
      EXPECT_NEAR(f.Length(chain.upper, chain.lower), upperLength, 1e-4f) << c.what;
      EXPECT_NEAR(f.Length(chain.lower, chain.end), lowerLength, 1e-4f) << c.what;
    }
  }
}

TEST(TwoBoneIK, KneesBendForwardElbowsBackAndHintsChooseTheSide) {
  LimbFixture f;
  const Vec3 hip = f.rig.bone(HumanBone::UpperLegL).position();
  const Vec3 shoulder = f.rig.bone(HumanBone::UpperArmR).position();
  bool useHint = false;
  f.rec->onIK = [&](Animator& a) {
    a.SetIKPosition(IKGoal::LeftFoot, hip + Vec3(0, -0.6f, 0));  // straight below, knee must bend
    a.SetIKPositionWeight(IKGoal::LeftFoot, 1);
    a.SetIKPosition(IKGoal::RightHand, shoulder + Vec3(0, -0.3f, 0.1f));
    a.SetIKPositionWeight(IKGoal::RightHand, 1);
    if (useHint) {
      // The hand goal stays the same while the hint lies straight out to the right, so only the
      // elbow may swing around the line from shoulder to hand.
      a.SetIKHintPosition(IKHint::RightElbow, shoulder + Vec3(1, 0, 0));
      a.SetIKHintPositionWeight(IKHint::RightElbow, 1);
    }
  };
  f.world.Step(kDt);
  // The fixture faces +Z, so a larger z is in front. A foot straight below the hip does not favour
  // a side, so the knee's direction has to come from the limb's default.
  EXPECT_GT(f.rig.bone(HumanBone::LowerLegL).position().z, hip.z + 0.1f) << "knee in front";
  const Vec3 elbow = f.rig.bone(HumanBone::LowerArmR).position();
  EXPECT_LT(elbow.z, shoulder.z) << "elbow behind";

  useHint = true;
  f.world.Step(kDt);
  EXPECT_GT(f.rig.bone(HumanBone::LowerArmR).position().x, shoulder.x + 0.1f) << "elbow out towards the hint";
  EXPECT_LT(Distance(f.rig.bone(HumanBone::HandR).position(), shoulder + Vec3(0, -0.3f, 0.1f)), 0.01f);
}

TEST(TwoBoneIK, UnreachableOrDegenerateGoalsStretchWithoutNaN) {
  LimbFixture f;
  const Vec3 shoulder = f.rig.bone(HumanBone::UpperArmR).position();
  const float reach =
      f.Length(HumanBone::UpperArmR, HumanBone::LowerArmR) + f.Length(HumanBone::LowerArmR, HumanBone::HandR);
  // In turn: 5 units ahead, about 3.7 away off-axis, at the shoulder itself where there is no
  // direction, a NaN coordinate, and straight down at the exact reach, where the elbow is on the
  // edge of being straight.
  const Vec3 goals[] = {shoulder + Vec3(0, 0, 5), shoulder + Vec3(2, 3, -1), shoulder,
                        Vec3(std::nanf(""), 0, 0), shoulder + Vec3(0, -reach, 0)};
  for (const Vec3& goal : goals) {
    f.rec->onIK = [&](Animator& a) {
      a.SetIKPosition(IKGoal::RightHand, goal);
      a.SetIKPositionWeight(IKGoal::RightHand, 1);
      a.SetIKRotation(IKGoal::RightHand, Euler(0, 0, 90));
      a.SetIKRotationWeight(IKGoal::RightHand, 1);
    };
    f.world.Step(kDt);
    const Vec3 hand = f.rig.bone(HumanBone::HandR).position();
    const Vec3 elbow = f.rig.bone(HumanBone::LowerArmR).position();
    const Vec3 shoulderNow = f.rig.bone(HumanBone::UpperArmR).position();  // breathing moves it a little
    ASSERT_TRUE(Finite(hand) && Finite(elbow));
    ASSERT_TRUE(std::isfinite(f.rig.bone(HumanBone::HandR).rotation().w));
    if (!Finite(goal)) continue;
    // Measured from this frame's shoulder: for the goal at exact reach, a slight shift decides
    // whether the stretched-arm check below applies.
    const float away = Distance(goal, shoulderNow);
    if (away > reach) {
      // Straight out along the line to the goal.
      const Vec3 expected = shoulderNow + Normalize(goal - shoulderNow) * reach;
      EXPECT_LT(Distance(hand, expected), 0.01f);
      EXPECT_LT(Angle(elbow - shoulderNow, hand - elbow), 1.0f);
    }
  }
}

TEST(TwoBoneIK, WeightsBlendAndRotationGoalsTurnTheEndBone) {
  LimbFixture f;
  const Vec3 animated = f.rig.bone(HumanBone::HandL).position();
  const Vec3 goal = f.rig.bone(HumanBone::UpperArmL).position() + Vec3(0, -0.2f, 0.35f);
  Vec3 reportedBefore;
  f.rec->onIK = [&](Animator& a) {
    // Read before the goal is set, this is the hand as animated in this very frame, and so the
    // start of the blend. The hand read one frame earlier is close but not equal, so it gets the
    // looser tolerance of 0.02.
    reportedBefore = a.GetIKPosition(IKGoal::LeftHand);
    a.SetIKPosition(IKGoal::LeftHand, goal);
    a.SetIKPositionWeight(IKGoal::LeftHand, 0.5f);
    a.SetIKRotation(IKGoal::LeftHand, Euler(-90, 0, 0));
    a.SetIKRotationWeight(IKGoal::LeftHand, 1);
  };
  f.world.Step(kDt);
  EXPECT_LT(Distance(reportedBefore, animated), 0.02f) << "the goal starts at the animated hand";
  const Vec3 hand = f.rig.bone(HumanBone::HandL).position();
  EXPECT_LT(Distance(hand, glm::mix(reportedBefore, goal, 0.5f)), 0.01f);
  EXPECT_LT(Angle(f.rig.bone(HumanBone::HandL).rotation(), Euler(-90, 0, 0)), 0.5f);

  // Goals last one pass: without them the hand is back in the animated pose.
  f.rec->onIK = [&](Animator& a) { reportedBefore = a.GetIKPosition(IKGoal::LeftHand); };
  f.world.Step(kDt);
  EXPECT_LT(Distance(f.rig.bone(HumanBone::HandL).position(), reportedBefore), 1e-5f);
  EXPECT_LT(Distance(f.rig.bone(HumanBone::HandL).position(), animated), 0.02f);
}

TEST(TwoBoneIK, AHandFollowsAMovingGoalEveryPass) {
  LimbFixture f;
  GameObject& target = f.world.CreateObject("Grip");
  const Vec3 start = f.rig.bone(HumanBone::UpperArmR).position() + Vec3(0.1f, -0.2f, 0.3f);
  f.rec->onIK = [&](Animator& a) {
    a.SetIKPosition(IKGoal::RightHand, target.transform().position());
    a.SetIKPositionWeight(IKGoal::RightHand, 1);
  };
  for (int i = 0; i < 30; ++i) {
    // Moved before the step, so the pass must use this frame's place. The height offset runs from
    // -0.2 to 0.09, which keeps the goal about 0.32 to 0.37 from the shoulder and within the arm's
    // reach.
    target.transform().SetPosition(start + Vec3(0, 0.01f * i, 0));
    f.world.Step(kDt);
    ASSERT_LT(Distance(f.rig.bone(HumanBone::HandR).position(), target.transform().position()), 0.01f) << i;
  }
}

TEST(TwoBoneIK, SolverLeavesZeroLengthBonesAlone) {
  World world;
  GameObject& a = world.CreateObject("A");
  GameObject& b = world.CreateObject("B", &a.transform());
  GameObject& c = world.CreateObject("C", &b.transform());
  c.transform().SetLocalPosition({0, -0.3f, 0});
  // B sits at its default place on A, so the upper bone has no length and no direction.
  // Normalizing it would give NaN; instead A must stay unrotated and C finite.
  ik::SolveTwoBone(a.transform(), b.transform(), c.transform(), {0, 0, 1}, {0, 0, 0}, {0, 0, 1});
  EXPECT_LT(Angle(a.transform().rotation(), Identity()), 1e-3f);
  EXPECT_TRUE(Finite(c.transform().position()));
}

}  // namespace
}  // namespace anim_test

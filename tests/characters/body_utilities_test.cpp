// The small components designers put on bodies and animated objects: rotation locks and overrides,
// hit detectors, rigid-body switches, animation event relays and limb goals.
#include "characters/body_utilities.h"

#include "characters/animation_event.h"
#include "characters/limbs_handler.h"
#include "characters/objects_ht_detector.h"
#include "characters/props_hit_detector.h"
#include "characters_fixture.h"
#include "platform/engine/anim/humanoid.h"
#include "platform/engine/anim/humanoid_clips.h"
#include "platform/engine/render/camera.h"
#include "web/throwable_projectile.h"

namespace {

using engine::Vec3;

// The quaternions q and -q are the same turn, so the sign of the dot product is dropped. A dot of
// 0.99999 allows about half a degree between the two.
void ExpectSameRotation(engine::Quat a, engine::Quat b) {
  EXPECT_GT(std::abs(glm::dot(a, b)), 0.99999f);
}

TEST_F(CharactersTest, RotationOverrideHoldsItsAnglesEvenOutsideTheReadBackRange) {
  engine::GameObject& o = world.CreateObject("Turret");
  RotationOverride& r = o.AddComponent<RotationOverride>();
  r._rot = {-90, 0, 0};
  Frame();
  // One frame is enough for the override to take hold, and the comparison is by quaternion because
  // the angles read back would be 270, not -90.
  ExpectSameRotation(o.transform().rotation(), engine::Euler(-90, 0, 0));
  // -90 never reads back as itself (270), so the rotation is written every frame.
  for (int i = 0; i < 3; ++i) {
    // The version moves when the transform is written, even if the rotation comes out the same, so
    // it shows a write that the angles could not.
    const auto version = o.transform().version();
    Frame();
    EXPECT_NE(o.transform().version(), version);
  }
  // A rotation set from elsewhere lasts only until the next frame, when the override puts its own
  // angles back.
  o.transform().SetRotation(engine::Euler(10, 20, 30));
  Frame();
  ExpectSameRotation(o.transform().rotation(), engine::Euler(-90, 0, 0));

  // Angles inside the range are left alone once reached.
  r._rot = {270, 45, 0};
  // This frame may still write, since the target has just changed. The version is therefore taken
  // after it, and the next frame must leave it alone.
  Frame();
  const auto version = o.transform().version();
  Frame();
  EXPECT_EQ(o.transform().version(), version);
}

TEST_F(CharactersTest, LockRotationKeepsOnlyTheYaw) {
  engine::GameObject& parent = world.CreateObject("Tilted");
  // The tilted parent tells world space from local: a yaw kept only in local space would still
  // lean by the parent's 40 degrees.
  parent.transform().SetRotation(engine::Euler(0, 0, 40));
  engine::GameObject& o = world.CreateObject("Locked", &parent.transform());
  o.AddComponent<LockRotation>();
  // Set in world space after parenting; of these three angles only the 125 of yaw may survive the
  // frame.
  o.transform().SetRotation(engine::Euler(30, 125, 20));
  Frame();
  ExpectSameRotation(o.transform().rotation(), engine::Euler(0, 125, 0));
  EXPECT_NEAR(o.transform().eulerAngles().y, 125, 1e-3f);
}

TEST_F(CharactersTest, ObjectsHitDetectorFiresOnlyForObjectsTaggedHit) {
  engine::GameObject& wall = world.CreateObject("Wall");
  wall.transform().SetPosition({0, 1, 0});
  wall.AddComponent<engine::BoxCollider>(Vec3(2, 2, 0.2f));
  int hits = 0;
  wall.AddComponent<ObjectsHtDetector>()._onHit.Add([&] { ++hits; });
  // Each ball starts 1 m before the wall's centre at 5 m/s, so it arrives within 0.2 s, well
  // inside the half second given. Without gravity it stays at the wall's height.
  auto throwAt = [&](const char* tag, float x) {
    engine::GameObject& b = world.CreateObject("Ball");
    b.SetTag(tag);
    b.transform().SetPosition({x, 1, -1});
    b.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false}).SetVelocity({0, 0, 5});
    b.AddComponent<engine::SphereCollider>(0.1f);
  };
  throwAt("Untagged", -0.5f);
  Seconds(0.5f);
  EXPECT_EQ(hits, 0);
  // Thrown a metre to the side of the first ball, so the two don't meet. The count is never reset:
  // a total of 1 means the untagged ball added nothing.
  throwAt(kHitTag, 0.5f);
  Seconds(0.5f);
  EXPECT_EQ(hits, 1);
}

TEST_F(CharactersTest, PropsHitDetectorPushesAwayFromTheCameraWhateverTheWebsDirection) {
  engine::GameObject& cam = world.CreateObject("Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  cam.transform().SetPosition({0, 5, -10});
  // The yaw turns the view to +X while the web flies along +Z, so the two possible push directions
  // are at right angles and can't be confused. The pitch of 30 checks that the push is flattened.
  cam.transform().SetRotation(engine::Euler(30, 90, 0));  // looking down along +X

  engine::GameObject& prop = world.CreateObject("Barrel");
  prop.transform().SetPosition({0, 0.5f, 0});
  // Kinematic at first, so the force can move the barrel only if the detector also releases the
  // body.
  engine::Rigidbody& rb =
      prop.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.mass = 1, .isKinematic = true});
  prop.AddComponent<engine::BoxCollider>(Vec3(1));
  PropsHitDetector& detector = prop.AddComponent<PropsHitDetector>();
  detector._hitForce = 1000;
  int hits = 0;
  detector._onHit.Add([&] { ++hits; });

  engine::GameObject& web = world.CreateObject("Web");
  web.transform().SetPosition({0, 0.5f, -2});
  // At 0.01 kg and 8 m/s the web carries so little momentum that the collision alone could give
  // the 1 kg barrel less than 0.2 m/s. The speed checked below has to come from the detector.
  web.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.mass = 0.01f, .useGravity = false})
      .SetVelocity({0, 0, 8});
  web.AddComponent<engine::SphereCollider>(0.1f);
  web.AddComponent<ThrowableProjectile>();
  Seconds(0.4f);
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(rb.isKinematic());
  // 1000 * 0.02 s of impulse on 1 kg, along the camera's flattened forward (+X), not the web's (+Z).
  const Vec3 v = rb.velocity();
  // The full push would be 20 m/s; the low bound leaves room for contact and damping, and the next
  // check only asks that the motion be mainly along X.
  EXPECT_GT(v.x, 5.0f);
  EXPECT_LT(std::abs(v.z), 0.5f * v.x);
}

TEST_F(CharactersTest, BodySwitchesReachEveryRigidBodyBelow) {
  engine::GameObject& root = world.CreateObject("Body");
  // Kept inactive while it is put together, so the switches don't run before both bodies exist.
  // Activation runs them, which is why no frame passes before the checks.
  root.SetActive(false);
  engine::GameObject& child = world.CreateObject("Part", &root.transform());
  auto& a = root.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.isKinematic = true});
  auto& b = child.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.isKinematic = true});
  root.AddComponent<DisableKinematic>();
  root.AddComponent<DisableCenterOfMass>();
  root.SetActive(true);
  EXPECT_FALSE(a.isKinematic());
  EXPECT_FALSE(b.isKinematic());
  EXPECT_FALSE(a.automaticCenterOfMass());
  EXPECT_FALSE(b.automaticCenterOfMass());
}

TEST_F(CharactersTest, AnimationEventRelaysClipEventsByIndex) {
  auto controller = std::make_shared<engine::AnimatorController>();
  engine::AnimationClip clip("Door", 0.5f, false);
  // Three cases in one clip: a valid index, an index past the end and an event of another name.
  // Only the first may reach a handler.
  clip.AddEvent(0.1f, kFireEventName, 0, 1)
      .AddEvent(0.2f, kFireEventName, 0, 7)
      .AddEvent(0.3f, "Other", 0, 0);
  controller->AddState("Open", std::move(clip));
  engine::GameObject& o = world.CreateObject("Door");
  o.AddComponent<engine::Animator>(controller);
  AnimationEvent& relay = o.AddComponent<AnimationEvent>();
  // Two slots make 0 and 1 the valid indices.
  relay._events.resize(2);
  int first = 0, second = 0;
  relay._events[0].Add([&] { ++first; });
  relay._events[1].Add([&] { ++second; });
  Seconds(0.6f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);  // index 7 is past the end and ignored
  // Called directly, the relay keeps the same bounds: 0 fires its slot, and -1 is ignored rather
  // than used as an index.
  relay.FireEvent(0);
  relay.FireEvent(-1);
  EXPECT_EQ(first, 1);
}

TEST_F(CharactersTest, LimbsHandlerPinsTheLimbsThatHaveGoals) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", engine::MakeIdleClip());
  engine::GameObject& o = world.CreateObject("Climber");
  engine::HumanoidSkeleton skeleton = engine::BuildHumanoidSkeleton(world, o.transform());
  o.AddComponent<engine::Animator>(controller);
  LimbsHandler& limbs = o.AddComponent<LimbsHandler>();
  engine::GameObject& goal = world.CreateObject("Ledge");
  goal.transform().SetPosition({-0.3f, 1.6f, 0.3f});
  limbs._leftHand.GoalTarget = &goal;
  // The pose settles first, so that the right hand's position is compared between two animated
  // frames and not with the skeleton as built.
  Frames(2);
  const Vec3 rightBefore = skeleton[engine::HumanBone::HandR]->position();
  Frame();
  EXPECT_LT(engine::Distance(skeleton[engine::HumanBone::HandL]->position(), goal.transform().position()),
            0.01f);
  // The right hand has no goal: it keeps to the animation (idle sways it a little, no more).
  EXPECT_LT(engine::Distance(skeleton[engine::HumanBone::HandR]->position(), rightBefore), 0.05f);
  // The goal is at 1.6 m, so a right hand still below 1 m was not pulled up along with the left.
  EXPECT_LT(skeleton[engine::HumanBone::HandR]->position().y, 1.0f);

  // Without weight the goal lets go.
  limbs._leftHand.PositionWeight = 0;
  // The goal object is still assigned; the zero weight alone must send the hand back to the
  // animation within one frame.
  Frame();
  EXPECT_GT(engine::Distance(skeleton[engine::HumanBone::HandL]->position(), goal.transform().position()),
            0.3f);
}

}  // namespace

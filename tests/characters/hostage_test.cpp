// Hostages: a touch by anything tagged "Hit" fails the level once and pins the hostage where it stands;
// cheering after its checkpoint; the run to the helicopter.
#include "characters/hostage.h"

#include "characters_fixture.h"
#include "game/level_builder.h"

namespace {

using engine::Vec3;

// Puts a hostage, its waiting marker and a helicopter into the shared level, then checks how it
// reacts to thrown boxes, to its checkpoint being won and to the final run. MakeHostage has to
// come first in a test, since it fills the pointers the checks use and registers the hostage with
// the level's checkpoint. Boxes from Throw differ only in tag and starting place, so the tag alone
// decides whether a touch loses the level.
class HostageTest : public CharactersTest {
 protected:
  Hostage* hostage = nullptr;
  engine::GameObject* wait = nullptr;
  engine::GameObject* heli = nullptr;

  void MakeHostage() {
    engine::GameObject& parent = world.CreateObject("Hostage", &level->transform());
    parent.transform().SetPosition({3, 0, 0});
    wait = &world.CreateObject("Hostage Pos", &level->transform());
    wait->transform().SetPosition({6, 0, 0});
    heli = &world.CreateObject("Helicopter", &level->transform());
    heli->transform().SetPosition({3, 0, 12});
    level->helicopter = heli;
    hostage = BuildHostage(parent, HostageData{}, *wait, *heli, level).get();
    ASSERT_NE(hostage, nullptr);
    level->totalCheckpoints[0].Hostage = hostage;
  }

  engine::GameObject& Throw(std::string tag, Vec3 from) {
    engine::GameObject& box = world.CreateObject("Thrown");
    box.SetTag(std::move(tag));
    box.transform().SetPosition(from);
    box.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.mass = 1});
    box.AddComponent<engine::BoxCollider>(Vec3(0.3f));
    return box;
  }
};

TEST_F(HostageTest, AHitFailsTheLevelOnceAndPinsTheHostage) {
  MakeHostage();
  Frames(20);  // settled on the ground
  engine::ScopedLogCapture log;
  const Vec3 before = hostage->transform().position();
  // The control case: a box dropped from the same height without the tag must neither lose the
  // level nor pin the body.
  engine::GameObject& harmless = Throw("Untagged", {3, 3, 0});
  Seconds(1);
  EXPECT_FALSE(gm->isGameover);
  EXPECT_FALSE(hostage->rb->isKinematic());
  world.Destroy(harmless);

  // Two tagged objects: two contacts, one lost level.
  Throw("Hit", {3, 3, 0});
  Seconds(0.8f);
  // Flies level from x = 1.5 at speed 6 with gravity off, so it covers the 1.5 to the hostage's
  // centre in about 0.25 s, well inside the 0.7 s below.
  engine::GameObject& second = Throw("Hit", {1.5f, 1, 0});
  engine::Rigidbody* rb = second.GetComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({6, 0, 0});
  Seconds(0.7f);
  // The line is logged for each tagged contact, so two are expected here, while the level itself
  // is lost only once.
  EXPECT_EQ(log.Count("Levelfail , hostage Hit"), 2);
  EXPECT_TRUE(gm->isGameover);
  EXPECT_TRUE(gm->hostageHitWeb);
  EXPECT_TRUE(hostage->rb->isKinematic());
  EXPECT_TRUE(hostage->anim->GetCurrentStateInfo().IsName(character_states::kCower) ||
              hostage->anim->GetNextStateInfo().IsName(character_states::kCower));
  Seconds(1.5f);
  EXPECT_EQ(log.Count("Level failed"), 1);
  EXPECT_LT(engine::Distance(hostage->transform().position(), before), 0.02f);

  // A hostage cheering after a hit plays its hit animation instead.
  hostage->HappyMoodOn();
  // The trigger may still be pending or already used up by the animator, so either sign is
  // accepted.
  EXPECT_TRUE(hostage->anim->IsTriggerSet("Hit") ||
              hostage->anim->GetCurrentStateInfo().IsName(character_states::kCower));
  EXPECT_TRUE(hostage->happy->activeSelf());
  EXPECT_FALSE(hostage->sad->activeSelf());
}

TEST_F(HostageTest, CheersAfterItsCheckpointAndRunsToTheHelicopterAtTheEnd) {
  MakeHostage();
  Frames(5);
  ASSERT_TRUE(hostage->sad->activeSelf());
  ASSERT_FALSE(hostage->happy->activeSelf());
  hostage->HappyMoodOn();
  // These 0.3 s let the blend finish, because the next check accepts only the current state and
  // not the one being blended in.
  Frames(15);
  EXPECT_TRUE(hostage->anim->GetCurrentStateInfo().IsName(character_states::kCheer));
  EXPECT_TRUE(hostage->happy->activeSelf());

  hostage->gameObject().SetActive(false);  // put aside at its marker
  // The level runs the routine, since it must go on while the hostage's object is inactive and
  // after that object is gone.
  level->StartRoutine(hostage->MoveToHeli());
  Seconds(1.9f);
  EXPECT_FALSE(hostage->gameObject().activeSelf());
  Seconds(0.2f);
  // The reference turns false once the hostage is destroyed; the plain pointer cannot tell, so it
  // must not be used after the run.
  engine::Ref<Hostage> ref(hostage);
  EXPECT_TRUE(hostage->gameObject().activeSelf());
  EXPECT_TRUE(hostage->anim->GetCurrentStateInfo().IsName(character_states::kRun) ||
              hostage->anim->GetNextStateInfo().IsName(character_states::kRun));
  Seconds(3.1f);
  EXPECT_FALSE(ref);  // arrived and gone
  // With the hostage gone, the same routine lifts the helicopter to a local height of 15.
  Seconds(3.1f);
  EXPECT_NEAR(heli->transform().localPosition().y, 15, 0.01f);
}

}  // namespace

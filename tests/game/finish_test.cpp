// Finish pieces and the small hazards: the tower's steps, the finish line and the fight arming once,
// the chest, the disappearing target and the obstacle that knocks enemy parts.
#include <gtest/gtest.h>

#include "game/basic_enemy_done.h"
#include "game/chest_manager.h"
#include "game/enemy_destroyer.h"
#include "game/finish_line.h"
#include "game_flow_fixture.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/store/prefs.h"
#include "web/grabbable_ragdoll_part.h"

using engine::Prefs;

namespace {

// Something that enters a trigger: an object with a tag and a collider.
engine::Collider& Visitor(engine::World& world, const char* tag) {
  engine::GameObject& o = world.CreateObject(std::string(tag) + " visitor");
  o.SetTag(tag);
  // The trigger callbacks take a collider, so the tests can pass this one straight to
  // OnTriggerEnter with no physics running; the tag is read from the object that owns it.
  return o.AddComponent<engine::SphereCollider>(0.3f);
}

}  // namespace

// Entries are played by hand, one call per step, with three colliders counting down 3, 2, 1. The
// tag the tower waits for changes on the way, so the same two visitors are accepted or refused
// depending on the step.
TEST_F(GameFlowTest, TowerWithThreeCollidersStepsDownToTheChest) {
  MakeScene(false);
  // The opening chest asks for an interstitial only while the ads manager is live; without this
  // the list would stay empty and step 1 would leave no trace in it.
  adsLive = true;
  Frame();
  engine::GameObject& o = world.CreateObject("Tower");
  std::vector<engine::BoxCollider*> volumes;
  // The volumes sit on the tower's own object and are not handed over: the tower collects them in
  // the frame below, and uses them up in this order.
  for (int i = 0; i < 3; ++i)
    volumes.push_back(&o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.isTrigger = true}));
  auto& tower = o.AddComponent<FinishTower>();
  tower._gameManager = gm;
  engine::GameObject& chest = world.CreateObject("Chest");
  // Hidden from the start, so that step 2 showing it can be told apart from it having been visible
  // all along.
  chest.SetActive(false);
  tower.finalChest = &chest.AddComponent<ChestManager>();
  Frame();  // gathers its colliders before its first frame
  ASSERT_EQ(tower.colliders.size(), 3u);

  engine::Collider& hero = Visitor(world, "Player");
  engine::Collider& other = Visitor(world, "Chest");
  tower.OnTriggerEnter(other);  // not the tag it waits for
  EXPECT_EQ(tower.colliders.size(), 3u);

  tower.OnTriggerEnter(hero);  // step 3: the collider is used up, nothing else
  EXPECT_FALSE(volumes[0]->enabled());
  EXPECT_FALSE(chest.activeSelf());
  EXPECT_EQ(tower.detectionTag, "Player");

  tower.OnTriggerEnter(hero);  // step 2: the chest is shown, the tower now waits for the chest's tag
  EXPECT_FALSE(volumes[1]->enabled());
  EXPECT_TRUE(chest.activeSelf());
  EXPECT_EQ(tower.detectionTag, "Chest");
  // The hero's tag no longer matches, so this entry uses up nothing: the one collider left stays
  // for the chest.
  tower.OnTriggerEnter(hero);
  EXPECT_EQ(tower.colliders.size(), 1u);
  EXPECT_TRUE(interstitials.empty());

  // The visitor refused at the start is accepted now. No frame runs between this call and the
  // checks, so the game over flags and the report are set within the call itself, without waiting
  // out winDelay.
  tower.OnTriggerEnter(other);  // step 1: the chest opens and the level is won
  EXPECT_FALSE(volumes[2]->enabled());
  EXPECT_EQ(interstitials, std::vector<std::string>{"LevelComplete"});
  EXPECT_TRUE(gm->isGameover);
  EXPECT_TRUE(gm->isLevelComplete);
  // The tag still matches but no collider is left. Interstitials and reports both staying at one
  // shows that the win is not repeated.
  tower.OnTriggerEnter(other);  // empty: ignored
  EXPECT_EQ(interstitials.size(), 1u);
  EXPECT_EQ(CountReports("Complete"), 1);
}

TEST_F(GameFlowTest, FinishLineCompletesAtOnceAndOnlyOnce) {
  MakeScene(false);
  MakeUi();
  Frame();
  engine::GameObject& o = world.CreateObject("Line");
  auto& box = o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.isTrigger = true});
  auto& line = o.AddComponent<FinishLine>();
  // No frame runs between adding the line and its first trigger, so the test fills the list itself
  // instead of leaving it to be gathered.
  line.colliders.push_back(&box);
  line._gameManager = gm;
  engine::ScopedLogCapture log;
  line.OnTriggerEnter(Visitor(world, "Enemy"));
  EXPECT_FALSE(log.Contains("Level complete"));
  line.OnTriggerEnter(Visitor(world, "Player"));
  EXPECT_TRUE(log.Contains("Level complete"));
  EXPECT_EQ(ui->currentPanel.panel, Panel::Complete);
  EXPECT_FALSE(box.enabled());
  // The line is the level's end: the win is counted and the next level stored, so a later
  // completion of the last checkpoint ends nothing a second time.
  EXPECT_TRUE(gm->isGameover);
  EXPECT_EQ(CountReports("Complete"), 1);
  // SetUp empties the prefs, so the stored level starts from 0 and 1 means exactly one level
  // further.
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1);
  gm->StartRoutine(gm->GameOver(true));
  // Three seconds outlast the winDelay of 2 set by MakeScene, so a second win, even a delayed one,
  // would show up in the counts below.
  world.StepSeconds(3);
  EXPECT_EQ(log.Count("Level complete"), 1);
  EXPECT_EQ(CountReports("Complete"), 1);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1);
}

TEST_F(GameFlowTest, FightIsArmedOnceAndWonByItsEvent) {
  MakeScene(false);
  Frame();
  engine::GameObject& o = world.CreateObject("Fight");
  auto& box = o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.isTrigger = true});
  auto& fight = o.AddComponent<FinishFight>();
  fight._gameManager = gm;
  // A wrong tag must leave the box enabled, or an enemy walking in first would use up the only
  // trigger before the hero arrives.
  fight.OnTriggerEnter(Visitor(world, "Enemy"));
  EXPECT_TRUE(box.enabled());
  fight.OnTriggerEnter(Visitor(world, "Player"));
  EXPECT_FALSE(box.enabled());
  fight.WinFight();
  // Just over the winDelay of 2 seconds, so a win that waits for it has been reported by now.
  world.StepSeconds(2.1f);
  EXPECT_EQ(CountReports("Complete"), 1);
}

TEST_F(GameFlowTest, ChestOpensWithItsTriggerAndAsksForTheInterstitial) {
  MakeScene(false);
  engine::GameObject& o = world.CreateObject("Chest");
  auto& chest = o.AddComponent<ChestManager>();
  auto controller = std::make_shared<engine::AnimatorController>();
  // The trigger has to be declared on the controller under the same name the chest sets and the
  // last check reads.
  controller->AddTrigger("Unlock");
  chest.chestAnimator = &o.AddComponent<engine::Animator>(controller);
  chest.OpenChest();
  EXPECT_TRUE(interstitials.empty());  // no ads manager
  adsLive = true;
  chest.OpenChest();
  // The chest does not remember being opened: the second call asks for another interstitial.
  // Opening it once is therefore up to the caller, as the tower does by running out of colliders.
  chest.OpenChest();
  EXPECT_EQ(interstitials, (std::vector<std::string>{"LevelComplete", "LevelComplete"}));
  // No frame has run since the trigger was set, so the animator has not consumed it and it still
  // reads as true.
  EXPECT_TRUE(chest.chestAnimator->GetBool("Unlock"));
}

TEST_F(GameFlowTest, LastCheckpointOpensTheChestOnlyWithTwoOrMoreCheckpoints) {
  for (int checkpoints : {1, 2}) {
    SCOPED_TRACE(std::to_string(checkpoints) + " checkpoints");
    // A world of its own for each pass gives fresh managers and a fresh level. The services link
    // is still the fixture's, which is why the interstitials are cleared by hand.
    engine::World local;
    engine::GameObject& managers = local.CreateObject("Managers");
    auto& levels = managers.AddComponent<LevelManager>();
    LevelData d = EmptyLevel(checkpoints);
    d.chest = Pose{};
    levels.Levels = {BuildLevelTemplate(d, "Chest level")};
    auto& game = managers.AddComponent<GameManager>();
    game.levelManager = &levels;
    adsLive = true;
    interstitials.clear();
    local.Step(1.0f / 60);
    LevelInfo* level = levels.currentLevel.get();
    // Jumps straight to the last checkpoint: index 0 of one, or index 1 of two. Starting at 0 in
    // both passes would never reach the last of two.
    level->currentCheckpoint = checkpoints - 1;
    level->StartCheckpoint();
    EXPECT_EQ(interstitials.size(), checkpoints >= 2 ? 1u : 0u);
  }
}

TEST_F(GameFlowTest, BuiltTowerWinsWhenTheHeroWalksThroughIt) {
  // Here the trigger entries come from the physics step instead of direct calls, so the built
  // volumes and the hero's body are tested as well.
  world.AddSystem<engine::PhysicsWorld>();
  MakeScene(false);
  LevelData d = EmptyLevel(1);
  d.finish.kind = FinishKind::tower;
  d.finish.pose.position = {0, 0, 10};
  d.finish.size = {4, 3, 1};
  d.finish.steps = 2;
  // Must replace the template before the first frame, which spawns the level.
  lm->Levels[0] = BuildLevelTemplate(d, "Tower level");
  Frame();

  engine::GameObject& hero = world.CreateObject("Hero");
  hero.SetTag("Player");
  hero.transform().SetPosition({0, 1, 5});
  engine::RigidbodyDef body;
  body.isKinematic = true;
  auto& rb = hero.AddComponent<engine::Rigidbody>(body);
  hero.AddComponent<engine::CapsuleCollider>(0.3f, 1.8f);
  // At most 200 steps of 0.05, or 10 units: from z 5 to z 15, well past the tower at z 10. The
  // loop stops as soon as the level is over.
  for (int i = 0; i < 200 && !gm->isGameover; ++i) {
    rb.MovePosition(hero.transform().position() + engine::Vec3(0, 0, 0.05f));
    Frame();
  }
  EXPECT_TRUE(gm->isGameover);
  EXPECT_TRUE(gm->isLevelComplete);
}

TEST(BasicEnemyDone, DisappearsWhenHealthIsUsedUp) {
  engine::World world;
  engine::GameObject& o = world.CreateObject("Target");
  auto& target = o.AddComponent<BasicEnemyDone>();
  target.health = 20;
  // The reference turns false once the object is destroyed, so it can be asked safely after the
  // target is gone. Health goes 20 - 15 = 5, still there, then 5 - 5 = 0, gone after the next
  // step.
  engine::Ref<engine::GameObject> ref(o);
  target.TakeDamage(15);
  world.Step(1.0f / 60);
  EXPECT_TRUE(ref);
  target.TakeDamage(5);
  world.Step(1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST(EnemyDestroyer, KnocksOnlyEnemyParts) {
  engine::World world;
  engine::GameObject& o = world.CreateObject("Saw");
  auto& destroyer = o.AddComponent<EnemyDestroyer>();
  engine::GameObject& limb = world.CreateObject("Limb");
  auto& limbCollider = limb.AddComponent<engine::BoxCollider>();
  // This component is the only thing that makes the limb an enemy part: neither object gets a tag,
  // and both have the same kind of collider.
  limb.AddComponent<GrabbableRagdollPart>();
  engine::GameObject& wall = world.CreateObject("Wall");
  auto& wallCollider = wall.AddComponent<engine::BoxCollider>();

  engine::ScopedLogCapture log;
  engine::Collision hitWall;
  hitWall.collider = &wallCollider;
  hitWall.gameObject = &wall;
  destroyer.OnContactEnter(hitWall);
  EXPECT_FALSE(log.Contains("Flow : Enemy Destroyer : On Collision Enter"));
  engine::Collision hitLimb;
  hitLimb.collider = &limbCollider;
  hitLimb.gameObject = &limb;
  destroyer.OnContactEnter(hitLimb);
  EXPECT_EQ(log.Count("Flow : Enemy Destroyer : On Collision Enter"), 1);
}

// The level manager: resource names, replacing a spawned level at the end of the frame, the designer's
// own level, random levels past the authored count, and falling back when a level is missing or broken.
#include <gtest/gtest.h>

#include <set>

#include "game_flow_fixture.h"
#include "platform/engine/log/log.h"

// Two digits is a minimum width, not a limit: 7 is padded to "07", while 123 keeps all three
// digits.
TEST(LevelResources, NumbersArePaddedToTwoDigits) {
  EXPECT_EQ(LevelManager::LevelResourcePath(0), "AnnoyingLevels/00");
  EXPECT_EQ(LevelManager::LevelResourcePath(7), "AnnoyingLevels/07");
  EXPECT_EQ(LevelManager::LevelResourcePath(12), "AnnoyingLevels/12");
  EXPECT_EQ(LevelManager::LevelResourcePath(123), "AnnoyingLevels/123");
}

// Requests a load from within a component's update and checks both sides of the switch: the old
// level must still be there right after the call, and after the frame only the new one may remain,
// with the hero moved onto its path.
TEST_F(GameFlowTest, SecondLoadReplacesTheLevelAtTheEndOfTheFrame) {
  MakeScene(false);
  LevelData second = EmptyLevel(2);
  // The sideways shift of 10 makes the two paths distinguishable, so the hero's position alone
  // tells which level it stands in.
  for (auto& p : second.path) p.x = 10;
  lm->Levels[1] = BuildLevelTemplate(second, "List 1");
  MakeHero();
  Frame();
  WaypointsHandler* handler = hero->gameObject().GetComponent<WaypointsHandler>();
  ASSERT_EQ(handler->stoppingWaypoints.size(), 1u);  // [1, 2]: 1 taken as the next stop
  // This reference turns false once its object is destroyed, so holding it across the load shows
  // when the old level really goes.
  engine::Ref<engine::GameObject> first = lm->SpawnedLevel;
  ASSERT_TRUE(first);

  // A load from inside a frame, as the set-up routines do it.
  engine::GameObject& driver = world.CreateObject("Driver");
  struct Loader : engine::Component {
    LevelManager* lm;
    GameManager* gm;
    bool go = false;
    bool sawOldInFrame = false;
    void OnUpdate() override {
      if (!go) return;
      // Cleared before the load, so a later frame does not ask for the same level again.
      go = false;
      lm->LoadLevel(1, gm);
      // Read straight after the call, still inside the frame. The name is compared as well,
      // because a new level already in place would also make the reference true.
      sawOldInFrame = lm->SpawnedLevel && lm->SpawnedLevel->name() == "List 0";
    }
  };
  auto& loader = driver.AddComponent<Loader>();
  loader.lm = lm;
  loader.gm = gm;
  // This frame runs with go still false, so the loader is present but requests nothing; the load
  // belongs to the next frame alone.
  Frame();
  loader.go = true;
  Frame();
  EXPECT_TRUE(loader.sawOldInFrame);
  // The hero took the new path once: its stops replace the old level's, and it stands at the new start.
  EXPECT_EQ(handler->stoppingWaypoints.size(), 1u);
  EXPECT_EQ(hero->transform().position(), engine::Vec3(10, 0, 0));
  EXPECT_EQ(hero->currentLevel.get(), lm->currentLevel.get());
  EXPECT_FALSE(first);  // gone at the end of that frame
  EXPECT_EQ(SpawnedName(), "List 1");
  EXPECT_EQ(lm->SpawnedLevel->name(), "List 1");
  std::vector<LevelInfo*> levels;
  world.FindComponents(levels);
  // Counting across the whole world would catch an old level that is no longer referenced by the
  // manager but was left alive.
  EXPECT_EQ(levels.size(), 1u);
  EXPECT_EQ(lm->currentLevel->gameManager.get(), gm);
}

// The later request wins: after loads of 1 and 2 in the same frame, the world must hold a single
// LevelInfo, and it belongs to level 2.
TEST_F(GameFlowTest, TwoLoadsInOneFrameLeaveOneLevel) {
  MakeScene(false);
  Frame();
  lm->LoadLevel(1, gm);
  lm->LoadLevel(2, gm);
  Frame();
  std::vector<LevelInfo*> levels;
  world.FindComponents(levels);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(SpawnedName(), "List 2");
}

TEST_F(GameFlowTest, DesignerPlacedLevelIsUsedWithoutACopy) {
  MakeScene(false);
  engine::GameObject& placed = world.Instantiate(BuildLevelTemplate(EmptyLevel(1), "Placed"));
  // Set before the first frame, so the manager finds a current level already there when it starts.
  lm->currentLevel = placed.GetComponent<LevelInfo>();
  // Counted after the placed level exists; an equal count after the frame proves that nothing was
  // instantiated beside it.
  const std::size_t before = world.objectCount();
  Frame();
  EXPECT_EQ(lm->SpawnedLevel.get(), &placed);
  EXPECT_EQ(world.objectCount(), before);
  EXPECT_EQ(placed.GetComponent<LevelInfo>()->gameManager.get(), gm);
}

TEST_F(GameFlowTest, AuthoredAnnoyingLevelsLoadByNumber) {
  RegisterAnnoyingLevels(3);
  engine::Prefs::SetInt("CurrentLevel", 2);
  MakeScene(true);
  // The stored number 2 is below the count of 3, so the level is taken by its number and not drawn
  // at random.
  lm->_annoyingLevels = 3;
  Frame();
  EXPECT_EQ(SpawnedName(), "AnnoyingLevels/02");
  EXPECT_TRUE(lm->currentLevel->isTutorial);  // an authored level keeps its tutorial
}

TEST_F(GameFlowTest, MissingOrBrokenLevelFallsBackToAValidOne) {
  // Normal variant: a stored number past the list, and a broken list entry.
  {
    engine::ScopedLogCapture log;
    // Number 42 lies far past a list of three, so the load has to fall back to the first entry and
    // log the number it could not use.
    engine::Prefs::SetInt("CurrentLevel", 42);
    MakeScene(false, 3);
    Frame();
    EXPECT_EQ(SpawnedName(), "List 0");
    EXPECT_TRUE(log.Contains("level 42 is not in the level list of 3"));
  }
  {
    engine::ScopedLogCapture log;
    engine::World local;
    engine::Prefs::SetInt("CurrentLevel", 1);
    engine::GameObject& managers = local.CreateObject("Managers");
    auto& levels = managers.AddComponent<LevelManager>();
    // A template with a null build function stands for a broken entry. The stored number 1 selects
    // one, and entry 0 is broken too, so the search for a replacement has to go on until entry 2.
    levels.Levels = {engine::Template{"Broken 0", "Level", nullptr},
                     engine::Template{"Broken 1", "Level", nullptr},
                     BuildLevelTemplate(EmptyLevel(1), "Good 2")};
    auto& game = managers.AddComponent<GameManager>();
    game.levelManager = &levels;
    local.Step(1.0f / 60);
    ASSERT_TRUE(levels.currentLevel);
    EXPECT_EQ(levels.currentLevel->gameObject().name(), "Good 2");
    EXPECT_TRUE(log.Contains("level list entry 1 is empty"));
  }
}

TEST_F(GameFlowTest, MissingAnnoyingLevelFallsBackAndNothingValidUsesTheBuiltIn) {
  engine::ScopedLogCapture log;
  RegisterAnnoyingLevels(2);
  // Leaves 00 registered and removes 01, the very level the stored number asks for, so the
  // fallback has a valid resource to find.
  engine::Resources::Unregister("AnnoyingLevels/01");
  engine::Prefs::SetInt("CurrentLevel", 1);
  MakeScene(true);
  lm->_annoyingLevels = 5;
  Frame();
  EXPECT_TRUE(log.Contains("level resource 'AnnoyingLevels/01' is missing or broken"));
  EXPECT_EQ(SpawnedName(), "AnnoyingLevels/00");

  // With no resource registered and no level list filled in, the second manager has nothing valid
  // left to choose. The built-in level named "Fallback" must then appear, so the game still has a
  // current level.
  for (auto& path : registered) engine::Resources::Unregister(path);
  registered.clear();
  engine::World local;
  engine::GameObject& managers = local.CreateObject("Managers");
  auto& levels = managers.AddComponent<LevelManager>();
  levels._annoying = true;
  levels._annoyingLevels = 5;
  auto& game = managers.AddComponent<GameManager>();
  game.levelManager = &levels;
  game.Annoying = true;
  local.Step(1.0f / 60);
  ASSERT_TRUE(levels.currentLevel);
  EXPECT_EQ(levels.currentLevel->gameObject().name(), "Fallback");
}

TEST(LevelList, BrokenEntriesKeepTheirSlot) {
  engine::ScopedLogCapture log;
  const std::filesystem::path oldRoot = engine::Resources::Root();
  // The resource root is shared by the whole process, so the old one is kept and put back at the
  // end of the test.
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  std::vector<engine::Template> levels = LoadLevelList("levels");
  // A lower bound lets levels be added to the asset folder without touching this test, and the
  // assertion also guards the access to index 2 below.
  ASSERT_GE(levels.size(), 3u);
  for (auto& t : levels) EXPECT_TRUE(t.build) << t.name;
  EXPECT_EQ(levels[2].name.rfind("levels/", 0), 0u) << levels[2].name;
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);

  std::vector<engine::Template> none = LoadLevelList("no_such_folder");
  // A folder without a list gives one usable template instead of an empty list.
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].name, "Fallback");
  EXPECT_TRUE(log.Contains("no_such_folder/list.json: (root): is missing"));
  engine::Resources::SetRoot(oldRoot);
}

TEST_F(GameFlowTest, RandomLevelsDoNotRepeatWithinABag) {
  RegisterAnnoyingLevels(20);
  // Twenty authored levels have the numbers 00 to 19, so 20 is the first number that leads to a
  // random draw.
  engine::Prefs::SetInt("CurrentLevel", 20);
  MakeScene(true);
  lm->_annoyingLevels = 20;
  // Capture starts before the first frame because that frame makes the first draw, which the count
  // of 20 includes.
  engine::ScopedLogCapture log;
  Frame();
  std::set<std::string> drawn;
  for (int i = 0; i < 20; ++i) {
    // The first draw was made by the frame above, so the loop requests only the other nineteen,
    // numbers 21 to 39.
    if (i > 0) {
      lm->LoadLevel(20 + i, gm);
      Frame();
    }
    ASSERT_TRUE(lm->currentLevel);
    EXPECT_FALSE(lm->currentLevel->isTutorial);  // a tutorial drawn at random plays without it
    drawn.insert(SpawnedName());
    EXPECT_EQ(LevelManager::LevelResourcePath(LevelManager::_lastRandomLevel), SpawnedName());
  }
  // Twenty different names in twenty draws from twenty levels means that each level came up
  // exactly once.
  EXPECT_EQ(drawn.size(), 20u);
  EXPECT_EQ(log.Count("Random"), 20);
  // The bag refills with the same numbers.
  lm->LoadLevel(40, gm);
  Frame();
  EXPECT_EQ(drawn.count(SpawnedName()), 1u);
}

TEST_F(GameFlowTest, RestartOfAFreshSceneReplaysTheLastRandomLevel) {
  RegisterAnnoyingLevels(5);
  // These statics outlive a scene, so they are set before the new scene is made, as a previous run
  // would have left them. Number 9 is past the five authored levels and would otherwise lead to a
  // fresh draw, but the restart must bring back 3.
  LevelManager::flag = false;
  LevelManager::_lastRandomLevel = 3;
  GameManager::Restarted = true;
  engine::Prefs::SetInt("CurrentLevel", 9);
  MakeScene(true);
  lm->_annoyingLevels = 5;
  Frame();
  EXPECT_EQ(SpawnedName(), "AnnoyingLevels/03");
  // The restart request is used up by the load.
  EXPECT_FALSE(GameManager::Restarted);
}

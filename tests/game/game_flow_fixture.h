// A small game scene for the flow tests: a world with a game manager and a level manager, levels built
// from data, and the services seam recording what the flow asked of the ads, analytics and rating.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "characters/enemy.h"
#include "characters/hostage.h"
#include "game/game_manager.h"
#include "game/level_builder.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "game/services_link.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/text.h"
#include "player/player_controller.h"
#include "player/waypoints_handler.h"
#include "ui/ui_manager.h"

// Call MakeScene first, since MakeHero and MakeUi write through gm, and do all the building before
// the first Frame, when the managers start and the level is spawned. Levels for the annoying
// variant must be registered by then too.
class GameFlowTest : public ::testing::Test {
 protected:
  // First member, so destroyed last, after the recording lists. By then TearDown has already
  // dropped the link's callbacks that write to them.
  engine::World world;
  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;

  bool adsLive = false;
  std::vector<std::vector<std::string>> reports;
  std::vector<std::string> interstitials;
  std::vector<std::string> rewarded;
  // The reward is kept, not run, so a test decides when the rewarded ad pays out, or that it never
  // does.
  std::function<void()> pendingReward;
  int ratingPrompts = 0;
  int banners = 0;
  std::vector<std::string> registered;
  // Copied when the fixture is constructed, before a test can call UseBareCharacters, so TearDown
  // can put the original factories back.
  LevelFactories savedFactories = LevelFactories::Get();
  std::filesystem::path oldRoot;
  PlayerController* hero = nullptr;
  UIManager* ui = nullptr;
  engine::Text* coinsText = nullptr;
  engine::Text* levelText = nullptr;

  void SetUp() override {
    // Only the levels a test registers: never whatever the working folder holds.
    oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot("/nonexistent/webfling-test-assets");
    engine::Prefs::DeleteAll();
    // These statics outlive the world, so without a reset one test's restart or random level would
    // leak into the next.
    GameManager::Restarted = false;
    LevelManager::flag = true;
    LevelManager::_lastRandomLevel = 0;
    ServicesLink& link = ServicesLink::Get();
    link = ServicesLink{};
    link.adsManagerLive = [this] { return adsLive; };
    link.showBanner = [this] { ++banners; };
    link.showInterstitial = [this](const std::string& p, bool) { interstitials.push_back(p); };
    link.showRewarded = [this](std::function<void()> reward, const std::string& p) {
      rewarded.push_back(p);
      pendingReward = std::move(reward);
      return true;
    };
    link.showRatingPrompt = [this] { ++ratingPrompts; };
    link.reportGameData = [this](const std::vector<std::string>& d) { reports.push_back(d); };
  }

  void TearDown() override {
    engine::Resources::SetRoot(oldRoot);
    LevelFactories::Get() = savedFactories;
    // The callbacks capture this fixture and must not outlive it.
    ServicesLink::Get() = ServicesLink{};
    for (auto& path : registered) engine::Resources::Unregister(path);
    engine::Prefs::DeleteAll();
  }

  // A level of `checkpoints` checkpoints without enemies, one stop per checkpoint.
  static LevelData EmptyLevel(int checkpoints) {
    LevelData d;
    // One more point than checkpoints, 5 apart: two checkpoints give z 0, 5 and 10 with stops at
    // points 1 and 2, so the last stop is also the end of the path.
    for (int i = 0; i <= checkpoints; ++i) d.path.push_back({0, 0, 5.0f * i});
    for (int i = 0; i < checkpoints; ++i) d.stoppingWaypoints.push_back(i + 1);
    d.checkpoints.resize(checkpoints);
    return d;
  }

  void RegisterAnnoyingLevels(int count) {
    for (int i = 0; i < count; ++i) {
      // The path comes from the level manager itself, so the templates are registered under the
      // names it looks up.
      std::string path = LevelManager::LevelResourcePath(i);
      LevelData d = EmptyLevel(2);
      d.isTutorial = true;
      engine::Resources::Register(path, BuildLevelTemplate(d, path));
      // Remembered for TearDown, since the resource registry outlives the test.
      registered.push_back(path);
    }
  }

  // The scene; nothing runs until the first Step.
  void MakeScene(bool annoying, int listLevels = 5) {
    engine::GameObject& managers = world.CreateObject("Managers");
    lm = &managers.AddComponent<LevelManager>();
    lm->_annoying = annoying;
    for (int i = 0; i < listLevels; ++i)
      lm->Levels.push_back(BuildLevelTemplate(EmptyLevel(2), "List " + std::to_string(i)));
    gm = &managers.AddComponent<GameManager>();
    // Both managers hold their own variant flag, and the two must agree.
    gm->Annoying = annoying;
    gm->levelManager = lm;
    // Fixed here so that the times the tests step through do not depend on the default delays.
    gm->winDelay = 2;
    gm->failDelay = 1;
  }

  // The hero: controller, waypoint handler and path follower on one object.
  void MakeHero() {
    engine::GameObject& o = world.CreateObject("Hero");
    o.SetTag("Player");
    o.AddComponent<engine::PathFollower>();
    o.AddComponent<WaypointsHandler>();
    hero = &o.AddComponent<PlayerController>();
    gm->playerController = hero;
  }

  // The interface with its coin and level labels and the menu, gameplay and end panels.
  void MakeUi() {
    engine::GameObject& o = world.CreateObject("Interface");
    ui = &o.AddComponent<UIManager>();
    coinsText = &world.CreateObject("Coins", &o.transform()).AddComponent<engine::Text>();
    levelText = &world.CreateObject("Level", &o.transform()).AddComponent<engine::Text>();
    ui->resourceText = coinsText;
    ui->levelText = levelText;
    for (Panel p :
         {Panel::MainMenu, Panel::Gameplay, Panel::Complete, Panel::Fail, Panel::Settings, Panel::Shop}) {
      engine::GameObject& panel = world.CreateObject(PanelName(p), &o.transform());
      // All panels start hidden, so one that is showing was opened by the flow.
      panel.SetActive(false);
      ui->gamePanels.push_back({p, &panel});
    }
    gm->uiManager = ui;
  }

  // Bare enemies and hostages, enough for the level logic: an Enemy with an aim point, a Hostage
  // with its faces and markers.
  void UseBareCharacters() {
    // The enemy goes onto the parent object itself, and only the fields listed here are copied
    // from the data; a test that relies on another field of EnemyData has to add it.
    LevelFactories::Get().enemy = [](engine::GameObject& parent, const EnemyData& d, LevelBuildContext&) {
      Enemy& e = parent.AddComponent<Enemy>();
      e.health = d.health;
      e.moveSpeed = d.moveSpeed;
      e.stoppingDistance = d.stoppingDistance;
      e.isTutorialEnemy = d.isTutorialEnemy;
      e.LookAtTarget = &parent.world().CreateObject("Head", &parent.transform());
      return engine::Ref<Enemy>(&e);
    };
    LevelFactories::Get().hostage = [](engine::GameObject& parent, const HostageData&,
                                       engine::GameObject& pos, engine::GameObject& finalpos,
                                       LevelBuildContext& ctx) {
      Hostage& h = parent.AddComponent<Hostage>();
      // Both markers are made by the level builder and passed in; the hostage only refers to them.
      h.pos = &pos;
      h.finalpos = &finalpos;
      h.sad = &parent.world().CreateObject("Sad", &parent.transform());
      h.happy = &parent.world().CreateObject("Happy", &parent.transform());
      h.happy->SetActive(false);
      h.levelInfo = &ctx.level;
      return engine::Ref<Hostage>(&h);
    };
  }

  // One enemy per checkpoint (health 50), a hostage at checkpoint `hostageAt` (-1: none).
  static LevelData FightLevel(int checkpoints, int hostageAt = -1, int enemiesAtLast = 1) {
    LevelData d = EmptyLevel(checkpoints);
    for (int i = 0; i < checkpoints; ++i) {
      // Only the last checkpoint gets enemiesAtLast: FightLevel(2, -1, 3) puts one enemy at the
      // first and three at the second.
      int n = i == checkpoints - 1 ? enemiesAtLast : 1;
      for (int k = 0; k < n; ++k) {
        EnemyData e;
        // The stop of checkpoint i is at z 5(i + 1), so its enemies stand 3 past it: for i = 0 the
        // stop is at 5 and the enemy at 8. Several enemies line up along x, 1 apart.
        e.pose.position = {float(k), 0, 5.0f * i + 8};
        e.health = 50;
        d.checkpoints[i].enemies.push_back(e);
      }
    }
    if (hostageAt >= 0) {
      HostageData h;
      // One unit behind the enemies of the same checkpoint, and 4 past its stop.
      h.pose.position = {0, 0, 5.0f * hostageAt + 9};
      h.pos = {4, 0, 5.0f * hostageAt + 9};
      d.checkpoints[hostageAt].hostage = h;
      // The helicopter comes only with a hostage; a level without one has none.
      d.helicopter = Pose{{8, 0, 30}, {0, 0, 0}};
    }
    return d;
  }

  std::string SpawnedName() const {
    // Empty until the first frame has spawned a level.
    return lm && lm->currentLevel ? lm->currentLevel->gameObject().name() : std::string();
  }

  int CountReports(const std::string& action) const {
    int n = 0;
    // The action is the second entry of a report. The size test comes first, so shorter reports
    // are skipped without reading past their end.
    for (auto& r : reports) n += r.size() == 2 && r[1] == action;
    return n;
  }

  void Frame() { world.Step(1.0f / 60.0f); }
};

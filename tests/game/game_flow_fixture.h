// A small game scene for the flow tests: a world with a game manager and a level manager, levels built
// from data, and the services seam recording what the flow asked of the ads, analytics and rating.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_manager.h"
#include "game/level_builder.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "game/services_link.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"

class GameFlowTest : public ::testing::Test {
 protected:
  engine::World world;
  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;

  bool adsLive = false;
  std::vector<std::vector<std::string>> reports;
  std::vector<std::string> interstitials;
  std::vector<std::string> rewarded;
  std::function<void()> pendingReward;
  int ratingPrompts = 0;
  int banners = 0;
  std::vector<std::string> registered;

  void SetUp() override {
    engine::Prefs::DeleteAll();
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
    ServicesLink::Get() = ServicesLink{};
    for (auto& path : registered) engine::Resources::Unregister(path);
    engine::Prefs::DeleteAll();
  }

  // A level of `checkpoints` checkpoints without enemies, one stop per checkpoint.
  static LevelData EmptyLevel(int checkpoints) {
    LevelData d;
    for (int i = 0; i <= checkpoints; ++i) d.path.push_back({0, 0, 5.0f * i});
    for (int i = 0; i < checkpoints; ++i) d.stoppingWaypoints.push_back(i + 1);
    d.checkpoints.resize(checkpoints);
    return d;
  }

  void RegisterAnnoyingLevels(int count) {
    for (int i = 0; i < count; ++i) {
      std::string path = LevelManager::LevelResourcePath(i);
      LevelData d = EmptyLevel(2);
      d.isTutorial = true;
      engine::Resources::Register(path, BuildLevelTemplate(d, path));
      registered.push_back(path);
    }
  }

  // The scene; nothing runs until the first Step.
  void MakeScene(bool annoying, int listLevels = 5) {
    engine::GameObject& managers = world.CreateObject("Managers");
    lm = &managers.AddComponent<LevelManager>();
    lm->_annoying = annoying;
    for (int i = 0; i < listLevels; ++i) lm->Levels.push_back(BuildLevelTemplate(EmptyLevel(2), "List " + std::to_string(i)));
    gm = &managers.AddComponent<GameManager>();
    gm->Annoying = annoying;
    gm->levelManager = lm;
    gm->winDelay = 2;
    gm->failDelay = 1;
  }

  std::string SpawnedName() const {
    return lm && lm->currentLevel ? lm->currentLevel->gameObject().name() : std::string();
  }

  int CountReports(const std::string& action) const {
    int n = 0;
    for (auto& r : reports) n += r.size() == 2 && r[1] == action;
    return n;
  }

  void Frame() { world.Step(1.0f / 60.0f); }
};

/*
 * Picks, spawns and starts the level for a number. The selection puts a template into chosen_,
 * SpawnChosen makes the copy, and PostSpawn connects it to the manager, the scenery and the hero.
 * A first load does this at once; when a level is already standing, ReplaceLevel destroys it and
 * takes the same steps after the frame ends. A failed selection falls back to another level, so
 * chosen_ is filled before SpawnChosen runs.
 */
#include "game/level_manager.h"

#include <cstdio>

#include "game/game_manager.h"
#include "game/level_builder.h"
#include "game/level_info.h"
#include "game/multi_env.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "ui/sequence_random.h"

SequenceRandom& LevelManager::rand() {
  // Lives for the whole run, across scene reloads, like the statics beside it.
  static SequenceRandom* bag = new SequenceRandom();
  return *bag;
}

// Two digits is a minimum width: 7 gives "07" and 123 gives "123". Sixteen characters hold any
// 32-bit int with its sign and terminator.
std::string LevelManager::LevelResourcePath(int level) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", level);
  return std::string(kAnnoyingLevelsFolder) + number;
}

void LevelManager::LoadLevel(int level, GameManager* manager) {
  RegisterLevelLoaders();
  gameManager = manager;
  level_ = level;
  if (SpawnedLevel) {
    // A second load in the same frame takes the place of the first: one level comes out of it.
    if (replacing_) StopRoutine(replacing_);
    replacing_ = StartRoutine(ReplaceLevel());
    return;
  }
  // A currentLevel without a SpawnedLevel is one placed in the scene: it is played as it stands
  // and the level number is not used to choose.
  if (!currentLevel) {
    if (_annoying)
      SelectFromResources();
    else
      SelectFromList();
    SpawnChosen();
  } else {
    SpawnedLevel = &currentLevel->gameObject();
  }
  PostSpawn();
}

engine::Routine LevelManager::ReplaceLevel() {
  world().Destroy(*SpawnedLevel);
  co_await engine::EndOfFrame{};
  // The variant's own selection: the normal variant replays from its list, so an in-scene restart
  // plays the stored level again.
  if (_annoying)
    SelectFromResources();
  else
    SelectFromList();
  // Cleared before spawning, so a load asked for while the new level is being set up starts a
  // fresh replacement and does not stop the routine it is running in.
  replacing_ = {};
  SpawnChosen();
  PostSpawn();
}

// With _annoyingLevels at 10, numbers 0 to 9 load their own files. From 10 on, a restart repeats
// _lastRandomLevel and any other load draws a number from the bag. A path still empty after this
// leads to the fallback.
bool LevelManager::SelectFromResources() {
  chosenRandom_ = false;
  std::string path;
  if (runningInAuthoring && _loadLatestLevel) {
    std::vector<std::string> names = engine::Resources::List(kAnnoyingLevelsFolder);
    if (!names.empty()) path = kAnnoyingLevelsFolder + names.back();
  } else if (level_ < _annoyingLevels) {
    path = LevelResourcePath(level_);
  } else if (GameManager::Restarted) {
    path = LevelResourcePath(_lastRandomLevel);
  } else if (_annoyingLevels > 0) {
    // Both flag and the bag are static, so the bag is filled at the first random draw and later
    // loads, even in a reloaded scene, go on drawing from it.
    if (flag) {
      rand().InitilizeRandom(_annoyingLevels);
      flag = false;
    }
    const int n = rand().getSequenceRandom();
    if (n >= 0) {
      path = LevelResourcePath(n);
      _lastRandomLevel = n;
      engine::Log::Info("Random");
      chosenRandom_ = true;
    }
  }
  if (path.empty()) return TakeFallback("no level resource for level " + std::to_string(level_));
  std::optional<engine::Template> loaded = engine::Resources::Load(path);
  if (!loaded) return TakeFallback("level resource '" + path + "' is missing or broken");
  chosen_ = std::move(*loaded);
  return true;
}

bool LevelManager::SelectFromList() {
  chosenRandom_ = false;
  if (level_ < 0 || level_ >= static_cast<int>(Levels.size()))
    return TakeFallback("level " + std::to_string(level_) + " is not in the level list of " +
                        std::to_string(Levels.size()));
  if (!Levels[level_].build) return TakeFallback("level list entry " + std::to_string(level_) + " is empty");
  // Copied, not moved, as the list must still hold the template for a replay.
  chosen_ = Levels[level_];
  return true;
}

// Takes the first template that can be built, whatever number was asked for, and the built-in
// level when there is none. False reports that last case, but chosen_ is set either way.
bool LevelManager::TakeFallback(const std::string& why) {
  engine::Log::Error("Level Manager : " + why + "; playing a fallback level");
  if (_annoying) {
    std::vector<std::string> names = engine::Resources::List(kAnnoyingLevelsFolder);
    for (const std::string& name : names) {
      std::optional<engine::Template> t = engine::Resources::Load(kAnnoyingLevelsFolder + name);
      if (t && t->build) {
        chosen_ = std::move(*t);
        return true;
      }
    }
  } else {
    for (const engine::Template& t : Levels) {
      if (t.build) {
        chosen_ = t;
        return true;
      }
    }
  }
  chosen_ = FallbackLevelTemplate();
  return false;
}

void LevelManager::SpawnChosen() {
  engine::GameObject* spawned = &world().Instantiate(chosen_);
  LevelInfo* info = spawned->GetComponent<LevelInfo>();
  if (!info) {
    engine::Log::Error("Level Manager : level '" + chosen_.name +
                       "' has no LevelInfo; playing a fallback level");
    world().Destroy(*spawned);
    chosen_ = FallbackLevelTemplate();
    spawned = &world().Instantiate(chosen_);
    info = spawned->GetComponent<LevelInfo>();
  }
  // Done before PostSpawn, whose InitCheckpoints reads isTutorial to decide on the focus markers.
  if (chosenRandom_ && info) info->isTutorial = false;
  SpawnedLevel = spawned;
  currentLevel = info;
}

void LevelManager::PostSpawn() {
  if (!SpawnedLevel) return;
  SpawnedLevel->SetActive(true);
  LevelInfo* info = SpawnedLevel->GetComponent<LevelInfo>();
  if (!info) {
    engine::Log::Error("Level Manager : the level in the scene has no LevelInfo");
    return;
  }
  currentLevel = info;
  // Must come before InitCheckpoints, which takes the enemies' target from the manager.
  info->gameManager = gameManager;
  info->InitCheckpoints();
  if (LevelLook* look = SpawnedLevel->GetComponent<LevelLook>()) {
    MultiEnv* env = world().FindComponent<MultiEnv>();
    if (env && look->sky >= 0 && look->sky < static_cast<int>(env->skys.size())) env->Set(look->sky);
    if (env) env->ShowEnvironment(look->environment);
    if (env && info->playerPath) {
      std::vector<engine::Vec3> path;
      for (engine::Transform* waypoint : info->playerPath->transform().children())
        path.push_back(waypoint->position());
      env->KeepSceneryOffPath(path);
    }
  }
  if (gameManager)
    gameManager->InitializePlayer(info->playerPath, info->stoppingWaypoints, info->jumpingWaypoints, info);
}

void LevelManager::StartCheckpoint() {
  if (currentLevel) currentLevel->StartCheckpoint();
}

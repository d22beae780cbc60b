// Turns a level number into a level in the scene: chooses the template, spawns a copy (or takes the level
// the designer placed in the scene) and hands it to the level logic and its path to the hero.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
}

class GameManager;
class LevelInfo;
class SequenceRandom;

// Resource folder of the annoying variant's levels ("AnnoyingLevels/07").
inline constexpr const char* kAnnoyingLevelsFolder = "AnnoyingLevels/";

class LevelManager : public engine::Component {
 public:
  // The normal variant's levels, indexed by the zero-based level number.
  std::vector<engine::Template> Levels;
  // The level in play: the copy spawned from the chosen template, or a level the designer placed in the
  // scene (set before the first load). Other components read isTutorial and cannotGrab through it.
  engine::Ref<LevelInfo> currentLevel;
  engine::Ref<GameManager> gameManager;
  // Shuffle bag of random level numbers; one per run, shared across scene reloads.
  static SequenceRandom& rand();
  bool _annoying = false;
  bool _loadLatestLevel = false;
  int _annoyingLevels = 0;
  static inline int _lastRandomLevel = 0;
  static inline bool flag = true;
  engine::Ref<engine::GameObject> SpawnedLevel;

  // Development runs only: lets _loadLatestLevel take effect (there is no authoring tool on phones).
  static inline bool runningInAuthoring = false;

  void LoadLevel(int level, GameManager* gameManager);
  int GetTotalLevels() const { return static_cast<int>(Levels.size()); }
  void StartCheckpoint();

  // "AnnoyingLevels/" + the number padded to two digits.
  static std::string LevelResourcePath(int level);

 private:
  engine::Routine ReplaceLevel();
  // Sets chosen_ (and returns false when nothing at all could be found).
  bool SelectFromResources();
  bool SelectFromList();
  void SpawnChosen();
  void PostSpawn();
  bool TakeFallback(const std::string& why);

  int level_ = 0;
  engine::Template chosen_;
  bool chosenRandom_ = false;
  engine::RoutineHandle replacing_;
};

// Turns level data into a template whose build creates the level: the root with its LevelInfo, the path,
// the checkpoints, the helicopter, the chest and the finish piece. Characters and props come from
// factory hooks filled by the developers who own them, so the level code knows nothing of their insides.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/level_data.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/resources.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Enemy;
class Hostage;
class ChestManager;
class FinishLine;
class LevelInfo;
class MovementController;

// What a factory gets besides its own record: the level being built and where it stands.
struct LevelBuildContext {
  LevelInfo& level;
  engine::GameObject& root;
  int checkpointIndex = -1;
};

struct LevelFactories {
  // Builds an enemy under `parent` (already posed) and returns its Enemy, or an empty reference.
  std::function<engine::Ref<Enemy>(engine::GameObject& parent, const EnemyData&, LevelBuildContext&)> enemy;
  // Builds a hostage under `parent` (already posed); the markers are objects the builder made.
  std::function<engine::Ref<Hostage>(engine::GameObject& parent, const HostageData&, engine::GameObject& pos,
                                     engine::GameObject& finalpos, LevelBuildContext&)>
      hostage;
  // Props by kind ("grabbable", "explosive").
  std::map<std::string, std::function<void(engine::GameObject& parent, const PropData&, LevelBuildContext&)>,
           std::less<>>
      props;
  // Dressing of the objects the builder creates itself (meshes, animators, trigger volumes, particles).
  std::function<void(engine::GameObject& helicopter, LevelBuildContext&)> helicopter;
  std::function<void(engine::GameObject& chest, ChestManager&, LevelBuildContext&)> chest;
  // Adds the finish piece's trigger volumes (one per step for a tower) and its look.
  std::function<void(engine::GameObject& finish, FinishLine&, const FinishData&, LevelBuildContext&)> finish;
  // The game's patrol defaults, given to every patrolling level object before its own values.
  std::function<void(MovementController&)> patrol;
  // Runs once the whole level stands (scene wiring that spans several pieces).
  std::function<void(LevelBuildContext&)> level;

  static LevelFactories& Get();
};

// Sky and environment option of a level, kept on its root for the scene dressing.
class LevelLook : public engine::Component {
 public:
  int sky = 0;
  int environment = 0;
};

engine::Template BuildLevelTemplate(const LevelData& data, std::string name);

// Loader for Resources::RegisterJsonLoader: parses, logs every error, and builds.
std::optional<engine::Template> LoadLevelTemplate(const std::string& path, const std::string& text);

// Registers the loader for "AnnoyingLevels/" and "levels/".
void RegisterLevelLoaders();

// The normal variant's levels from "levels/list.json"; broken entries are logged and left out, and the
// built-in fallback stands in when nothing valid is left.
std::vector<engine::Template> LoadLevelList(const std::string& folder = "levels");

engine::Template FallbackLevelTemplate();

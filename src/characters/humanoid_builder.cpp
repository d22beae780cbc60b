#include "characters/humanoid_builder.h"

#include "characters/basic_movement.h"
#include "characters/hostage.h"
#include "game/level_builder.h"
#include "game/level_data.h"
#include "game/level_info.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

Humanoid BuildHumanoid(engine::World& world, engine::Transform* parent, const HumanoidDef& def) {
  Humanoid h;
  engine::GameObject& root = world.CreateObject(def.name, parent);
  h.root = &root;
  return h;
}

engine::Ref<Enemy> BuildEnemy(engine::GameObject& parent, const EnemyData& data) {
  (void)data;
  return &parent.AddComponent<Enemy>();
}

engine::Ref<Hostage> BuildHostage(engine::GameObject& parent, const HostageData& data, engine::GameObject& pos,
                                  engine::GameObject& finalpos, LevelInfo* level) {
  (void)data;
  Hostage& hostage = parent.AddComponent<Hostage>();
  hostage.pos = &pos;
  hostage.finalpos = &finalpos;
  hostage.levelInfo = level;
  return &hostage;
}


void RegisterCharacterFactories() {}

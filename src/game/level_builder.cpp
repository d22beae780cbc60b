/*
 * Builds the engine objects of a level from parsed data and wraps that build in a template, which
 * the loaders make from JSON text. A build puts LevelInfo on the root first and then fills it:
 * path, helicopter, chest, checkpoints, props, finish and free objects. Enemies, hostages, props
 * and the other hooked pieces are created and posed before their factory hook is called. The hooks
 * live in one shared LevelFactories object and must be filled before a level is built.
 */
#include "game/level_builder.h"

#include <memory>

#include "game/chest_manager.h"
#include "game/finish_line.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_objects.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "player/movement_broadcast.h"

// One instance for the whole program, made on first use. The build reads it each time it runs, so
// a hook filled after a template was made still takes effect.
LevelFactories& LevelFactories::Get() {
  static LevelFactories factories;
  return factories;
}

namespace {

engine::GameObject& Child(engine::GameObject& parent, std::string name) {
  return parent.world().CreateObject(std::move(name), &parent.transform());
}

// The pose is local to the parent. The checkpoint and prop holders stay where CreateObject puts
// them, so moving a holder would shift everything under it.
engine::GameObject& Posed(engine::GameObject& parent, std::string name, const Pose& pose) {
  engine::GameObject& o = Child(parent, std::move(name));
  o.transform().SetLocalPosition(pose.position);
  o.transform().SetLocalRotation(engine::Euler(pose.rotation));
  return o;
}

engine::GameObject& Marker(engine::GameObject& parent, std::string name, engine::Vec3 position) {
  engine::GameObject& o = Child(parent, std::move(name));
  o.transform().SetLocalPosition(position);
  return o;
}

// The text is the lookup key into LevelFactories::props, so it must match the names the prop hooks
// are registered under.
const char* PropKindName(PropKind kind) {
  return kind == PropKind::explosive ? "explosive" : "grabbable";
}

void BuildCheckpoints(const LevelData& data, engine::GameObject& root, LevelInfo& info) {
  LevelFactories& f = LevelFactories::Get();
  // One warning per level for each missing hook, not one for every enemy or hostage left out.
  bool warnedEnemy = false, warnedHostage = false;
  // Where a hostage runs when it has no finalpos of its own. The zero is not reached by a level
  // ParseLevel accepted, as that demands finalpos when there is no helicopter.
  const engine::Vec3 heliPosition = data.helicopter ? data.helicopter->position : engine::Vec3(0);
  for (std::size_t ci = 0; ci < data.checkpoints.size(); ++ci) {
    const CheckpointData& cd = data.checkpoints[ci];
    engine::GameObject& holder = Child(root, "Checkpoint " + std::to_string(ci));
    LevelBuildContext ctx{info, root, static_cast<int>(ci)};
    Checkpoint checkpoint;
    for (std::size_t ei = 0; ei < cd.enemies.size(); ++ei) {
      engine::GameObject& e = Posed(holder, "Enemy " + std::to_string(ei), cd.enemies[ei].pose);
      if (!f.enemy) {
        if (!warnedEnemy) engine::Log::Warning("Level Builder : no enemy factory; enemies left out");
        warnedEnemy = true;
        continue;
      }
      // A hook may return an empty reference, which is dropped: checkpoint.enemies can be shorter
      // than cd.enemies, so the two must not be matched by index.
      if (engine::Ref<Enemy> enemy = f.enemy(e, cd.enemies[ei], ctx)) checkpoint.enemies.push_back(enemy);
    }
    if (cd.hostage) {
      engine::GameObject& h = Posed(holder, "Hostage", cd.hostage->pose);
      // Both markers hang under the holder, not under the hostage, so they stay in place while the
      // hostage moves towards them.
      engine::GameObject& wait = Marker(holder, "Hostage Pos", cd.hostage->pos);
      engine::GameObject& run =
          Marker(holder, "Hostage Final Pos", cd.hostage->finalpos.value_or(heliPosition));
      if (f.hostage) {
        checkpoint.Hostage = f.hostage(h, *cd.hostage, wait, run, ctx);
      } else if (!warnedHostage) {
        engine::Log::Warning("Level Builder : no hostage factory; hostages left out");
        warnedHostage = true;
      }
    }
    // Added even when it holds nobody, which keeps checkpoint i in step with entry i of
    // stoppingWaypoints.
    info.totalCheckpoints.push_back(std::move(checkpoint));
  }
}

void BuildFinish(const LevelData& data, engine::GameObject& root, LevelInfo& info) {
  const FinishData& fd = data.finish;
  if (fd.kind == FinishKind::none) return;
  engine::GameObject& o = Posed(root, "Finish", fd.pose);
  FinishLine* finish = nullptr;
  switch (fd.kind) {
    case FinishKind::line:
      finish = &o.AddComponent<FinishLine>();
      break;
    case FinishKind::fight:
      finish = &o.AddComponent<FinishFight>();
      break;
    // With size.z = 4 and 3 steps the volumes are centred at z = 0, 4 and 8, and the chest stands
    // at 4 * (3 - 1) = 8, the centre of the last one.
    case FinishKind::tower: {
      auto& tower = o.AddComponent<FinishTower>();
      tower.AlternativeDetectionTag = fd.alternativeDetectionTag;
      // One volume per step, one after another along the tower's forward axis; the chest waits inside
      // the last one, so showing it is what sets the last step off.
      for (int i = 0; i < fd.steps; ++i)
        o.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.size = fd.size,
                                   .center = {0, fd.size.y / 2, fd.size.z * static_cast<float>(i)},
                                   .isTrigger = true});
      engine::GameObject& chest = Child(o, "Final Chest");
      chest.SetTag(fd.alternativeDetectionTag);
      chest.transform().SetLocalPosition({0, 0, fd.size.z * static_cast<float>(fd.steps - 1)});
      // Kinematic and without gravity, so the simulation leaves the chest where it is placed.
      engine::RigidbodyDef body;
      body.isKinematic = true;
      body.useGravity = false;
      chest.AddComponent<engine::Rigidbody>(body);
      chest.AddComponent<engine::BoxCollider>(
          engine::BoxColliderDef{.size = {0.8f, 0.6f, 0.6f}, .center = {0, 0.3f, 0}});
      // Set before the chest hook runs, as the hook is handed this same component.
      tower.finalChest = &chest.AddComponent<ChestManager>();
      LevelBuildContext ctx{info, root};
      if (LevelFactories::Get().chest) LevelFactories::Get().chest(chest, *tower.finalChest, ctx);
      // Shown by the tower's second-to-last step.
      chest.SetActive(false);
      finish = &tower;
      break;
    }
    case FinishKind::none:
      return;
  }
  // The tower already has its volumes. For the others the centre is raised by half the height, so
  // the box stands on the piece's origin: a height of 3 puts the centre at y = 1.5.
  if (fd.kind != FinishKind::tower)
    o.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.size = fd.size, .center = {0, fd.size.y / 2, 0}, .isTrigger = true});
  // The tag, the manager and the volumes are in place before the finish hook runs, so it can read
  // or change them. The manager is taken at build time, so it must have run its OnCreate by then.
  finish->detectionTag = fd.detectionTag;
  finish->_gameManager = GameManager::instance;
  LevelBuildContext ctx{info, root};
  if (LevelFactories::Get().finish) LevelFactories::Get().finish(o, *finish, fd, ctx);
}

void BuildLevel(const LevelData& data, engine::GameObject& root) {
  LevelFactories& f = LevelFactories::Get();
  LevelInfo& info = root.AddComponent<LevelInfo>();
  info.cannotGrab = data.cannotGrab;
  info.isTutorial = data.isTutorial;
  info.stoppingWaypoints = data.stoppingWaypoints;
  info.jumpingWaypoints = data.jumpingWaypoints;
  LevelLook& look = root.AddComponent<LevelLook>();
  look.sky = data.sky;
  look.environment = data.environment;
  // Without a scroll value the level gets no MovementBroadcast at all, rather than one with zero
  // speed.
  if (data.scroll) root.AddComponent<MovementBroadcast>().speed = *data.scroll;

  engine::GameObject& path = Child(root, "Path");
  for (std::size_t i = 0; i < data.path.size(); ++i)
    Marker(path, "Waypoint " + std::to_string(i), data.path[i]);
  info.playerPath = &path;

  if (data.helicopter) {
    engine::GameObject& heli = Posed(root, "Helicopter", *data.helicopter);
    info.helicopter = &heli;
    LevelBuildContext ctx{info, root};
    if (f.helicopter) f.helicopter(heli, ctx);
  }
  if (data.chest) {
    engine::GameObject& chest = Posed(root, "Chest", *data.chest);
    info.treasureChest = &chest.AddComponent<ChestManager>();
    LevelBuildContext ctx{info, root};
    if (f.chest) f.chest(chest, *info.treasureChest, ctx);
  }

  // Runs after the path, helicopter and chest are stored in info, so the enemy and hostage hooks
  // can reach them through their context.
  BuildCheckpoints(data, root, info);

  if (!data.props.empty()) {
    engine::GameObject& props = Child(root, "Props");
    LevelBuildContext ctx{info, root};
    for (std::size_t i = 0; i < data.props.size(); ++i) {
      const PropData& pd = data.props[i];
      engine::GameObject& p = Posed(props, "Prop " + std::to_string(i), pd.pose);
      // A kind without a hook leaves a posed, empty object behind and logs nothing.
      auto it = f.props.find(PropKindName(pd.kind));
      if (it != f.props.end() && it->second) it->second(p, pd, ctx);
    }
  }
  BuildFinish(data, root, info);
  if (!data.objects.empty()) BuildLevelObjects(data.objects, root);
  // Must stay last: this hook may rely on all the pieces above being there.
  if (f.level) {
    LevelBuildContext ctx{info, root};
    f.level(ctx);
  }
}

}  // namespace

// The data is copied once into shared, constant storage, so the caller's LevelData may go away
// while the template, or a copy of it, is still in use.
engine::Template BuildLevelTemplate(const LevelData& data, std::string name) {
  // Shared: every copy of the level is built from the same parsed data.
  auto shared = std::make_shared<const LevelData>(data);
  engine::Template t;
  t.name = std::move(name);
  t.tag = "Level";
  t.build = [shared](engine::GameObject& root) { BuildLevel(*shared, root); };
  return t;
}

std::optional<engine::Template> LoadLevelTemplate(const std::string& path, const std::string& text) {
  // Used just to name the file in error messages; the text has already been read by the caller.
  const std::string file = (engine::Resources::Root() / (path + ".json")).generic_string();
  LevelData data;
  std::vector<LevelError> errors;
  if (!ParseLevel(file, text, data, errors)) {
    for (const LevelError& e : errors) engine::Log::Error("Level : " + e.ToString());
    return std::nullopt;
  }
  return BuildLevelTemplate(data, path);
}

void RegisterLevelLoaders() {
  // LoadLevelList comes through here on each call, and the flag keeps the two loaders from being
  // registered again.
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Resources::RegisterJsonLoader("AnnoyingLevels/", LoadLevelTemplate);
  engine::Resources::RegisterJsonLoader("levels/", LoadLevelTemplate);
}

std::vector<engine::Template> LoadLevelList(const std::string& folder) {
  RegisterLevelLoaders();
  const std::string listPath = folder + "/list.json";
  std::vector<engine::Template> levels;
  std::optional<std::string> text = engine::Resources::ReadText(listPath);
  std::vector<std::string> names;
  std::vector<LevelError> errors;
  const std::string file = (engine::Resources::Root() / listPath).generic_string();
  if (!text) {
    engine::Log::Error("Level : " + file + ": (root): is missing; playing a fallback level");
  } else {
    // The result is ignored on purpose of the slots: a list with some bad entries returns false
    // but still fills names, with an empty text for each bad one.
    ParseLevelList(file, *text, names, errors);
    for (const LevelError& e : errors) engine::Log::Error("Level : " + e.ToString());
  }
  for (const std::string& name : names) {
    std::optional<engine::Template> t;
    // An empty name marks an entry the parser rejected. It is not looked up and falls through to
    // the empty slot below.
    if (!name.empty()) t = engine::Resources::Load(folder + "/" + name);
    // A broken entry keeps its slot (empty), so the levels after it keep their numbers; the level
    // manager replaces it with a valid level when it comes up.
    levels.push_back(t ? std::move(*t) : engine::Template{name, "Level", nullptr});
  }
  // Reached when the list is missing or unusable and gave no names. Entries that fail to load do
  // not lead here, since each of them still holds a slot.
  if (levels.empty()) levels.push_back(FallbackLevelTemplate());
  return levels;
}

engine::Template FallbackLevelTemplate() {
  return BuildLevelTemplate(FallbackLevelData(), "Fallback");
}

#include "characters/humanoid_builder.h"

#include <string>

#include "characters/basic_movement.h"
#include "characters/character_config.h"
#include "characters/ground_sensor.h"
#include "characters/head_controller.h"
#include "characters/hostage.h"
#include "characters/limbs_handler.h"
#include "game/game_manager.h"
#include "game/level_builder.h"
#include "game/level_data.h"
#include "game/level_info.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/humanoid.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/ragdoll.h"
#include "platform/engine/physics/rigidbody.h"
#include "player/focus_on_object.h"
#include "ui/tutorial.h"
#include "web/grabbable_ragdoll_part.h"

namespace {

using engine::RagdollPart;

// The animation skeleton's name for each ragdoll part (the trunk part turns where the spine does).
constexpr std::string_view kPartBones[engine::kRagdollPartCount] = {
    engine::bones::kHips,      engine::bones::kSpine,     engine::bones::kHead,      engine::bones::kUpperArmL,
    engine::bones::kLowerArmL, engine::bones::kUpperArmR, engine::bones::kLowerArmR, engine::bones::kUpperLegL,
    engine::bones::kLowerLegL, engine::bones::kUpperLegR, engine::bones::kLowerLegR,
};

constexpr float kReferenceHeight = 1.8f;

const BodyTypeLook& LookOf(enemyType type) {
  const auto i = static_cast<std::size_t>(type);
  return CharacterConfig::Current().types[i < 6 ? i : 0];
}

engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 at) {
  engine::GameObject& o = parent.world().CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(at);
  return o;
}

void BuildRagdollBody(engine::World& world, engine::Transform* parent, const HumanoidDef& def, Humanoid& h) {
  const BodyTypeLook& look = LookOf(def.type);
  engine::RagdollDef rd;
  rd.name = "Body";
  rd.height = look.height;
  rd.totalMass = look.mass;
  rd.kinematic = true;
  engine::Ragdoll ragdoll = engine::BuildHumanoidRagdoll(world, parent, rd);
  h.body = ragdoll.root;
  const float s = look.height / kReferenceHeight;
  for (std::size_t i = 0; i < engine::kRagdollPartCount; ++i) {
    engine::Rigidbody* body = ragdoll.bodies[i].get();
    h.parts.emplace_back(body);
    if (body) body->gameObject().SetName(std::string(kPartBones[i]));
  }
  // A heavier build fills out its trunk.
  for (RagdollPart p : {RagdollPart::Hips, RagdollPart::Chest})
    if (auto* col = ragdoll.colliders[static_cast<std::size_t>(p)].get()) col->SetRadius(col->radius() * look.bulk);
  // Hands and feet carry no body; they give the limbs their ends for the animation and its IK.
  if (auto* arm = ragdoll.part(RagdollPart::LowerArmL)) Child(arm->gameObject(), "Hand.L", {0, -0.28f * s, 0});
  if (auto* arm = ragdoll.part(RagdollPart::LowerArmR)) Child(arm->gameObject(), "Hand.R", {0, -0.28f * s, 0});
  if (auto* leg = ragdoll.part(RagdollPart::LowerLegL)) Child(leg->gameObject(), "Foot.L", {0, -0.45f * s, 0});
  if (auto* leg = ragdoll.part(RagdollPart::LowerLegR)) Child(leg->gameObject(), "Foot.R", {0, -0.45f * s, 0});
  if (auto* head = ragdoll.part(RagdollPart::Head)) h.head = &head->gameObject();
  if (auto* chest = ragdoll.part(RagdollPart::Chest)) h.aimPoint = &Child(chest->gameObject(), "Aim", {0, 0.25f * s, 0});
}

void BuildSkeletonBody(engine::World& world, engine::Transform* parent, Humanoid& h) {
  engine::GameObject& body = world.CreateObject("Body", parent);
  h.body = &body;
  engine::HumanoidSkeleton skeleton = engine::BuildHumanoidSkeleton(world, body.transform());
  if (engine::Transform* head = skeleton[engine::HumanBone::Head]) h.head = &head->gameObject();
  if (engine::Transform* chest = skeleton[engine::HumanBone::Chest]) h.aimPoint = &Child(chest->gameObject(), "Aim", {0, 0.1f, 0});
}

}  // namespace

Humanoid BuildHumanoid(engine::World& world, engine::Transform* parent, const HumanoidDef& def) {
  Humanoid h;
  if (def.hostage)
    BuildSkeletonBody(world, parent, h);
  else
    BuildRagdollBody(world, parent, def, h);
  engine::GameObject& body = *h.body;
  h.animator = &body.AddComponent<engine::Animator>(def.hostage ? HostageAnimatorController()
                                                                 : EnemyAnimatorController(def.moveSpeed));
  h.animator->applyRootMotion = !def.hostage;
  return h;
}

engine::Ref<Enemy> BuildEnemy(engine::GameObject& parent, const EnemyData& data) {
  const CharacterConfig& config = CharacterConfig::Current();
  engine::World& world = parent.world();
  HumanoidDef def;
  def.name = parent.name();
  def.type = static_cast<enemyType>(data.type >= 0 && data.type <= 5 ? data.type : 0);
  def.skin = data.skin;
  def.moveSpeed = data.moveSpeed;

  // The gameplay components go on while the object is inactive, so that each sees the others set up
  // when its creation hook runs.
  const bool wasActive = parent.activeSelf();
  parent.SetActive(false);
  Humanoid h = BuildHumanoid(world, &parent.transform(), def);
  engine::GameObject& body = *h.body;

  BasicMovement& movement = body.AddComponent<BasicMovement>();
  movement.animator = h.animator;
  movement.stoppingDistance = data.stoppingDistance;
  movement.moveSpeed = data.moveSpeed;
  movement.totalHealth = data.health;
  movement.landingDamage = config.landingDamage;
  movement.currentDeathDelay = config.currentDeathDelay;
  movement.releaseTutorialDelay = config.releaseTutorialDelay;
  movement.standUpSpeed = config.standUpSpeed;

  HeadController& head = body.AddComponent<HeadController>();
  head._ignoreCamera = config.enemyHead.ignoreCamera;
  head._keepAnimating = config.enemyHead.keepAnimating;
  head._anim = h.animator;
  body.AddComponent<LimbsHandler>()._anim = h.animator;

  for (std::size_t i = 0; i < h.parts.size(); ++i) {
    engine::Rigidbody* rb = h.parts[i].get();
    if (!rb) continue;
    GrabbableRagdollPart& part = rb->gameObject().AddComponent<GrabbableRagdollPart>();
    part.isHead = i == static_cast<std::size_t>(RagdollPart::Head);
    part.grabbleBody = rb;
    part.enemyController = &movement;
    if (gRagdollPartSetup) gRagdollPartSetup(part);
    rb->gameObject().AddComponent<GroundSensor>().body = &movement;
  }

  Enemy& enemy = parent.AddComponent<Enemy>();
  GameManager* gm = GameManager::instance.get();
  enemy.Annoying = gm && gm->Annoying;
  enemy.isTutorialEnemy = data.isTutorialEnemy;
  enemy.isTutorialHeadshotEnemy = data.isTutorialHeadshotEnemy;
  enemy.isGrabbingTutorial = data.isGrabbingTutorial;
  enemy.stoppingDistance = data.stoppingDistance;
  enemy.moveSpeed = data.moveSpeed;
  enemy.health = data.health;
  enemy.movementController = &movement;
  enemy.LookAtTarget = h.aimPoint;
  enemy.type = def.type;
  for (auto& face : h.faces) enemy.allExpressions.push_back(face);
  if (!h.renderers.empty()) {
    enemy.bodyRenderer = h.renderers.front();
    enemy.bodyPartRenderers.assign(h.renderers.begin() + 1, h.renderers.end());
  }
  enemy._bodyIndex = data.body;
  enemy._skinIndex = data.skin;
  enemy._bodyTypes.push_back(BodyType{h.body, {}});
  enemy.groundLevelY = config.groundLevelY;
  enemy.checkpointDelay = config.checkpointDelay;
  enemy.currentDeathDelay = config.currentDeathDelay;
  if (data.isTutorialEnemy || data.isGrabbingTutorial || data.isTutorialHeadshotEnemy)
    enemy.tutorialHint = world.FindComponent<Tutorial>(true);
  movement.mainController = &enemy;

  if (data.focus) {
    FocusOnObject& focus = parent.AddComponent<FocusOnObject>();
    focus.Title = data.focus->title;
    focus.focusSize = data.focus->size;
    focus.Offset = data.focus->offset;
    focus.focusTarget = h.head;
  }
  parent.SetActive(wasActive);
  return &enemy;
}

engine::Ref<Hostage> BuildHostage(engine::GameObject& parent, const HostageData& data, engine::GameObject& pos,
                                  engine::GameObject& finalpos, LevelInfo* level) {
  (void)data;
  const CharacterConfig& config = CharacterConfig::Current();
  const bool wasActive = parent.activeSelf();
  parent.SetActive(false);
  HumanoidDef def;
  def.name = parent.name();
  def.hostage = true;
  Humanoid h = BuildHumanoid(parent.world(), &parent.transform(), def);

  engine::Rigidbody& rb = parent.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{
      .mass = 60, .constraints = engine::RigidbodyConstraints::FreezeRotation});
  parent.AddComponent<engine::CapsuleCollider>(0.3f, 1.75f, 1, engine::Vec3(0, 0.875f, 0));

  HeadController& head = h.body->AddComponent<HeadController>();
  head._ignoreCamera = config.hostageHead.ignoreCamera;
  head._keepAnimating = config.hostageHead.keepAnimating;
  head._anim = h.animator;

  Hostage& hostage = parent.AddComponent<Hostage>();
  hostage.anim = h.animator;
  hostage.rb = &rb;
  hostage.pos = &pos;
  hostage.finalpos = &finalpos;
  hostage.sad = h.faces[0];
  hostage.happy = h.faces[1];
  hostage.levelInfo = level;
  hostage.runDelay = config.hostageRunDelay;
  hostage.runDuration = config.hostageRunDuration;
  parent.SetActive(wasActive);
  return &hostage;
}

void RegisterCharacterFactories() {
  LevelFactories& f = LevelFactories::Get();
  f.enemy = [](engine::GameObject& parent, const EnemyData& data, LevelBuildContext&) {
    return BuildEnemy(parent, data);
  };
  f.hostage = [](engine::GameObject& parent, const HostageData& data, engine::GameObject& pos,
                 engine::GameObject& finalpos, LevelBuildContext& ctx) {
    return BuildHostage(parent, data, pos, finalpos, &ctx.level);
  };
}

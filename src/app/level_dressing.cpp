/*
 * Builds the looks of level pieces from primitive shapes and ties their effects, wins and closing
 * views to game events. RegisterLevelDressing stores callbacks in the shared LevelFactories; each
 * later call dresses one helicopter, chest or finish, or puts a new level on its start view.
 * BuildLevelCameras has to run first, because the callbacks keep a copy of the LevelCameras it
 * returns and aim those views at the piece being dressed. Event handlers outlive the functions
 * that add them, so they hold Refs, tested before use, and shared counters. WireHeadshot and
 * BuildCloudLayer stand apart and are called on their own.
 */
#include "app/level_dressing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "characters/animation_event.h"
#include "characters/enemy.h"
#include "characters/objects_ht_detector.h"
#include "game/chest_manager.h"
#include "game/finish_line.h"
#include "game/game_manager.h"
#include "game/gradient.h"
#include "game/level_builder.h"
#include "game/level_data.h"
#include "game/level_info.h"
#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/rig/virtual_camera.h"
#include "player/camera_manager.h"
#include "ui/texture_player.h"
#include "ui/ui_manager.h"
#include "web/grabbable_ragdoll_part.h"

namespace app {
namespace {

using namespace engine;

std::shared_ptr<Material> Lit(Color c) {
  return std::make_shared<Material>(ShaderKind::Lit, c);
}

// `position` is in the parent's space, so the new object moves and turns with its parent.
GameObject& Child(GameObject& parent, std::string name, Vec3 position = Vec3(0)) {
  GameObject& o = parent.world().CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(position);
  return o;
}

// A shape under `parent`: its own object, so the shape's scale does not reach the parent's children.
GameObject& Shape(GameObject& parent, std::string name, PrimitiveType type, Vec3 position, Vec3 scale,
                  const std::shared_ptr<Material>& material, Vec3 euler = Vec3(0)) {
  GameObject& o = Child(parent, std::move(name), position);
  o.transform().SetLocalScale(scale);
  o.transform().SetLocalRotation(Euler(euler));
  o.AddComponent<MeshRenderer>(type, material);
  return o;
}

// A one-shot burst that waits to be played.
ParticleSystem& Burst(GameObject& parent, std::string name, Vec3 position, int count, Color a, Color b,
                      float speed, float gravity) {
  GameObject& o = Child(parent, std::move(name), position);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.duration = 1.2f;
  ps.looping = false;
  ps.playOnAwake = false;
  ps.startLifetime = {0.9f, 1.6f};
  // The slowest particle leaves at 60% of `speed`: confetti, with 7, spreads over 4.2 to 7.
  ps.startSpeed = {speed * 0.6f, speed};
  ps.startSize = {0.08f, 0.16f};
  ps.startRotation = {0, 360};
  ps.angularVelocity = {-360, 360};
  ps.startColor = a;
  ps.startColor2 = b;
  ps.gravityModifier = gravity;
  ps.drag = 0.6f;
  // With no steady rate, the burst entry below is the only source of particles.
  ps.rateOverTime = 0;
  ps.shape = ParticleShape::Cone;
  ps.shapeAngle = 30;
  ps.shapeRadius = 0.2f;
  ps.bursts.push_back({0, count, 1, 0.01f});
  return ps;
}

// Confetti in the finish's colours.
ParticleSystem& Confetti(GameObject& parent, std::string name, Vec3 position) {
  return Burst(parent, std::move(name), position, 60, {1.0f, 0.25f, 0.45f, 1}, {0.2f, 0.8f, 1.0f, 1}, 7,
               0.6f);
}

std::vector<CurveKey> Keys(std::initializer_list<CurveKey> keys) {
  return keys;
}

// ---- Helicopter ----

std::shared_ptr<const AnimatorController> RotorController() {
  // Built on the first call, then shared as const by every helicopter. The clips address "Rotor"
  // and "TailRotor" by name, so DressHelicopter must keep those names on its hubs.
  static std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    const float L = 0.3f;
    AnimationClip spin("Rotor", L, true);
    // Linear keys keep an even 360 / 0.3 = 1200 degrees per second, so the loop's end meets its
    // start without a change of pace.
    spin.Rotate("Rotor", Keys({{0, {0, 0, 0}}, {L * 0.5f, {0, 180, 0}}, {L, {0, 360, 0}}}),
                Interpolation::Linear);
    spin.Rotate("TailRotor", Keys({{0, {0, 0, 0}}, {L * 0.5f, {180, 0, 0}}, {L, {360, 0, 0}}}),
                Interpolation::Linear);
    c->AddState("Spin", std::move(spin));
    c->SetIKPass(false);
    return c;
  }();
  return controller;
}

void DressHelicopter(GameObject& heli, LevelBuildContext& ctx, const LevelCameras& cameras) {
  const auto body = Lit({0.85f, 0.18f, 0.16f, 1});
  const auto dark = Lit({0.16f, 0.17f, 0.20f, 1});
  const auto glass = Lit({0.55f, 0.80f, 0.95f, 1});
  GameObject& model = Child(heli, "Model");
  // The quarter turn about X lays the upright capsule along Z, in line with the tail behind it.
  Shape(model, "Cabin", PrimitiveType::Capsule, {0, 1.25f, 0}, {1.5f, 1.2f, 1.5f}, body, {90, 0, 0});
  Shape(model, "Window", PrimitiveType::Sphere, {0, 1.45f, 0.85f}, {1.1f, 0.8f, 0.8f}, glass);
  Shape(model, "Tail", PrimitiveType::Box, {0, 1.45f, -2.3f}, {0.3f, 0.3f, 2.6f}, body);
  Shape(model, "Fin", PrimitiveType::Box, {0, 1.9f, -3.5f}, {0.12f, 0.8f, 0.5f}, body);
  Shape(model, "SkidL", PrimitiveType::Box, {-0.65f, 0.08f, 0}, {0.1f, 0.1f, 2.4f}, dark);
  Shape(model, "SkidR", PrimitiveType::Box, {0.65f, 0.08f, 0}, {0.1f, 0.1f, 2.4f}, dark);
  Shape(model, "Mast", PrimitiveType::Cylinder, {0, 2.2f, 0}, {0.15f, 0.2f, 0.15f}, dark);
  // Each hub is an unscaled object of its own, so turning it carries the blades round without
  // distorting them.
  GameObject& rotor = Child(heli, "Rotor", {0, 2.45f, 0});
  Shape(rotor, "BladeA", PrimitiveType::Box, {0, 0, 0}, {5.2f, 0.05f, 0.28f}, dark);
  Shape(rotor, "BladeB", PrimitiveType::Box, {0, 0, 0}, {0.28f, 0.05f, 5.2f}, dark);
  GameObject& tail = Child(heli, "TailRotor", {0.2f, 1.9f, -3.5f});
  Shape(tail, "Blade", PrimitiveType::Box, {0, 0, 0}, {0.04f, 1.1f, 0.14f}, dark);
  heli.AddComponent<Animator>(RotorController());

  // The lift-off view: from above the hero's last stop, looking past him at the helicopter as it climbs.
  if (VirtualCamera* view = cameras.ending2.get()) {
    const Vec3 to = heli.transform().position();
    // Without a usable stop, the view assumes the hero comes from 12 units away on the -Z side.
    Vec3 from = to + Vec3(0, 0, -12);
    const LevelInfo& level = ctx.level;
    if (level.playerPath && !level.stoppingWaypoints.empty()) {
      // Stops are indices into the path's children; one outside that range leaves the fallback
      // above in place.
      const int last = level.stoppingWaypoints.back();
      if (last >= 0 && last < level.playerPath->transform().childCount())
        from = level.playerPath->transform().GetChild(last)->position();
    }
    // Height is dropped before normalizing, so that a level difference does not shorten the
    // setback. With the stop at (0, 0, 88) and the helicopter at (0, 3, 100), `back` becomes (0,
    // 0, -1) and the camera point lands at (0, 4.5, 85).
    Vec3 back = from - to;
    back.y = 0;
    back = Normalize(back);
    // The camera point hangs from the level root and stays put, while the aim target hangs from
    // the helicopter and climbs with it.
    GameObject& point = ctx.root.world().CreateObject("Helicopter View", &ctx.root.transform());
    point.transform().SetPosition(from + back * 3.0f + Vec3(0, 4.5f, 0));
    GameObject& aim = Child(heli, "Helicopter View Target", {0, 2.5f, 0});
    // Ending2 is one camera shared by the levels, so each dressed helicopter aims it afresh and
    // the last one dressed wins.
    view->SetFollow(&point.transform());
    view->SetLookAt(&aim.transform());
  }
}

// ---- Chest ----

std::shared_ptr<const AnimatorController> ChestController() {
  // One controller serves all chests; each chest's own Animator is what tells an open one from a
  // closed one.
  static std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Unlock");
    AnimationClip closed("Closed", 1, true);
    closed.Rotate("Lid", Keys({{0, {0, 0, 0}}, {1, {0, 0, 0}}}));
    const float L = 0.7f;
    AnimationClip open("Open", L, false);
    // A small jump of the whole chest, then the lid swings back past upright and settles.
    open.Move("Body", Keys({{0, {0, 0, 0}}, {0.15f, {0, 0.12f, 0}}, {0.3f, {0, 0, 0}}, {L, {0, 0, 0}}}));
    // The lid waits out the first 0.2 s of the hop, overshoots to 120 degrees at 0.5 s, then falls
    // back to 105 by the end.
    open.Rotate("Lid", Keys({{0, {0, 0, 0}}, {0.2f, {0, 0, 0}}, {0.5f, {-120, 0, 0}}, {L, {-105, 0, 0}}}));
    // The coins fly out as the lid passes upright: the AnimationEvent relay raises event 0.
    open.AddEvent(0.4f, kFireEventName, 0, 0);
    c->AddState("Closed", std::move(closed));
    c->AddState("Open", std::move(open));
    // No transition leads back, so a chest that has opened stays open.
    c->AddTransition("Closed", "Open").WhenTrigger("Unlock").Duration(0.05f);
    c->SetIKPass(false);
    return c;
  }();
  return controller;
}

void DressChest(GameObject& chest, ChestManager& manager) {
  const auto wood = Lit({0.55f, 0.33f, 0.16f, 1});
  const auto gold = Lit({0.98f, 0.78f, 0.20f, 1});
  // The Open clip moves "Body", so the box, the coins and the lid are its children and hop
  // together.
  GameObject& body = Child(chest, "Body");
  Shape(body, "Box", PrimitiveType::Box, {0, 0.22f, 0}, {0.8f, 0.44f, 0.56f}, wood);
  Shape(body, "Band", PrimitiveType::Box, {0, 0.22f, 0}, {0.84f, 0.08f, 0.6f}, gold);
  // The coins' top is at 0.42 + 0.03 = 0.45, just above the box's rim at 0.44, so they show once
  // the lid swings away; until then the lid covers them.
  Shape(body, "Coins", PrimitiveType::Box, {0, 0.42f, 0}, {0.7f, 0.06f, 0.46f}, gold);
  // The lid turns about its back edge.
  GameObject& lid = Child(body, "Lid", {0, 0.44f, -0.28f});
  // The lid object's origin is the hinge. The 0.28 offset cancels the hinge's -0.28, which centres
  // the closed lid over the box while leaving the turn about the back edge.
  Shape(lid, "Top", PrimitiveType::Box, {0, 0.08f, 0.28f}, {0.8f, 0.16f, 0.56f}, wood);
  Shape(lid, "Lock", PrimitiveType::Box, {0, 0.0f, 0.57f}, {0.14f, 0.16f, 0.05f}, gold);

  Animator& animator = chest.AddComponent<Animator>(ChestController());
  manager.chestAnimator = Ref<Animator>(animator);
  manager.chestParticles.push_back(Ref<ParticleSystem>(
      Burst(chest, "Coin Burst", {0, 0.5f, 0}, 40, {1, 0.85f, 0.2f, 1}, {1, 0.65f, 0.1f, 1}, 5, 1.0f)));
  // Slightly negative gravity lets the sparkles drift upwards while the coins fall.
  manager.chestParticles.push_back(Ref<ParticleSystem>(
      Burst(chest, "Sparkle", {0, 0.6f, 0}, 25, {1, 1, 0.8f, 1}, {1, 1, 1, 1}, 2.5f, -0.05f)));
  // The leading `::` names the component at global scope, whatever `using namespace engine` brings
  // in under the same name.
  auto& relay = chest.AddComponent<::AnimationEvent>();
  // The Open clip's event carries index 0, so this slot must exist before the handler is added.
  relay._events.resize(1);
  Ref<ChestManager> self(manager);
  relay._events[0].Add([self] {
    if (self) self->PlayParticles();
  });
}

// ---- Finish pieces ----

void AimEndingView(VirtualCamera* view, GameObject& finish, Vec3 from, Vec3 at) {
  // `from` and `at` are in the finish's own space and become its children, so the view turns with
  // a rotated finish. With no camera, the finish is simply left without a view.
  if (!view) return;
  GameObject& point = Child(finish, "Finish View", from);
  GameObject& target = Child(finish, "Finish View Target", at);
  view->SetFollow(&point.transform());
  view->SetLookAt(&target.transform());
}

void DressLine(GameObject& o, FinishLine& line, const FinishData& fd) {
  const auto post = Lit({0.95f, 0.95f, 0.97f, 1});
  const float halfWidth = fd.size.x * 0.5f;
  // Half the height serves as both centre and scale, which counts on the cylinder being 2 units
  // tall at scale 1: the post then stands from the ground up to `fd.size.y`.
  Shape(o, "PostL", PrimitiveType::Cylinder, {-halfWidth, fd.size.y * 0.5f, 0},
        {0.2f, fd.size.y * 0.5f, 0.2f}, post);
  Shape(o, "PostR", PrimitiveType::Cylinder, {halfWidth, fd.size.y * 0.5f, 0}, {0.2f, fd.size.y * 0.5f, 0.2f},
        post);
  // A chequered banner: alternating squares across the top.
  const auto black = Lit({0.1f, 0.1f, 0.12f, 1});
  // The cast drops a part square: a width of 4.2 gives 8 squares covering 4.0, and the last 0.2 at
  // the right post stays bare.
  const int squares = static_cast<int>(fd.size.x / 0.5f);
  for (int i = 0; i < squares; ++i) {
    const float x = -halfWidth + 0.25f + 0.5f * static_cast<float>(i);
    Shape(o, "Flag" + std::to_string(i), PrimitiveType::Box, {x, fd.size.y - 0.25f, 0}, {0.5f, 0.25f, 0.05f},
          i % 2 == 0 ? black : post);
    // The second row sits one square's height lower and swaps the colours of the first.
    Shape(o, "FlagB" + std::to_string(i), PrimitiveType::Box, {x, fd.size.y - 0.5f, 0}, {0.5f, 0.25f, 0.05f},
          i % 2 == 0 ? post : black);
  }
  line.winParticles.push_back(Ref<ParticleSystem>(Confetti(o, "ConfettiL", {-halfWidth, fd.size.y, 0})));
  line.winParticles.push_back(Ref<ParticleSystem>(Confetti(o, "ConfettiR", {halfWidth, fd.size.y, 0})));
}

void DressTower(GameObject& o, FinishTower& tower, const FinishData& fd) {
  // Set before the stairs are built, because they sample their colours from it below.
  tower.stairsGradient = Gradient{{{0, {0.98f, 0.55f, 0.20f, 1}}, {1, {0.95f, 0.20f, 0.45f, 1}}}};
  // `size.z` is the length of a single step here: 1.5 with 6 steps makes the tower 9 deep.
  const float depth = fd.size.z * static_cast<float>(fd.steps);
  // The innermost stair is 0.5 wide about this line, so its near face stays 0.35 outside the
  // finish's half width.
  const float halfWidth = fd.size.x * 0.5f + 0.6f;
  // Stairs rising on both sides of the path, coloured along the gradient, to the chest's pedestal.
  constexpr int kStairs = 5;
  // Stepping by 2 visits only -1 and 1, the left and the right side.
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < kStairs; ++i) {
      const float t = static_cast<float>(i) / (kStairs - 1);
      // Heights grow outwards from the path: 0.4, 0.85, 1.3, 1.75 and 2.2. Each stair runs the
      // whole length, from z = -1 to z = `depth`, and half its height as centre puts its foot on
      // the ground.
      const float h = 0.4f + 0.45f * static_cast<float>(i);
      Shape(o, "Stair" + std::to_string(side) + "_" + std::to_string(i), PrimitiveType::Box,
            {static_cast<float>(side) * (halfWidth + 0.5f * static_cast<float>(i)), h * 0.5f,
             depth * 0.5f - 0.5f},
            {0.5f, h, depth + 1.0f}, Lit(tower.stairsGradient.Evaluate(t)));
    }
  }
  Shape(o, "Pedestal", PrimitiveType::Cylinder, {0, 0.04f, depth - fd.size.z}, {1.1f, 0.04f, 1.1f},
        Lit({0.98f, 0.85f, 0.35f, 1}));
  // The top of the outermost stair, 2.2; its centre is 4 * 0.5 = 2 beyond `halfWidth`, which is
  // where the confetti starts.
  const float top = 0.4f + 0.45f * (kStairs - 1);
  tower.winParticles.push_back(
      Ref<ParticleSystem>(Confetti(o, "ConfettiL", {-halfWidth - 2, top, depth * 0.5f})));
  tower.winParticles.push_back(
      Ref<ParticleSystem>(Confetti(o, "ConfettiR", {halfWidth + 2, top, depth * 0.5f})));
}

void DressFight(GameObject& o, FinishFight& fight, const FinishData& fd) {
  // The longer side decides, so the ring takes in the whole finish area: a 6 by 4 finish gives 3 +
  // 2.5 = 5.5.
  const float radius = std::max(fd.size.x, fd.size.z) * 0.5f + 2.5f;
  Shape(o, "Ring", PrimitiveType::Cylinder, {0, 0.02f, 0}, {radius * 2, 0.02f, radius * 2},
        Lit({0.85f, 0.30f, 0.25f, 0.9f}));
  // Raised 0.01 above the outer disc, so that the two top faces do not coincide and flicker.
  Shape(o, "RingInner", PrimitiveType::Cylinder, {0, 0.03f, 0}, {radius * 1.8f, 0.02f, radius * 1.8f},
        Lit({0.93f, 0.86f, 0.72f, 1}));
  const auto pole = Lit({0.2f, 0.2f, 0.24f, 1});
  const Color flags[4] = {
      {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.35f, 1}};
  for (int i = 0; i < 4; ++i) {
    // The parity of `i` picks the x side and its half picks the z side, so 0 to 3 visit the four
    // corners once each. The corners lie outside the round ring.
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * radius;
    const float z = (i < 2 ? -1.0f : 1.0f) * radius;
    Shape(o, "Pole" + std::to_string(i), PrimitiveType::Cylinder, {x, 1.2f, z}, {0.12f, 1.2f, 0.12f}, pole);
    Shape(o, "Pennant" + std::to_string(i), PrimitiveType::Box, {x + 0.35f, 2.15f, z}, {0.7f, 0.4f, 0.04f},
          Lit(flags[i]));
    fight.winParticles.push_back(
        Ref<ParticleSystem>(Confetti(o, "Confetti" + std::to_string(i), {x, 2.4f, z})));
  }
}

// The fight is won once the hero stands in it and the last checkpoint's enemies are all down.
void WireFight(FinishFight& fight, LevelBuildContext& ctx) {
  // Without a checkpoint there is nobody to count, so no handler is added.
  if (ctx.level.totalCheckpoints.empty()) return;
  // These enemies must already be built when the finish is dressed: null entries are skipped
  // below, and one added later would not be counted.
  const std::vector<Ref<Enemy>> enemies = ctx.level.totalCheckpoints.back().enemies;
  // Shared by all the handlers, which run long after this function has returned.
  auto remaining = std::make_shared<int>(0);
  Ref<FinishFight> self(fight);
  for (const Ref<Enemy>& enemy : enemies) {
    if (!enemy) continue;
    *remaining += 1;
    // One flag per enemy, so that a death reported twice lowers the count once.
    auto counted = std::make_shared<bool>(false);
    enemy->_onDie.Add([self, remaining, counted] {
      if (*counted) return;
      *counted = true;
      // With three enemies, the third death brings the count to 0 and is the only one to reach the
      // armed test.
      if (--*remaining == 0 && self && self->IsArmed()) self->WinFight();
    });
  }
}

// A death this soon after a web on the head was that web's doing (the electric death takes 1 s).
constexpr double kHeadshotWindow = 1.5;
// Contacts of one physics step arrive together.
constexpr double kSameStep = 0.001;

}  // namespace

// Links two events, a hit on the head and the enemy's death, through one shared record of times.
// The ragdoll parts must already be on the enemy, because the head is looked up once, here.
void WireHeadshot(Enemy& enemy) {
  std::vector<GrabbableRagdollPart*> parts;
  enemy.gameObject().GetComponentsInChildren(parts, true);
  GrabbableRagdollPart* head = nullptr;
  for (GrabbableRagdollPart* part : parts)
    if (part->IfIsHead()) head = part;
  // An enemy without a head part gets no detector and can never score a headshot.
  if (!head) return;
  auto& detector = head->gameObject().AddComponent<ObjectsHtDetector>();
  // The web's own contact may kill the enemy before or after this detector hears of the same contact
  // (the order contacts are delivered in), so each side notes its time and the later one decides.
  struct Shot {
    // Both times start far in the past, meaning "not yet": a death at 10 s with no head hit leaves
    // a gap of about 1e9, well outside the window.
    double headHit = -1e9;
    double death = -1e9;
    bool shown = false;
  };
  auto shot = std::make_shared<Shot>();
  auto show = [shot] {
    // Both handlers can reach this point for the same enemy, but the message appears once.
    if (shot->shown) return;
    shot->shown = true;
    engine::Log::Info("Flow : Enemy : Headshot");
    // Looked up when the headshot happens, not captured, as the manager may not exist when the
    // enemy is built.
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->uiManager) gm->uiManager->ShowHeadshot();
  };
  Ref<GrabbableRagdollPart> part(*head);
  detector._onHit.Add([part, shot, show] {
    if (!part) return;
    const double now = part->world().time().time();
    // Death came first: its handler has already noted the time, and a head contact within the same
    // step still counts towards it.
    if (now - shot->death <= kSameStep) {
      show();
      return;
    }
    // Head hit first: only the time is noted, and the death handler decides. Hits on a dead enemy
    // are ignored, as are those on one not yet activated, except in the annoying variant.
    if (!part->ifEnemyDead() && (part->ifEnemyActivated() || part->Annoying())) shot->headHit = now;
  });
  Ref<Enemy> self(enemy);
  enemy._onDie.Add([self, shot, show] {
    if (!self) return;
    // Stored before the test, so that a head contact delivered later in this step finds it.
    shot->death = self->world().time().time();
    // A head hit at 12.0 s and a death at 13.0 s count as a headshot; a death at 14.0 s does not.
    if (shot->death - shot->headHit <= kHeadshotWindow) show();
  });
}

Ref<TexturePlayer> BuildCloudLayer(World& world) {
  // Soft white puffs on a clear tile; the tile repeats, so the puffs wrap across its edges.
  constexpr int kSize = 128;
  auto image = MakeSharedImage(kSize, kSize, Color{1, 1, 1, 0});
  // Each entry holds a puff's centre in x and y and its radius in z, in pixels.
  const Vec3 puffs[] = {{20, 30, 16}, {34, 36, 12}, {80, 90, 18}, {96, 84, 12},
                        {64, 20, 10}, {110, 40, 9}, {40, 100, 11}};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float alpha = 0;
      for (const Vec3& p : puffs) {
        // Distance is measured the short way round the tile: from pixel 124 to a centre at 20 it
        // is min(104, 24) = 24.
        const float dx = std::min(std::abs(x - p.x), kSize - std::abs(x - p.x));
        const float dy = std::min(std::abs(y - p.y), kSize - std::abs(y - p.y));
        const float d = std::sqrt(dx * dx + dy * dy) / p.z;
        // `d` is 0 at the centre and 1 at the rim, so halfway out alpha is 0.75, and beyond the
        // rim it is negative and loses to 0. Overlapping puffs take the denser value instead of
        // adding up.
        alpha = std::max(alpha, 1.0f - d * d);
      }
      SetPixel(*image, x, y, Color{1, 1, 1, std::clamp(alpha, 0.0f, 1.0f) * 0.75f});
    }
  auto material = std::make_shared<Material>(ShaderKind::Unlit, Color::White());
  material->blend = BlendMode::AlphaBlend;
  // The plane lies flat above the camera and is seen from below, its back side.
  material->doubleSided = true;
  material->SetMainTexture(image);
  // The plane is 10 units a side and scaled by 40, so 8 repeats make each tile 50 units wide.
  material->SetMainTextureScale({8, 8});
  GameObject& clouds = world.CreateObject("Clouds");
  clouds.transform().SetPosition({0, 16, 60});
  clouds.transform().SetLocalScale({40, 1, 40});
  clouds.AddComponent<MeshRenderer>(PrimitiveType::Plane, material);
  return Ref<TexturePlayer>(clouds.AddComponent<TexturePlayer>());
}

// `follow` must have its targets set before this call, because the start camera takes them over
// once and would not notice a later change.
LevelCameras BuildLevelCameras(World& world, CameraManager& manager, VirtualCamera& follow) {
  LevelCameras cams;
  cams.manager = Ref<CameraManager>(manager);
  cams.follow = Ref<VirtualCamera>(follow);
  auto make = [&world](const char* role, float damping) {
    GameObject& o = world.CreateObject(role);
    VirtualCamera& v = o.AddComponent<VirtualCamera>();
    v.role = role;
    v.followDamping = damping;
    v.fieldOfView = 55;
    // Cameras begin switched off, so that none of them competes for the view before the manager
    // selects it.
    v.SetEnabled(false);
    return Ref<VirtualCamera>(v);
  };
  // The start view stands higher and further back than the following one, so that the menu shows the
  // hero with the way ahead of him; play switches to the following view.
  cams.start = make("StartCam", 0.4f);
  cams.start->offsetInTargetSpace = true;
  cams.start->followOffset = {1.2f, 5.2f, -8.4f};
  cams.start->SetFollow(follow.follow());
  cams.start->SetLookAt(follow.lookAt());
  // The first listed camera is the current one, so it is the one switched on.
  cams.start->SetEnabled(true);
  follow.SetEnabled(false);
  cams.ending1 = make("Ending1", 0.6f);
  cams.ending2 = make("Ending2", 0.8f);
  cams.fightComplete = make("FightComplete", 0.5f);
  // Emptied first, so the list holds exactly the five entries below, with the start camera in
  // front.
  manager.cameras.clear();
  manager.cameras.push_back({CameraState::StartCam, cams.start});
  manager.cameras.push_back({CameraState::FollowCam, cams.follow});
  manager.cameras.push_back({CameraState::Ending1, cams.ending1});
  manager.cameras.push_back({CameraState::Ending2, cams.ending2});
  manager.cameras.push_back({CameraState::FightComplete, cams.fightComplete});
  // Has to name the camera that was enabled above, or the manager's state and the picture would
  // disagree from the start.
  manager.currentCamera = manager.cameras.front();
  return cams;
}

void RegisterLevelDressing(const LevelCameras& cameras, Ref<GameObject> hero) {
  // The factories are shared across scenes; assigning replaces the callbacks of an earlier scene
  // together with the cameras they captured.
  LevelFactories& f = LevelFactories::Get();
  // The fight's closing view faces the hero from in front, looking at his chest.
  if (hero && cameras.fightComplete) {
    GameObject& look = hero->world().CreateObject("VictoryLook", &hero->transform());
    look.transform().SetLocalPosition({0, 1.2f, 0});
    // In the hero's own space +Z is ahead of him, so 4.2 puts the camera in front, and it keeps
    // facing him as he turns.
    cameras.fightComplete->offsetInTargetSpace = true;
    cameras.fightComplete->followOffset = {1.2f, 2.0f, 4.2f};
    cameras.fightComplete->SetFollow(&hero->transform());
    cameras.fightComplete->SetLookAt(&look.transform());
  }
  f.helicopter = [cameras](GameObject& heli, LevelBuildContext& ctx) { DressHelicopter(heli, ctx, cameras); };
  f.chest = [](GameObject& chest, ChestManager& manager, LevelBuildContext&) { DressChest(chest, manager); };
  f.finish = [cameras](GameObject& o, FinishLine& finish, const FinishData& fd, LevelBuildContext& ctx) {
    Ref<CameraManager> manager = cameras.manager;
    CameraState view = CameraState::Ending1;
    // Only a tower repeats `size.z` per step; the other kinds are one `size.z` deep.
    const float depth = fd.size.z * static_cast<float>(fd.kind == FinishKind::tower ? fd.steps : 1);
    switch (fd.kind) {
      case FinishKind::line:
        DressLine(o, finish, fd);
        break;
      case FinishKind::tower:
        // The cast is unchecked: `fd.kind` must match the class that `finish` was created as.
        DressTower(o, static_cast<FinishTower&>(finish), fd);
        break;
      case FinishKind::fight:
        DressFight(o, static_cast<FinishFight&>(finish), fd);
        WireFight(static_cast<FinishFight&>(finish), ctx);
        // This camera already follows the hero, so the fight skips AimEndingView below.
        view = CameraState::FightComplete;
        break;
      case FinishKind::none:
        // Leaves before the handler is added, so this kind triggers no camera change.
        return;
    }
    // The camera stands to the left and beyond the finish, looking back at it. A line of size (4,
    // 3, 1) gives a camera at (-6.5, 3.2, 5.5) aimed at (0, 0.8, 0.5).
    if (view == CameraState::Ending1)
      AimEndingView(cameras.ending1.get(), o, {-fd.size.x - 2.5f, 3.2f, depth + 4.5f},
                    {0, 0.8f, depth - fd.size.z * 0.5f});
    finish._onFinish.Add([manager, view] {
      if (manager) manager->OnCameraChanged(view);
    });
  };
  f.level = [cameras](LevelBuildContext&) {
    // A new level starts on the start view whatever the last one ended on; play turns to the following one.
    if (cameras.manager) cameras.manager->OnCameraChanged(CameraState::StartCam);
  };
}

}  // namespace app

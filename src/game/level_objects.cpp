/*
 * Builds a level's scenery objects from their parsed data. Each is created inactive under one
 * shared holder, given its shape, body, detectors and behaviours in a fixed order, and then
 * switched on. Actions in the data become listeners on component events, through Wire and
 * ActionListener, and some of them need a component that was added earlier. Animations and patrols
 * run clips on a child of the object, and the clips' events reach the listeners through a relay
 * component.
 */
#include "game/level_objects.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "characters/animation_event.h"
#include "characters/body_utilities.h"
#include "characters/objects_ht_detector.h"
#include "characters/props_hit_detector.h"
#include "game/basic_enemy_done.h"
#include "game/enemy_destroyer.h"
#include "game/level_builder.h"
#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "player/cam_shaker.h"
#include "player/movement_controller.h"
#include "ui/sound_player.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The model is the animated bone; the collider and the body stay on the object itself.
constexpr const char* kModel = "Model";

engine::PrimitiveType Primitive(ObjectShape shape) {
  switch (shape) {
    case ObjectShape::sphere:
      return engine::PrimitiveType::Sphere;
    case ObjectShape::cylinder:
      return engine::PrimitiveType::Cylinder;
    case ObjectShape::capsule:
      return engine::PrimitiveType::Capsule;
    case ObjectShape::box:
      break;
  }
  return engine::PrimitiveType::Box;
}

void AddShape(GameObject& o, const LevelObjectData& d) {
  // Clips move and turn this holder, while the scale sits on the mesh below it, so a clip leaves
  // the size alone. Its name must stay kModel, the name the clips address.
  GameObject& holder = o.world().CreateObject(kModel, &o.transform());
  GameObject& model = o.world().CreateObject("Mesh", &holder.transform());
  // The primitive cylinder and capsule stand two units tall.
  const bool tall = d.shape == ObjectShape::cylinder || d.shape == ObjectShape::capsule;
  model.transform().SetLocalScale({d.size.x, tall ? d.size.y * 0.5f : d.size.y, d.size.z});
  model.AddComponent<engine::MeshRenderer>(
      Primitive(d.shape), std::make_shared<engine::Material>(engine::ShaderKind::Lit, d.color));
  const float radius = std::max(d.size.x, d.size.z) * 0.5f;
  // Round colliders take the widest side: a sphere of size 1, 2, 1 gets radius 1, and a capsule 1
  // by 0.6 across gets 0.5. A cylinder is given a box collider.
  switch (d.shape) {
    case ObjectShape::sphere:
      o.AddComponent<engine::SphereCollider>(std::max({d.size.x, d.size.y, d.size.z}) * 0.5f);
      break;
    case ObjectShape::capsule:
      o.AddComponent<engine::CapsuleCollider>(radius, d.size.y);
      break;
    case ObjectShape::box:
    case ObjectShape::cylinder:
      o.AddComponent<engine::BoxCollider>(d.size);
      break;
  }
}

void AddBody(GameObject& o, const LevelObjectData& d) {
  if (d.body == ObjectBody::fixed) return;
  engine::RigidbodyDef def;
  def.mass = d.mass;
  def.isKinematic = d.body == ObjectBody::kinematic;
  def.useGravity = true;
  o.AddComponent<engine::Rigidbody>(def);
}

// What an event of the object does, as a listener of its own components.
std::function<void()> ActionListener(GameObject& o, const ObjectAction& action) {
  // The listeners hold checked references, so an event that fires after its component is gone does
  // nothing.
  switch (action.kind) {
    case ObjectAction::Kind::sound: {
      const SoundClip clip = static_cast<SoundClip>(action.value);
      SoundPlayer* player = nullptr;
      std::vector<SoundPlayer*> players;
      o.GetComponents(players);
      // One player per clip: two actions with clip 3 share a player, and an action with clip 5
      // adds a second.
      for (SoundPlayer* p : players)
        if (p->_clip == clip) player = p;
      if (!player) {
        player = &o.AddComponent<SoundPlayer>();
        player->_clip = clip;
      }
      engine::Ref<SoundPlayer> ref(*player);
      return [ref] {
        if (ref) ref->Play();
      };
    }
    case ObjectAction::Kind::shake: {
      CamShaker* shaker = o.GetComponent<CamShaker>();
      if (!shaker) shaker = &o.AddComponent<CamShaker>();
      engine::Ref<CamShaker> ref(*shaker);
      return [ref] {
        if (ref) ref->ShakeCam();
      };
    }
    case ObjectAction::Kind::damage: {
      // Looked up now, not when the event fires, so health has to be added before the wiring. On
      // an object without health the reference is empty and damage does nothing.
      engine::Ref<BasicEnemyDone> ref(o.GetComponent<BasicEnemyDone>());
      const int amount = action.value;
      return [ref, amount] {
        if (ref) ref->TakeDamage(amount);
      };
    }
  }
  return [] {};
}

void Wire(GameObject& o, engine::Event<>& event, const std::vector<ObjectAction>& actions) {
  for (const ObjectAction& a : actions) event.Add(ActionListener(o, a));
}

std::vector<engine::CurveKey> Keys(std::initializer_list<engine::CurveKey> keys) {
  return keys;
}

std::shared_ptr<const engine::AnimatorController> LoopController(engine::AnimationClip clip) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddState(clip.name(), std::move(clip));
  c->SetIKPass(false);
  return c;
}

void AddAnimation(GameObject& o, const ObjectAnimationData& a) {
  const float L = a.period;
  engine::AnimationClip clip("Loop", L, true);
  switch (a.kind) {
    case ObjectAnimationData::Kind::spin:
      // Linear keys keep the turn speed even. With amount 360 and period 2 the model is at 180
      // after one second and ends as it began; an amount that is no whole number of turns, such as
      // 90, jumps back at each loop.
      clip.Rotate(kModel, Keys({{0, {0, 0, 0}}, {L * 0.5f, {0, a.amount * 0.5f, 0}}, {L, {0, a.amount, 0}}}),
                  engine::Interpolation::Linear);
      break;
    case ObjectAnimationData::Kind::swing:
      // With period 2 and amount 30 the model is at 30 at 0.5 s, 0 at 1 s, -30 at 1.5 s and back
      // at 0 at 2 s, so the loop closes without a jump.
      clip.Rotate(kModel, Keys({{0, {0, 0, 0}},
                                {L * 0.25f, {0, 0, a.amount}},
                                {L * 0.5f, {0, 0, 0}},
                                {L * 0.75f, {0, 0, -a.amount}},
                                {L, {0, 0, 0}}}));
      break;
    case ObjectAnimationData::Kind::bob:
      clip.Move(kModel, Keys({{0, {0, 0, 0}}, {L * 0.5f, {0, a.amount, 0}}, {L, {0, 0, 0}}}));
      break;
  }
  // Event i of the clip carries i as its number, and its actions go into slot i of the relay
  // below; both loops must count alike or an event would set off another's actions.
  for (std::size_t i = 0; i < a.events.size(); ++i)
    clip.AddEvent(a.events[i].time, kFireEventName, 0, static_cast<int>(i));
  o.AddComponent<engine::Animator>(LoopController(std::move(clip)));
  auto& relay = o.AddComponent<AnimationEvent>();
  relay._events.resize(a.events.size());
  for (std::size_t i = 0; i < a.events.size(); ++i) Wire(o, relay._events[i], a.events[i].actions);
}

// The patrol's walking animation: two steps a cycle, the object advancing only while a foot moves.
void AddPatrol(GameObject& o, const PatrolData& p) {
  GameObject& holder = o.world().CreateObject("Patrol", &o.transform());
  MovementController& patrol = holder.AddComponent<MovementController>();
  // The shared defaults go on first, so the level's own delay and duration replace them where
  // given.
  if (LevelFactories::Get().patrol) LevelFactories::Get().patrol(patrol);
  if (p.directionDelay) patrol.directionDelay = *p.directionDelay;
  if (p.directionDuration) patrol.directionDuration = *p.directionDuration;
  // Turns metres per second into metres per physics step: 1 m/s with a fixed step of 0.02 s gives
  // 0.02.
  patrol.movement = p.velocity * o.world().time().fixedDeltaTime();
  patrol.activateOnCreate = true;

  const float S = p.stepTime;
  engine::AnimationClip walk("Walk", 2 * S, true);
  // With stepTime 0.5 the cycle lasts 1 s: the model is 0.12 up at 0.15 s, down at 0.3 s and still
  // until 0.5 s, then does the same for the second step.
  walk.Move(kModel, Keys({{0, {0, 0, 0}},
                          {S * 0.3f, {0, 0.12f, 0}},
                          {S * 0.6f, {0, 0, 0}},
                          {S, {0, 0, 0}},
                          {S * 1.3f, {0, 0.12f, 0}},
                          {S * 1.6f, {0, 0, 0}},
                          {2 * S, {0, 0, 0}}}));
  walk.Rotate(kModel, Keys({{0, {0, 0, 0}},
                            {S * 0.5f, {0, 0, 6}},
                            {S, {0, 0, 0}},
                            {S * 1.5f, {0, 0, -6}},
                            {2 * S, {0, 0, 0}}}));
  // Slot 0 starts a step and slot 1 halts it just as the model is down again. With S at 0.5 the
  // starts fall at 0 and 0.5 s, the halts at 0.3 and 0.8 s.
  for (float at : {0.0f, S}) {
    walk.AddEvent(at, kFireEventName, 0, 0);
    walk.AddEvent(at + S * 0.6f, kFireEventName, 0, 1);
  }
  o.AddComponent<engine::Animator>(LoopController(std::move(walk)));
  auto& relay = o.AddComponent<AnimationEvent>();
  relay._events.resize(2);
  engine::Ref<MovementController> ref(patrol);
  relay._events[0].Add([ref] {
    if (ref) ref->TakeStep();
  });
  relay._events[1].Add([ref] {
    if (ref) ref->WaitStep();
  });
}

void BuildObject(const LevelObjectData& d, GameObject& parent, std::size_t index) {
  GameObject& o = parent.world().CreateObject(d.name.empty() ? "Object " + std::to_string(index) : d.name,
                                              &parent.transform());
  // Everything goes on before the object wakes, so each creation hook sees the others (the detectors
  // their body, the body utilities every body).
  o.SetActive(false);
  o.transform().SetLocalPosition(d.pose.position);
  o.transform().SetLocalRotation(engine::Euler(d.pose.rotation));
  AddShape(o, d);
  AddBody(o, d);
  // Before any wiring, since a damage action looks for this component when its listener is made.
  if (d.health) o.AddComponent<BasicEnemyDone>().health = *d.health;
  if (d.hitForce || !d.onWebHit.empty()) {
    auto& detector = o.AddComponent<PropsHitDetector>();
    detector._hitForce = d.hitForce.value_or(0);
    // Needs AddBody to have run; a fixed object has no rigidbody to give.
    detector._rb = o.GetComponent<engine::Rigidbody>();
    Wire(o, detector._onHit, d.onWebHit);
  }
  if (!d.onHit.empty()) Wire(o, o.AddComponent<ObjectsHtDetector>()._onHit, d.onHit);
  if (d.lockRotation) o.AddComponent<LockRotation>();
  if (d.rotationOverride) o.AddComponent<RotationOverride>()._rot = *d.rotationOverride;
  if (d.disableKinematic) o.AddComponent<DisableKinematic>();
  if (d.disableCenterOfMass) o.AddComponent<DisableCenterOfMass>();
  if (d.destroyer) o.AddComponent<EnemyDestroyer>();
  if (d.animation) AddAnimation(o, *d.animation);
  if (d.patrol) AddPatrol(o, *d.patrol);
  o.SetActive(true);
}

}  // namespace

// The holder is made even for an empty list. An object without a name is called after its place in
// the list, so the first becomes "Object 0".
void BuildLevelObjects(const std::vector<LevelObjectData>& objects, GameObject& root) {
  GameObject& holder = root.world().CreateObject("Objects", &root.transform());
  for (std::size_t i = 0; i < objects.size(); ++i) BuildObject(objects[i], holder, i);
}

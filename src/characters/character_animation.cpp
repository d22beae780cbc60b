#include "characters/character_animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "characters/basic_movement.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/anim/humanoid_clips.h"

namespace {

using engine::HumanBone;
namespace s = character_states;

// Spine and chest turn the one trunk part; neck and head the one head part. The spine and neck slots
// are emptied so a skeleton that has them does not turn twice.
engine::AnimationClip Folded(engine::AnimationClip clip) {
  clip.Procedure([](engine::PoseWriter& pose, const engine::ClipTime&) {
    pose.SetRotation(HumanBone::Spine, pose.rotation(HumanBone::Spine) * pose.rotation(HumanBone::Chest));
    pose.SetRotation(HumanBone::Chest, engine::Identity());
    pose.SetRotation(HumanBone::Head, pose.rotation(HumanBone::Neck) * pose.rotation(HumanBone::Head));
    pose.SetRotation(HumanBone::Neck, engine::Identity());
  });
  return clip;
}

// A clip that has just ended hands over; events near the end are not cut off.
constexpr float kBlend = 0.2f;

std::shared_ptr<const engine::AnimatorController> BuildEnemy(float moveSpeed) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddBool(body_anim::kWalk)
      .AddTrigger(body_anim::kAttack)
      .AddTrigger(body_anim::kCurrent)
      .AddTrigger(body_anim::kHitReaction)
      .AddTrigger(body_anim::kDeath);
  c->AddState(s::kIdle, Folded(engine::MakeIdleClip()));
  c->AddState(s::kWalk, Folded(engine::MakeWalkClip(moveSpeed)));
  c->AddState(s::kAttack, Folded(engine::MakeAttackClip(body_anim::kAttackHit)));
  c->AddState(s::kHitReaction, Folded(engine::MakeHitReactionClip(body_anim::kResume)));
  c->AddState(s::kElectrocuted, Folded(engine::MakeElectrocutedClip()));
  engine::AnimationClip death = Folded(engine::MakeDeathClip());
  death.AddEvent(engine::kDeathLength, std::string(body_anim::kDeathEnd));
  c->AddState(s::kDeath, std::move(death));

  c->AddTransition(s::kIdle, s::kWalk).When(body_anim::kWalk, true).Duration(kBlend);
  c->AddTransition(s::kWalk, s::kIdle).When(body_anim::kWalk, false).Duration(kBlend);
  c->AddTransition(s::kAttack, s::kIdle).ExitTime(1).Duration(kBlend);
  c->AddTransition(s::kHitReaction, s::kIdle).ExitTime(1).Duration(kBlend);
  // Dying wins over everything; the electric shock over the rest.
  c->AddAnyStateTransition(s::kDeath).WhenTrigger(body_anim::kDeath).Duration(kBlend);
  c->AddAnyStateTransition(s::kElectrocuted).WhenTrigger(body_anim::kCurrent).Duration(0.1f);
  c->AddAnyStateTransition(s::kAttack).WhenTrigger(body_anim::kAttack).Duration(0.1f);
  c->AddAnyStateTransition(s::kHitReaction).WhenTrigger(body_anim::kHitReaction).Duration(0.05f);
  return c;
}

std::shared_ptr<const engine::AnimatorController> BuildHostage() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddTrigger("Hit").AddTrigger("_saved").AddTrigger("_run");
  c->AddState(s::kIdle, engine::MakeIdleClip());
  c->AddState(s::kCower, engine::MakeHitClip());
  c->AddState(s::kCheer, engine::MakeCheerClip());
  // The run to the helicopter is moved by a tween, so the clip carries no root motion of its own.
  c->AddState(s::kRun, engine::MakeRunClip(0));
  c->AddAnyStateTransition(s::kCower).WhenTrigger("Hit").Duration(kBlend);
  c->AddAnyStateTransition(s::kCheer).WhenTrigger("_saved").Duration(kBlend);
  c->AddAnyStateTransition(s::kRun).WhenTrigger("_run").Duration(kBlend);
  return c;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> EnemyAnimatorController(float moveSpeed) {
  static std::map<long, std::shared_ptr<const engine::AnimatorController>> bySpeed;
  const long key = std::lround(std::max(0.0f, moveSpeed) * 100.0f);
  auto& slot = bySpeed[key];
  if (!slot) slot = BuildEnemy(static_cast<float>(key) / 100.0f);
  return slot;
}

std::shared_ptr<const engine::AnimatorController> HostageAnimatorController() {
  static std::shared_ptr<const engine::AnimatorController> controller = BuildHostage();
  return controller;
}

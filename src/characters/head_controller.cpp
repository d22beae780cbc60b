/*
 * Aims all heads through two shared values, a target and a weight, which each head passes to its
 * animator during the inverse kinematics step. LookAt animates these shared values and not the
 * single heads. A head that follows the camera keeps weight 1 and sees the target move; one that
 * ignores it only has its weight raised to 1 and lowered to 0 again.
 */
#include "characters/head_controller.h"

#include <algorithm>

#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/render/camera.h"

namespace {

// The times belong together: turning 0.25 and holding 0.5 end at 0.75, which is kReturnAt.
// Changing one of the first two means changing the third.
constexpr float kTurnSeconds = 0.25f;
constexpr float kHoldSeconds = 0.5f;
constexpr float kReturnAt = 0.75f;
// Heads look at the dying enemy at this height, whatever its own height.
constexpr float kLookHeight = 1.5f;

engine::Tween SharedTargetTo(engine::Vec3 to) {
  return engine::TweenVec3([] { return HeadController::_target; },
                           [](engine::Vec3 v) { HeadController::_target = v; }, to, kTurnSeconds);
}

engine::Tween SharedWeightTo(float to) {
  return engine::TweenFloat([] { return HeadController::_lookWeight; },
                            [](float v) { HeadController::_lookWeight = v; }, to, kTurnSeconds);
}

engine::Tween SpeedTo(engine::Animator& anim, float to) {
  // The reference lets the tween outlast its animator: once that is gone, reads give 1 and writes
  // do nothing.
  engine::Ref<engine::Animator> ref(anim);
  return engine::TweenFloat([ref] { return ref ? ref->speed : 1.0f; },
                            [ref](float v) {
                              if (ref) ref->speed = v;
                            },
                            to, kTurnSeconds, &anim);
}

}  // namespace

void HeadController::OnCreate() {
  _headControllers.push_back(this);
  if (!_anim) _anim = gameObject().GetComponent<engine::Animator>();
}

// The list is static and outlives the heads, so each has to take itself out.
void HeadController::OnDestroy() {
  std::erase_if(_headControllers,
                [this](const engine::Ref<HeadController>& h) { return !h || h.get() == this; });
}

void HeadController::OnStart() {
  StartRoutine(FollowCamera());
}

// Reads the camera's position at the start and once more a frame later, which picks up a camera
// placed during the first frame. The target does not follow the camera after that.
engine::Routine HeadController::FollowCamera() {
  if (engine::Camera* cam = engine::Camera::main()) _cam = &cam->gameObject();
  if (_cam) _target = _cam->transform().position();
  co_await engine::NextFrame{};
  if (_cam) _target = _cam->transform().position();
}

void HeadController::OnInverseKinematics(int) {
  if (!_anim) return;
  _anim->SetLookAtWeight(_ignoreCamera ? _lookWeight : 1.0f);
  _anim->SetLookAtPosition(_target);
}

void HeadController::LookAt(engine::Vec3 target) {
  // Two sequences would pull the same shared values in different directions, so a new look ends
  // the running one.
  if (_lookSequence) _lookSequence.Kill(false);
  std::erase_if(_headControllers, [](const engine::Ref<HeadController>& h) { return !h; });

  const engine::Vec3 lookPoint{target.x, kLookHeight, target.z};
  // Read before _target is overwritten at the end; without a camera the heads return to the point
  // they had been looking at.
  const engine::Vec3 camera = _cam ? _cam->transform().position() : _target;

  engine::Sequence sequence = engine::NewSequence();
  sequence.SetUpdate(true);
  // Brings every animator to exactly speed 1, including those that were not slowed.
  sequence.OnComplete([] {
    for (auto& head : _headControllers)
      if (head && head->_anim) head->_anim->speed = 1;
  });
  for (auto& head : _headControllers) {
    if (!head) continue;
    if (!head->_keepAnimating && head->_anim) sequence.Insert(0, SpeedTo(*head->_anim, 0));
    sequence.Insert(0, head->_ignoreCamera ? SharedWeightTo(1) : SharedTargetTo(lookPoint));
  }
  sequence.AppendInterval(kHoldSeconds);
  for (auto& head : _headControllers) {
    if (!head) continue;
    sequence.Insert(kReturnAt, head->_ignoreCamera ? SharedWeightTo(0) : SharedTargetTo(camera));
    if (!head->_keepAnimating && head->_anim) sequence.Insert(kReturnAt, SpeedTo(*head->_anim, 1));
  }
  _lookSequence = sequence;
  // Heads that ignore the camera animate only the weight, so the point has to be in place for them
  // even when no other head moves the target.
  _target = lookPoint;
}

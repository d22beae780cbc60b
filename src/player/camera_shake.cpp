/*
 * Runs a tweened position shake on its own transform, with the rig's brain disabled from the start
 * until the tween's completion callback.
 */
#include "player/camera_shake.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/rig/camera_brain.h"
#include "platform/engine/tween/tween.h"

namespace {
constexpr float kRandomness = 90;
}

void CameraShake::OnCreate() {
  Main = this;
  // A brain set in the scene is kept; otherwise one is looked for on this same object.
  if (!brain) brain = gameObject().GetComponent<engine::CameraBrain>();
}

void CameraShake::Shake() {
  if (engine::CameraBrain* b = brain.get()) b->SetEnabled(false);
  // The brain, not this component, is captured: the shake may outlive either.
  engine::Ref<engine::CameraBrain> toRestore = brain;
  engine::ShakePosition(transform(), duration, strength, vibrato, kRandomness, false, true)
      .SetUpdate(true)
      .OnComplete([toRestore] {
        if (engine::CameraBrain* b = toRestore.get()) b->SetEnabled(true);
      });
}

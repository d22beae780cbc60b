/*
 * Two mechanisms drive the parent: a repeating timer starts the turns, and the physics step moves
 * it while both canMove and move are set.
 */
#include "player/movement_controller.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/tween/tween.h"

namespace {
constexpr const char* kChangeDir = "ChangeDir";
}

void MovementController::OnCreate() {
  if (activateOnCreate) Begin();
}

void MovementController::Begin() {
  canMove = true;
  // Without this, a second Begin could leave two timers running and turn the parent twice per
  // period.
  CancelInvoke(kChangeDir);
  InvokeRepeating(kChangeDir, directionDelay, directionDelay, [this] { ChangeDir(); });
}

void MovementController::Halt() {
  canMove = false;
  // Ends future turns only; a rotation already started is not stopped here.
  CancelInvoke(kChangeDir);
}

void MovementController::ChangeDir() {
  engine::Transform* parent = transform().parent();
  if (!parent) return;
  // Advanced with the physics step, like the walk itself, so turn and steps stay in time.
  engine::TweenRotation(*parent, {0, 180, 0}, directionDuration, engine::RotateMode::WorldAxisAdd)
      .SetUpdate(engine::UpdateType::Fixed);
}

void MovementController::TakeStep() {
  move = true;
}

void MovementController::WaitStep() {
  move = false;
}

void MovementController::OnPhysicsStep() {
  if (!canMove || !move) return;
  if (engine::Transform* parent = transform().parent()) parent->Translate(movement, false);
}

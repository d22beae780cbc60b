// Makes a level object patrol: walks its parent forward in steps (only while the walking animation
// says a foot is moving) and turns it about at a fixed period.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class MovementController : public engine::Component {
 public:
  // Added to the parent's position every physics step, in the parent's own axes.
  engine::Vec3 movement{0, 0, 0};
  // Seconds per half turn.
  float directionDuration = 1;
  // Seconds between half turns, also before the first.
  float directionDelay = 4;
  bool activateOnCreate = false;
  bool canMove = false;
  bool move = false;

  void Begin();
  void Halt();
  void ChangeDir();
  // Called by the walking animation's events.
  void TakeStep();
  void WaitStep();

 protected:
  void OnCreate() override;
  void OnPhysicsStep() override;
};

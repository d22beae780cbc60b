// One flying coin icon: pops in, waits, flies along an easing curve to its target, shrinks away and
// frees itself in its pool by hiding.
#pragma once

#include <functional>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_rect.h"

class MoveCoins : public engine::Component {
 public:
  // Flight progress per second: a flight lasts 1 / speed seconds.
  float speed = 10;
  engine::Ref<engine::GameObject> target;
  // The target is an object of the 3D world (its screen point is flown to), not an interface element.
  bool IsWordPosition = false;
  float Delay = 0.2f;
  // Flight progress to the fraction of the way covered; may leave 0..1 to overshoot.
  std::function<float(float)> behavior;
  engine::Ref<engine::UiRect> RT;
  bool startMove = false;
  engine::Ref<engine::Camera> _camera;

  // Places the icon at `pos` relative to its parent, resets its scale and starts the flight.
  void Move(engine::Vec3 pos);

  // Where the icon is: its screen point when it is a laid-out interface element, else its world position.
  engine::Vec3 CurrentPosition() const;
  void SetCurrentPosition(engine::Vec3 p);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  engine::Routine Flight();
  engine::Vec3 TargetPoint() const;
  engine::RoutineHandle flight_;
};

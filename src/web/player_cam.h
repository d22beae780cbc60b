// First-person mouse look: the mount yaws and pitches with the mouse, the body only yaws. The field of
// view can widen with the body's horizontal speed, and scene events can tween it or tilt the view.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
class Rigidbody;
}  // namespace engine

// Pitch stops at straight up and straight down.
inline constexpr float kMaxPitch = 90.0f;
// Length of the field-of-view and tilt tweens.
inline constexpr float kCamTweenTime = 0.25f;

class PlayerCam : public engine::Component {
 public:
  float sensX = 10;
  float sensY = 10;
  float multiplier = 1;
  // The body that only yaws.
  engine::Ref<engine::GameObject> orientation;
  // The camera mount that yaws and pitches.
  engine::Ref<engine::GameObject> camHolder;
  // Current pitch and yaw, degrees.
  float xRotation = 0;
  float yRotation = 0;
  bool useFluentFov = false;
  // The body whose speed drives the field of view.
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Camera> cam;
  float minMovementSpeed = 0;
  float maxMovementSpeed = 20;
  float minFov = 70;
  float maxFov = 90;
  // How fast the field of view closes on its speed target, per second (the larger, the snappier).
  float fovFollowRate = 4;

  // Tweens the field of view of the camera on this object.
  void DoFov(float endValue);
  // Tweens this object's local rotation to (0, 0, zTilt) degrees.
  void DoTilt(float zTilt);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void FluentFov(float dt);
};

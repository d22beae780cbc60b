/*
 * Adds mouse movement to stored yaw and pitch angles and writes them to the camera mount and the
 * body on each update. With useFluentFov set, the same update eases the field of view towards a
 * value chosen from the body's speed. DoFov and DoTilt work apart from it, as tweens started on
 * request.
 */
#include "web/player_cam.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/tween/tween.h"

void PlayerCam::OnStart() {
  engine::Input::SetCursorLockState(engine::CursorLockMode::Locked);
  engine::Input::SetCursorVisible(false);
}

void PlayerCam::OnUpdate() {
  const float mouseX = engine::Input::GetAxisRaw("Mouse X");
  const float mouseY = engine::Input::GetAxisRaw("Mouse Y");

  yRotation += mouseX * sensX * multiplier;
  xRotation -= mouseY * sensY * multiplier;
  // The stored angle itself is clamped, so no excess builds up that the mouse would have to undo.
  // At 85 degrees, a change of 10 gives 95, which becomes 90.
  xRotation = std::clamp(xRotation, -kMaxPitch, kMaxPitch);

  if (engine::GameObject* holder = camHolder.get())
    holder->transform().SetRotation(engine::Euler(xRotation, yRotation, 0));
  if (engine::GameObject* body = orientation.get())
    body->transform().SetRotation(engine::Euler(0, yRotation, 0));

  if (useFluentFov) FluentFov(world().time().deltaTime());
}

void PlayerCam::FluentFov(float dt) {
  engine::Camera* camera = cam.get();
  engine::Rigidbody* body = rb.get();
  if (!camera || !body) return;

  const engine::Vec3 v = body->velocity();
  const float horizontalSpeed = std::sqrt(v.x * v.x + v.z * v.z);
  // An empty or inverted range cannot be divided by, so t then just switches from 0 to 1 above
  // minMovementSpeed.
  const float span = maxMovementSpeed - minMovementSpeed;
  // Past the speed range the view stays at its limits instead of stretching without bound.
  const float t = span > 0 ? engine::Clamp01((horizontalSpeed - minMovementSpeed) / span)
                           : (horizontalSpeed > minMovementSpeed ? 1.0f : 0.0f);
  // With the defaults, a speed of 10 gives t = 0.5 and a target of 80.
  const float target = minFov + (maxFov - minFov) * t;
  // Exponential approach: the same feel at any frame rate, never overshooting.
  const float follow = 1.0f - std::exp(-std::max(0.0f, fovFollowRate) * std::max(0.0f, dt));
  // At a rate of 4, a 0.1 s frame gives a follow of about 0.33, taking 70 to about 73.3 when the
  // target is 80.
  camera->fieldOfView = engine::Lerp(camera->fieldOfView, target, follow);
}

void PlayerCam::DoFov(float endValue) {
  // A camera on this object wins over cam.
  engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
  if (!camera) camera = cam.get();
  if (!camera) return;
  engine::TweenFloat([camera] { return camera->fieldOfView; }, [camera](float f) { camera->fieldOfView = f; },
                     endValue, kCamTweenTime, camera);
}

void PlayerCam::DoTilt(float zTilt) {
  engine::TweenLocalRotation(transform(), engine::Vec3(0, 0, zTilt), kCamTweenTime);
}

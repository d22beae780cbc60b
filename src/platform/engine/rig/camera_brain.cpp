/*
 * Late each frame, the best virtual camera updates its own pose first, and that pose and field of
 * view are then copied to this object. When the choice changes, the values held at that moment
 * become the start of a blend, whose end is read afresh every frame and so may keep moving.
 */
#include "platform/engine/rig/camera_brain.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/rig/virtual_camera.h"

namespace engine {

void CameraBrain::OnEnable() {
  cut_ = true;
  blendDuration_ = 0;
}

void CameraBrain::OnLateUpdate() {
  VirtualCamera* best = VirtualCamera::Best(world());
  if (!best) return;  // nothing to follow: the camera stays where it is
  const Time& time = world().time();
  const float dt = ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime();
  Transform& t = transform();

  if (best != active_.get()) {
    // With a cut due or no previous camera to leave, the change is immediate.
    const bool blend = !cut_ && active_ && blendTime > 0;
    active_ = best;
    blendDuration_ = 0;
    if (blend) {
      // Starting from the current pose, even in mid-blend, avoids a jump.
      fromPosition_ = t.position();
      fromRotation_ = t.rotation();
      fromFov_ = fieldOfView;
      blendElapsed_ = 0;
      blendDuration_ = blendTime;
    }
    cameraActivated.Invoke(best);
  }
  // Not reached without a camera, so the cut stays pending until one appears.
  cut_ = false;

  best->UpdatePlacement(dt);
  const Transform& v = best->transform();
  Vec3 position = v.position();
  Quat rotation = v.rotation();
  float fov = best->fieldOfView;
  if (blendDuration_ > 0) {
    blendElapsed_ += dt;
    const float k = EaseValue(blendEase, blendElapsed_ / blendDuration_);
    position = fromPosition_ + (position - fromPosition_) * k;
    rotation = Slerp(fromRotation_, rotation, k);
    fov = fromFov_ + (fov - fromFov_) * k;
    if (blendElapsed_ >= blendDuration_) blendDuration_ = 0;
  }
  t.SetPositionAndRotation(position, rotation);
  fieldOfView = fov;
  if (applyFieldOfView) applyFieldOfView(fov);
}

}  // namespace engine

// Sits on the real camera and, after all frame updates, places it at the virtual camera the rig
// selects (see virtual_camera.h), optionally blending over `blendTime` when the selection changes.
// Switched off (SetEnabled(false)) it leaves the camera alone, so something else may move it, a
// shake for instance; switched on again it puts the camera straight back on its virtual camera.
// The field of view goes to `fieldOfView` and, when set, to `applyFieldOfView` (the renderer's camera).
#pragma once

#include <functional>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/tween/ease.h"

namespace engine {

class VirtualCamera;

class CameraBrain : public Component {
 public:
  // ---- Designer-set ----
  // Seconds from one virtual camera to the next; 0 cuts.
  float blendTime = 0;
  Ease blendEase = Ease::InOutQuad;
  // Blends run on real time (a view change during slow motion is not slowed).
  bool ignoreTimeScale = false;

  // The field of view placed last.
  float fieldOfView = 60;
  std::function<void(float)> applyFieldOfView;

  VirtualCamera* activeCamera() const { return active_.get(); }
  bool isBlending() const { return blendDuration_ > 0; }
  // The virtual camera that became active.
  Event<VirtualCamera*> cameraActivated;

 protected:
  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  Ref<VirtualCamera> active_;
  Vec3 fromPosition_{0};
  Quat fromRotation_{1, 0, 0, 0};
  float fromFov_ = 60;
  float blendElapsed_ = 0;
  float blendDuration_ = 0;
  bool cut_ = true;
};

}  // namespace engine

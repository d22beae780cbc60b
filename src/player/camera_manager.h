// Switches the level's views by role: each role has a virtual camera of the camera rig, and the
// role's camera is enabled while the previous one is disabled, so the rig's brain moves the real
// camera to it. Also points the current view at a follow target.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
class VirtualCamera;
}  // namespace engine

enum class CameraState : std::int32_t {
  StartCam = 0,
  FollowCam = 1,
  Ending1 = 2,
  Ending2 = 3,
  FightComplete = 4,
};

// The role's name as written in the log ("FollowCam").
const char* CameraStateName(CameraState state);

struct CameraInfo {
  CameraState camType = CameraState::StartCam;
  engine::Ref<engine::VirtualCamera> camObject;
};

class CameraManager : public engine::Component {
 public:
  std::vector<CameraInfo> cameras;
  CameraInfo currentCamera;
  // The last target assigned (its transform is target->transform()).
  engine::Ref<engine::GameObject> target;

  void OnCameraChanged(CameraState camera);
  void AssignCameraTarget(engine::Transform* newTarget);

 protected:
  void OnCreate() override;
};

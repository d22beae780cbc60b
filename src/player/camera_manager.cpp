/*
 * Switches the rig between virtual cameras by disabling the remembered one and enabling the one
 * listed for the requested role. OnCreate remembers the first list entry, and OnCameraChanged then
 * compares, disables and replaces whatever is remembered. Follow targets go to the remembered
 * camera too.
 */
#include "player/camera_manager.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/log/log.h"
#include "platform/engine/rig/virtual_camera.h"

const char* CameraStateName(CameraState state) {
  switch (state) {
    case CameraState::StartCam:
      return "StartCam";
    case CameraState::FollowCam:
      return "FollowCam";
    case CameraState::Ending1:
      return "Ending1";
    case CameraState::Ending2:
      return "Ending2";
    case CameraState::FightComplete:
      return "FightComplete";
  }
  return "Unknown";
}

void CameraManager::OnCreate() {
  // Records the entry without enabling its camera. A later request for the same role returns
  // early, so that camera has to be enabled in the scene already.
  if (!cameras.empty()) currentCamera = cameras.front();
}

void CameraManager::OnCameraChanged(CameraState camera) {
  if (camera == currentCamera.camType) return;
  const CameraInfo* next = nullptr;
  // With duplicate roles, the first entry in the list wins.
  for (const CameraInfo& info : cameras) {
    if (info.camType == camera) {
      next = &info;
      break;
    }
  }
  const std::string error =
      std::string("Panel ") + CameraStateName(camera) + " not found in Camera objects array.";
  // A role with no entry at all is a set-up mistake: keep the current view rather than leave the
  // rig without any camera.
  if (!next) {
    engine::Log::Error(error);
    return;
  }
  if (engine::VirtualCamera* current = currentCamera.camObject.get()) current->SetEnabled(false);
  if (engine::VirtualCamera* v = next->camObject.get()) {
    v->SetEnabled(true);
    currentCamera = *next;
    engine::Log::Info(std::string("Flow : Camera Manager : ") + CameraStateName(camera));
  } else {
    engine::Log::Error(error);
  }
}

void CameraManager::AssignCameraTarget(engine::Transform* newTarget) {
  target = newTarget ? engine::Ref<engine::GameObject>(newTarget->gameObject())
                     : engine::Ref<engine::GameObject>();
  // The target reaches just the view that is current now and a later switch does not pass it on,
  // so switch first and assign afterwards. Null clears both.
  if (engine::VirtualCamera* v = currentCamera.camObject.get()) v->SetFollow(newTarget);
}

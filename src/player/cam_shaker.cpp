#include "player/cam_shaker.h"

#include "player/camera_shake.h"

void CamShaker::ShakeCam() {
  // A scene without a camera shake simply does not shake.
  if (CameraShake* shake = CameraShake::Main.get()) shake->Shake();
}

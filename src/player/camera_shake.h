// Shakes the real camera briefly (an enemy's death in the annoying variant). The rig's brain is
// switched off for the shake, so it does not put the camera back while it shakes, and on again when
// the shake ends. The shake runs on real time: slow motion does not stretch it.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class CameraBrain;
}

class CameraShake : public engine::Component {
 public:
  // The instance created last.
  static inline engine::Ref<CameraShake> Main;

  engine::Ref<engine::CameraBrain> brain;
  float duration = 0.4f;
  float strength = 0.15f;
  int vibrato = 25;

  void Shake();

 protected:
  void OnCreate() override;
};

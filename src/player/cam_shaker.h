// Lets scene events (buttons, animation events) shake the camera without a reference to it.
#pragma once

#include "platform/engine/core/component.h"

class CamShaker : public engine::Component {
 public:
  void ShakeCam();
};

// The on/off picture pair of a settings button: image 0 is "off", image 1 is "on".
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/image.h"

class CustomToggle : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> targetImages;
  int currentTarget = 1;

  void ToggleImage(int target);
};

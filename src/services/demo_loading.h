// A plain timed loading bar that loads the next scene synchronously once the bar is full.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Image;
}

class DemoLoading final : public engine::Component {
 public:
  engine::Ref<engine::Image> LoadingBar;
  float LoadingDuration = 7;
  int SceneToLoadIndex = 1;

  // Nothing starts it; a scene may.
  engine::Routine LoadNextLevel();
};

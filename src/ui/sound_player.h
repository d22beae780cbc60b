// Plays one clip through the game manager's sound controller when a designer-wired event fires.
#pragma once

#include "platform/engine/core/component.h"
#include "ui/sfx_controller.h"

class SoundPlayer : public engine::Component {
 public:
  SoundClip _clip = SoundClip::click;

  void Play();
};

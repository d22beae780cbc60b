// The question the back key asks on the main menu before the game closes: "Quit the game?" with a
// button that quits and one that stays. Shown over the menu, which stays as it was underneath.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
}

class QuitQuestion final : public engine::Component {
 public:
  // The panel shown while the question is asked (this component's object or a child of it).
  engine::Ref<engine::GameObject> panel;

  bool shown() const;
  void Ask();
  // The stay button, and the back key pressed again.
  void Stay();
  // The quit button: the application closes at the end of the frame.
  void Quit();
};

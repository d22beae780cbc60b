// Placed on something the player should shoot in a tutorial level (usually an enemy's head): while
// focusing, the interface's marker panel follows it on the screen. Outside tutorial levels it does
// nothing.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
}

class FocusOnObject : public engine::Component {
 public:
  // Width and height given to the panel's bar.
  engine::Vec2 focusSize{200, 200};
  // World units added to the target's position before it is projected.
  engine::Vec3 Offset{0, 0, 0};
  std::string Title;
  // The panel's object, taken from the game manager when focusing starts.
  engine::Ref<engine::GameObject> FocusPanelObject;
  bool canFocus = false;
  // Not on an enemy: starts focusing by itself before its first frame.
  bool otherThanEnemy = false;
  engine::Ref<engine::GameObject> focusTarget;
  bool autoDisable = false;
  float autoDisableTime = 3;
  bool isActive = false;
  // Last projection: screen pixels and depth.
  engine::Vec3 screenPos{0, 0, 0};

  void StartFocus();
  void StopFocus();
  engine::Routine StartFocusWithDelay(float delay);
  engine::Routine StopFocusAfterDelay();

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void OnFocus();
  static bool IsTutorialLevel();
};

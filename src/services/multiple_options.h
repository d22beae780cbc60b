// A radio-style tick list for option buttons: the chosen option's tick shows, every other one hides.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
}
class AgeRatingPopup;

class MultipleOptions final : public engine::Component {
 public:
  // One tick mark per option.
  std::vector<engine::Ref<engine::GameObject>> Tick;
  engine::Ref<AgeRatingPopup> ageRatingPopup;

  void OnOptionSelected(engine::GameObject* selectedToggle);
  void Reset();
  // Bound to option buttons; does nothing.
  void GetAnswer(const std::string& text);
};

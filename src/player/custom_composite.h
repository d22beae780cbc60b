// A binding composite: a two-axis stick value scaled by a one-axis multiplier (for instance a drag
// scaled by a held modifier), registered with the input system under "CustomComposite".
#pragma once

#include "platform/engine/input/input_action.h"

class CustomComposite : public engine::InputBindingComposite {
 public:
  static constexpr const char* kName = "CustomComposite";

  // Part ids, given when the composite is bound: "multiplier" (one axis) and "stick" (two axes).
  int multiplier = 0;
  int stick = 0;
  float scaleFactor = 1;

  // Registers the composite; run once when the application loads (repeat calls do nothing).
  static void Initialize();

  void DeclareParts(engine::InputCompositeParts& parts) override;
  engine::Vec2 ReadValue(const engine::InputBindingCompositeContext& context) override;
};

/*
 * Registers a composite input and computes its value as stick times multiplier times scaleFactor.
 */
#include "player/custom_composite.h"

void CustomComposite::Initialize() {
  if (!engine::IsInputCompositeRegistered(kName)) engine::RegisterInputComposite<CustomComposite>(kName);
}

void CustomComposite::DeclareParts(engine::InputCompositeParts& parts) {
  parts.Declare("multiplier", multiplier);
  parts.Declare("stick", stick);
}

engine::Vec2 CustomComposite::ReadValue(const engine::InputBindingCompositeContext& context) {
  const engine::Vec2 value = context.ReadValueVec2(stick);
  // With stick (10, -4), multiplier 0.5 and scaleFactor 1 the result is (5, -2).
  const float scale = context.ReadValueFloat(multiplier) * scaleFactor;
  return value * scale;
}

// The one tutorial marker panel of the interface: a bar of a given size with a title, moved by the
// focus markers to follow what the player should shoot.
#pragma once

#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Text;
class UiRect;
}  // namespace engine

class FocusPanel : public engine::Component {
 public:
  engine::Ref<engine::Text> Title;
  // Authoring only.
  engine::Ref<engine::Text> StaticTitle;
  engine::Ref<engine::UiRect> FocusBar;

  void SetText(std::string_view t);
  void SetCustomWidthHeight(float width, float height);
  // Shows the title (the offset is not used).
  void SetStaticTitle(engine::Vec2 offset);
  void ResetTitle();
};

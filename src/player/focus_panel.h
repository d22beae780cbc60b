// The one tutorial marker panel of the interface: a bar of a given size with a title, moved by the
// focus markers to follow what the player should shoot.
#pragma once

#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

class FocusOnObject;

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
  // The marker that started focusing last: its title and size are the panel's, so its target is the one
  // the panel follows (other markers still focusing leave the panel where it is).
  engine::Ref<FocusOnObject> owner;

  void SetText(std::string_view t);
  void SetCustomWidthHeight(float width, float height);
  // Shows the title (the offset is not used).
  void SetStaticTitle(engine::Vec2 offset);
  void ResetTitle();
};

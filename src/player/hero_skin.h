// One hero skin: a colour scheme for the hero's body parts and the attachments that come with it.
// The skin's object is what the player controller shows and hides; showing it paints the body and
// shows its attachments, hiding it hides them.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

// Which colour of a scheme a body part wears.
enum class HeroPaint : int { suit, accent, skin, eyes, count };

struct HeroPalette {
  engine::Color suit{0.80f, 0.10f, 0.12f, 1};
  engine::Color accent{0.10f, 0.22f, 0.70f, 1};
  engine::Color skin{0.93f, 0.76f, 0.62f, 1};
  engine::Color eyes{0.95f, 0.95f, 0.95f, 1};
  engine::Color Of(HeroPaint paint) const;
};

class HeroSkin : public engine::Component {
 public:
  struct PaintedPart {
    engine::Ref<engine::MeshRenderer> renderer;
    HeroPaint paint = HeroPaint::suit;
  };

  std::string skinName;
  HeroPalette palette;
  // The body's renderers this skin paints.
  std::vector<PaintedPart> parts;
  // Shown with this skin only (parented to the bones they follow).
  std::vector<engine::Ref<engine::GameObject>> attachments;

  // Paints the body with this skin's palette.
  void Paint() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

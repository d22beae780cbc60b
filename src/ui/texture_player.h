// Scrolls the main texture of its renderer's own material by `Speed` texture units per second (the
// moving ground and water). Others set `Speed`: the movement broadcaster starts it, the game flow stops it.
#pragma once

#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "ui/render_link.h"

class TexturePlayer : public engine::Component {
 public:
  engine::Vec2 Speed{0, 0};
  std::shared_ptr<ScrollingMaterial> _mat;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
};

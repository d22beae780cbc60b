// Scrolls the main texture of its renderer's own material by `Speed` texture units per second (the
// moving ground and water). Others set `Speed`: the movement broadcaster starts it, the game flow stops it.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"

class TexturePlayer : public engine::Component {
 public:
  engine::Vec2 Speed{0, 0};
  // The renderer's own material instance, as of the last frame.
  engine::Material* _mat = nullptr;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  engine::Ref<engine::MeshRenderer> renderer_;
};

/*
 * Ties a skin to its component's enabled state: enabling recolours the listed renderers before
 * activating the attachments, while disabling only deactivates the attachments, so the paint stays
 * until something else recolours the body.
 */
#include "player/hero_skin.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/render/mesh_renderer.h"

engine::Color HeroPalette::Of(HeroPaint paint) const {
  switch (paint) {
    case HeroPaint::accent:
      return accent;
    case HeroPaint::skin:
      return skin;
    case HeroPaint::eyes:
      return eyes;
    default:
      return suit;
  }
}

void HeroSkin::Paint() const {
  // Property blocks keep every part on the one shared material, so the hero still draws batched.
  engine::PropertyBlock block;
  for (const PaintedPart& part : parts) {
    engine::MeshRenderer* renderer = part.renderer.get();
    if (!renderer) continue;
    // Starting from the renderer's current block lets its other properties survive the write back.
    renderer->GetPropertyBlock(block);
    block.SetColor("_Color", palette.Of(part.paint));
    renderer->SetPropertyBlock(block);
  }
}

void HeroSkin::OnEnable() {
  Paint();
  for (const auto& a : attachments)
    if (a) a->SetActive(true);
}

void HeroSkin::OnDisable() {
  for (const auto& a : attachments)
    if (a) a->SetActive(false);
}
